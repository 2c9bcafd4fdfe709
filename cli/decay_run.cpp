/*
 * Reads a decay request's parents and time grid from parsed arguments and drives the library's
 * DECAY export over them. ParseParents and ParseTimeGrid turn options into Parent records in grams
 * and a TimeGrid. WithEquilibriumStart can extend the parents with descendants. RunDecay clears
 * the library's decay store and calls DECAY once per parent on the shared grid. DaughtersNote runs
 * a decay of its own, so callers build it after reading the table they need.
 */
#include "decay_run.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "decay_inputs.h"
#include "daughters_grown_in.h"
#include "decay_heat.h"
#include "decayed_inventory.h"
#include "equilibrium_start.h"
#include "inventory_csv.h"
#include "progress.h"

namespace {

// The stored name is the canonical NuclideName, not the text typed. `what` labels any error from
// resolution or the gram conversion.
Parent parentOf(const RadphysLibrary& lib, const std::string& nuclideText, const Amount& amount,
                const std::string& what) {
    const NuclideIdentity id = ResolveNuclideName(lib, nuclideText, what);
    return {id, NuclideName(id.z, id.a, id.i), GramsOfAmount(lib, id, amount, what)};
}

}  // namespace

std::vector<Parent> ParseParents(const RadphysLibrary& lib, const Arguments& a, bool allowSingle) {
    std::vector<Parent> parents;
    // --from FILE: the rows of an inventory file, then any NUCLIDE=AMOUNT given
    // beside it.
    const std::string* from = a.value("--from");
    if (from) {
        bool bareNoted = false;
        for (const InventoryRow& r : ReadInventoryCsv(lib, *from)) {
            // The note is printed once per file, at its first bare row.
            if (r.bare && !bareNoted) {
                std::cerr << "note: " << *from << ":" << r.line << ": a bare amount is an activity in Bq; write a "
                          << "mass with its unit (g, mg)\n";
                bareNoted = true;
            }
            parents.push_back({r.id, NuclideName(r.id.z, r.id.a, r.id.i), r.grams});
        }
        // After a file, positionals can only be mixture entries, so the single-nuclide branch is
        // closed.
        allowSingle = false;
    }
    const bool mixture = from || std::any_of(a.positional.begin(), a.positional.end(),
                                             [](const std::string& s) { return s.find('=') != std::string::npos; });
    const char* singleOptions[] = {"--mass", "--activity", "--amount"};
    int givenSingle = 0;
    for (const char* o : singleOptions) givenSingle += a.value(o) ? 1 : 0;
    // In this branch, with no file and no positionals, the list comes back empty.
    if (mixture || !allowSingle) {
        if (givenSingle) throw InputError("--mass, --activity and --amount are for a single parent; "
                                          "give a mixture as NUCLIDE=AMOUNT ...");
        bool bareNoted = false;
        for (const std::string& p : a.positional) {
            // rfind takes the last '='. 'Cs-137=1GBq' splits into 'Cs-137' and '1GBq', while '=1g'
            // and 'Cs-137=' are rejected.
            const size_t eq = p.rfind('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == p.size())
                throw InputError("expected NUCLIDE=AMOUNT (e.g. Cs-137=1GBq or Co-60=2mg), got '" + p + "'");
            const std::string nuclide = p.substr(0, eq);
            const Amount amount = ParseAmount(p.substr(eq + 1), p);
            if (amount.bare && !bareNoted) {
                // Bare amounts were grams once; say which reading is taken.
                std::cerr << "note: " << p << ": a bare amount is an activity in Bq; write a mass with its unit ("
                          << nuclide << "=" << p.substr(eq + 1) << "g)\n";
                bareNoted = true;
            }
            parents.push_back(parentOf(lib, nuclide, amount, p));
        }
        return parents;
    }
    // This check ensures the if-else chain below sees at most one of the three options.
    if (givenSingle > 1) throw InputError("give one of --mass, --activity and --amount");
    size_t next = 0;
    const NuclideIdentity id = TakeNuclideArgument(a.positional, next);
    // TakeNuclideArgument moves next past what it consumed, so anything left over is an unexpected
    // argument.
    if (next != a.positional.size())
        throw InputError("unexpected argument '" + a.positional[next] + "' (a mixture is NUCLIDE=AMOUNT ...)");
    // Without any of the options the parent is 1 g.
    Amount amount{1.0, false, "g"};
    std::string what = "amount";
    if (const std::string* m = a.value("--mass")) {
        amount = {ParseMassGrams(*m, "--mass"), false, "g"};
        what = "--mass";
    } else if (const std::string* b = a.value("--activity")) {
        amount = {ParseActivityBq(*b, "--activity"), true, "Bq"};
        what = "--activity";
    } else if (const std::string* c = a.value("--amount")) {
        amount = ParseAmount(*c, "--amount");
        what = "--amount";
    }
    const std::string name = NuclideName(id.z, id.a, id.i);
    parents.push_back({id, name, GramsOfAmount(lib, id, amount, what)});
    return parents;
}

std::vector<Parent> WithEquilibriumStart(const RadphysLibrary& lib, const std::vector<Parent>& parents) {
    std::vector<StartAmount> amounts;
    for (const Parent& p : parents) amounts.push_back({p.id, p.grams});
    std::vector<StartAmount> start;
    try {
        // A LibraryError passes through as it is, and any other standard exception is rewrapped,
        // so callers see only LibraryError (kExitLibraryError).
        start = WithEquilibriumDescendants(lib, amounts);
    } catch (const LibraryError&) {
        throw;
    } catch (const std::exception& e) {
        throw LibraryError(e.what());
    }
    std::vector<Parent> out;
    for (const StartAmount& s : start) out.push_back({s.id, NuclideName(s.id.z, s.id.a, s.id.i), s.grams});
    return out;
}

std::string DaughtersNote(const RadphysLibrary& lib, const std::vector<Parent>& parents, double seconds,
                          const std::string& mode, double shown) {
    std::vector<StartAmount> amounts;
    std::vector<NuclideIdentity> ids;
    for (const Parent& p : parents) {
        amounts.push_back({p.id, p.grams});
        ids.push_back(p.id);
    }
    std::vector<DaughterShortfall> missing;
    try {
        // ActivitiesAfter decays the parents alone to `seconds`, and the daughters found there are
        // compared against equilibrium.
        missing = DaughtersShortOfEquilibrium(lib, ids, ActivitiesAfter(lib, amounts, seconds));
    } catch (const std::exception&) {
        return "";  // the table itself was computed; the note is a courtesy
    }
    if (missing.empty()) return "";
    std::string names, parentNames;
    double added = 0;
    for (const DaughterShortfall& m : missing) {
        // Each daughter's gap in Bq is turned into the mode's figure: watts through DecayHeat, Bq
        // as they are, or Sv/h from GETSV with negative results ignored.
        const double bq = m.equilibriumBq - m.presentBq;
        if (mode == "heat") added += DecayHeat(m.daughter, bq).total();
        if (mode == "activity") added += bq;
        if (mode == "dose") added += std::max(0.0, lib.GETSV(m.daughter.z, m.daughter.a, m.daughter.i, bq));
        const std::string d = NuclideName(m.daughter.z, m.daughter.a, m.daughter.i);
        const std::string p = NuclideName(m.parent.z, m.parent.a, m.parent.i);
        // Each name is joined once, in the order it is first seen.
        if (names.find(d) == std::string::npos) names += (names.empty() ? "" : ", ") + d;
        if (parentNames.find(p) == std::string::npos) parentNames += (parentNames.empty() ? "" : ", ") + p;
    }
    // Any other mode, such as decays or spectrum, gets no unit: the note then names the daughters
    // without a figure and skips the 1% test.
    const char* unit = mode == "heat" ? "W" : mode == "activity" ? "Bq" : mode == "dose" ? "Sv/h" : "";
    const bool figure = *unit != '\0';
    // Quiet when what is missing would not show in the total.
    if (figure && !(added > 0.01 * shown)) return "";
    std::string note = "note: at " + (seconds == 0 ? std::string("time 0") : ReadableTime(seconds)) + " " + names +
                       (missing.size() == 1 ? " is" : " are") + " short of equilibrium with " + parentNames +
                       " (the parents start alone, freshly separated)";
    if (figure)
        note += "; in equilibrium " + std::string(missing.size() == 1 ? "it" : "they") + " would add " +
                FormatNumber(added, 4) + " " + unit + " to the " + FormatNumber(shown, 4) + " " + unit + " shown";
    return note + "; --equilibrium starts each parent with its daughters";
}

TimeGrid ParseTimeGrid(const Arguments& a, int32_t defaultPoints, bool allowStart) {
    TimeGrid grid;
    const std::string* end = a.value("--end");
    if (!end) throw InputError("--end is required (e.g. --end 10y)");
    // endTyped keeps the unit as typed for later display, and end takes its value in seconds.
    grid.endTyped = ParseQuantity(*end, Dimension::Time, "--end");
    grid.end = grid.endTyped.value;
    // The negated test also rejects a NaN end.
    if (!(grid.end > 0)) throw InputError("--end: the time must be after 0, not '" + *end + "'");
    if (allowStart) {
        // Without allowStart, start stays 0 whatever is given.
        if (const std::string* start = a.value("--start")) {
            grid.start = ParseTimeSeconds(*start, "--start");
            if (grid.start < 0) throw InputError("--start: the time must not be negative");
            if (!(grid.start < grid.end)) throw InputError("--start: the first time must lie before --end");
        }
    }
    grid.points = defaultPoints;
    if (const std::string* p = a.value("--points")) {
        grid.points = ParseInteger(*p, "--points");
        // The limit of 1000 is the table's 1001 rows less row 0, which holds the nuclide codes.
        if (grid.points < 1 || grid.points > 1000)
            throw InputError("--points: the number of time points must lie between 1 and 1000, not " + *p);
    }
    return grid;
}

NuclideIdentity DecayTable::nuclide(int32_t column) const {
    // Code 10000 Z + 1000 I + A.
    const int32_t code = static_cast<int32_t>(std::lround(at(0, column)));
    // lround is used because the code is stored as a double. Z 52, A 127, I 1 gives 521127: /10000
    // is 52, %1000 is 127, and /1000%10 is 1.
    return {code / 10000, code % 1000, code / 1000 % 10};
}

DecayTable RunDecay(const RadphysLibrary& lib, const std::vector<Parent>& parents, const TimeGrid& grid,
                    int32_t mode) {
    RequireExport(reinterpret_cast<const void*>(lib.DECAY), "DECAY");
    RequireExport(reinterpret_cast<const void*>(lib.RESETMEM), "RESETMEM");
    DecayTable table;
    // The store starts empty. Since it keeps the mixture, the table from the last call covers
    // every parent. With no parents, DECAY never runs and columns stays 0.
    lib.RESETMEM();
    Progress progress;
    for (size_t k = 0; k < parents.size(); ++k) {
        const Parent& p = parents[k];
        progress.step("decaying " + p.name, static_cast<int>(k + 1), static_cast<int>(parents.size()));
        // A failed call leaves the table alone: clear row 0 so that a status
        // can be told from a column count by the missing code.
        std::fill(table.cells.begin() + 1, table.cells.begin() + DecayTable::kColumns, 0.0);
        const int32_t r =
            lib.DECAY(table.cells.data(), p.id.z, p.id.a, p.id.i, p.grams, grid.start, grid.end, grid.points, mode);
        // The store is cleared before the throw, so no partial mixture outlives the error.
        if (IsDecayFailure(r, table.cells.data())) {
            lib.RESETMEM();
            throw LibraryError("decaying " + p.name + ": " + DecayStatusText(r));
        }
        // A successful status is the column count, and the last call's count stands.
        table.columns = r;
    }
    return table;
}
