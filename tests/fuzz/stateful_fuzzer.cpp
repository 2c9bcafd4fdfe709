// The stateful fuzz target: the input is decoded into a sequence of calls
// over every export, and a model of the library's state (the decay store and
// its remembered grid, the energy cut-off, the shield, the build-up table,
// the Taylor slots) predicts what each call must return and write.
//
// Caller arrays have exactly the size the header asks for, on the heap, so
// AddressSanitizer sees a write one element beyond them; the elements a call
// must leave alone are filled with a canary and checked.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "base/capacities.h"
#include "decay_model.h"
#include "fuzz_input.h"
#include "nuclides/nuclide_table.h"
#include "photons/collect_lines.h"
#include "radphys.h"
#include "inventory/call_list.h"
#include "inventory/result_store.h"
#include "shielding/taylor_sets.h"
#include "stateless_checks.h"

namespace radphys_fuzz {
namespace {

using radphys::kDecayTableColumns;
using radphys::kDecayTableRows;
using radphys::kNuclideRows;
using radphys::kPresenceThreshold;
namespace data = radphys::data;

constexpr size_t kTableCells = static_cast<size_t>(kDecayTableRows) * kDecayTableColumns;
constexpr double kAtomicMassUnitGrams = 1.660540187e-24;
constexpr int32_t kMaxCalls = 48;

// RADPHYS_FUZZ_TRACE set in the environment: the decay and spectrum calls
// are printed as they are made, to read what a reproducer does.
bool Tracing() {
    static const bool tracing = std::getenv("RADPHYS_FUZZ_TRACE") != nullptr;
    return tracing;
}

// ---- the model -------------------------------------------------------------------

struct StoreModel {
    bool remembered = false;
    double start = 0, end = 0;
    int32_t points = 0, mode = 0;
    std::vector<int32_t> codes;  // result columns, in order
    double inputTotal = 0.0;
    int32_t merges = 0;  // calls merged since the store was last cleared
    void Clear() { *this = StoreModel{}; }
};

struct ShieldModel {
    double density = 0, thickness = 0;
    std::vector<int32_t> rows;  // none: no shield loaded (a load without components)
    std::vector<double> weights;
};

struct BuildupModel {
    int32_t mfp = 0, energies = 0;  // 0: no table
    std::vector<double> depth, energy;  // depth[1..mfp + 2], energy[1..energies]
    std::vector<std::vector<double>> factor;  // [row][column]
};

struct TaylorSlot {
    std::array<std::vector<double>, 4> rows;  // rows 0..n of a, b, c, d
};

struct Model {
    int32_t cutoff = 0;
    StoreModel store;
    ShieldModel shield;
    BuildupModel buildup;
    std::map<int32_t, TaylorSlot> taylor;  // slots loaded during this input
};

// The library's state must agree with the model's view of the store.
void CheckStoreState(const Model& m, const char* after) {
    const radphys::RememberedGrid& g = radphys::StoredGrid();
    FUZZ_CHECK(g.remembered == m.store.remembered, "after %s: grid remembered %d, model %d", after, g.remembered,
               m.store.remembered);
    if (m.store.remembered)
        FUZZ_CHECK(g.startTime == m.store.start && g.endTime == m.store.end && g.pointCount == m.store.points &&
                       g.mode == m.store.mode,
                   "after %s: remembered grid %g..%g x%d mode %d, model %g..%g x%d mode %d", after, g.startTime,
                   g.endTime, g.pointCount, g.mode, m.store.start, m.store.end, m.store.points, m.store.mode);
    FUZZ_CHECK(radphys::StoredResultCount() == static_cast<int32_t>(m.store.codes.size()),
               "after %s: %d result columns, model %zu", after, radphys::StoredResultCount(), m.store.codes.size());
    FUZZ_CHECK(radphys::StoredInputTotal() == m.store.inputTotal, "after %s: input total %g, model %g", after,
               radphys::StoredInputTotal(), m.store.inputTotal);
    for (size_t c = 0; c < m.store.codes.size(); ++c)
        FUZZ_CHECK(radphys::StoredResultCell(0, static_cast<int32_t>(c + 1)) == m.store.codes[c],
                   "after %s: code of column %zu", after, c + 1);
}

// Nuclide of a stored code, by scanning the data set (the neutron, code 1,
// has Z = 0); 0 when none.
int32_t RowOfCode(int32_t code) {
    const int32_t z = code / 10000, i = code / 1000 - 10 * z, a = code - 1000 * (code / 1000);
    return FirstRowOf(z, a, i);
}

// ---- DECAY -----------------------------------------------------------------------

struct DecayArgs {
    Identity id;
    double amount, start, end;
    int32_t points, mode;
};

DecayArgs PickDecay(FuzzInput& in, const Model& m) {
    DecayArgs d{};
    d.id = PickIdentity(in);
    switch (in.Byte() % 8) {
        case 0: d.amount = in.AnyDouble(); break;
        case 1: d.amount = in.Magnitude(-27, -23); break;
        case 2: d.amount = in.Magnitude(295, 308); break;
        default: d.amount = in.Magnitude(-12, 4);
    }
    if (m.store.remembered && in.Byte() % 4 != 0) {
        d.start = m.store.start, d.end = m.store.end, d.points = m.store.points, d.mode = m.store.mode;
        if (in.Byte() % 8 == 0) d.mode = 0;
        return d;
    }
    switch (in.Byte() % 6) {
        case 0: d.start = in.AnyDouble(); break;
        case 1: case 2: d.start = 0.0; break;
        default: d.start = in.Magnitude(-9, 10);
    }
    switch (in.Byte() % 6) {
        case 0: d.end = in.AnyDouble(); break;
        case 1: d.end = 0.0; break;
        default: d.end = std::max(d.start, 0.0) + in.Magnitude(-3, 17);
    }
    switch (in.Byte() % 8) {
        case 0: d.points = in.AnyInt(); break;
        case 1: d.points = in.Int(995, 1002); break;
        case 2: d.points = in.Int(-1, 1); break;
        default: d.points = in.Int(1, 8);
    }
    const uint8_t mode = in.Byte() % 16;
    d.mode = mode < 12 ? 1 + mode % 4 : (mode == 12 ? 0 : in.Int(-2, 6));
    return d;
}

// The check result the header promises for the call's own arguments, in
// the documented order; 0 when they pass.
int32_t ExpectedRefusal(const DecayArgs& d) {
    const Identity id = d.id;
    if (!(id.z >= 1 && id.z <= 110 && id.a >= 1 && id.a <= 270 && id.i >= 0 && id.i <= 2)) return -2;
    if (!(d.amount > 0.0) || !std::isfinite(d.amount)) return -3;
    if (d.start > d.end) return -5;
    if (d.points < 1 || d.points > 1000) return -4;
    if (d.start < 0.0 || d.end < 0.0) return -5;
    if (!std::isfinite(d.start) || !std::isfinite(d.end)) return -5;
    return 0;
}

bool AllCells(const std::vector<double>& t, double v) {
    return std::all_of(t.begin(), t.end(), [v](double x) { return x == v; });
}

double Cell(const std::vector<double>& t, int32_t r, int32_t c) {
    return t[static_cast<size_t>(kDecayTableColumns) * r + c];
}

// The table of a successful call: headers, times, finite cells, nothing
// outside rows 0..H and columns 0..n, and the codes of the model's columns.
void CheckWrittenTable(const std::vector<double>& t, const DecayArgs& d, int32_t n, Model& m,
                       const std::vector<int32_t>& codesBefore) {
    const int32_t h = m.store.points;
    if (d.mode < 1 || d.mode > 4) {
        // Merged all the same, but nothing is written: the codes come from
        // the store, the earlier columns first.
        FUZZ_CHECK(AllCells(t, 0.0), "mode %d wrote its table", d.mode);
        std::vector<int32_t> codes;
        for (int32_t c = 1; c <= n; ++c) codes.push_back(static_cast<int32_t>(radphys::StoredResultCell(0, c)));
        FUZZ_CHECK(codes.size() >= codesBefore.size() && std::equal(codesBefore.begin(), codesBefore.end(), codes.begin()),
                   "the columns of earlier calls moved");
        m.store.codes = codes;
        return;
    }
    for (int32_t r = 0; r < kDecayTableRows; ++r)
        for (int32_t c = 0; c < kDecayTableColumns; ++c) {
            const double v = Cell(t, r, c);
            if (r > h || c > n) FUZZ_CHECK(v == 0.0, "cell (%d, %d) = %g outside rows 0..%d, columns 0..%d", r, c, v, h, n);
            else FUZZ_CHECK(std::isfinite(v), "cell (%d, %d) = %g in mode %d", r, c, v, d.mode);
        }
    FUZZ_CHECK(Cell(t, 0, 0) == 0.0, "corner %g", Cell(t, 0, 0));
    // Codes: the earlier columns first, in their order, then new distinct
    // nuclides of the data set below a code of a million.
    std::vector<int32_t> codes;
    for (int32_t c = 1; c <= n; ++c) {
        const double code = Cell(t, 0, c);
        FUZZ_CHECK(code >= 0 && code < 1e6 && code == std::floor(code), "code %g", code);
        codes.push_back(static_cast<int32_t>(code));
        FUZZ_CHECK(RowOfCode(codes.back()) != 0, "code %d names no nuclide", codes.back());
    }
    FUZZ_CHECK(codes.size() >= codesBefore.size() && std::equal(codesBefore.begin(), codesBefore.end(), codes.begin()),
               "the columns of earlier calls moved");
    std::vector<int32_t> sorted = codes;
    std::sort(sorted.begin(), sorted.end());
    FUZZ_CHECK(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(), "a code appears twice");
    m.store.codes = codes;
    // Times: one point at the end; otherwise 0 first, the end last, ascending.
    if (h == 1) {
        FUZZ_CHECK(Cell(t, 1, 0) == d.end, "one-point grid at %g, end %g", Cell(t, 1, 0), d.end);
    } else {
        FUZZ_CHECK(Cell(t, 1, 0) == 0.0, "first time %g", Cell(t, 1, 0));
        FUZZ_CHECK(Near(Cell(t, h, 0), d.end, 1e-9, 1e-300), "last time %g, end %g", Cell(t, h, 0), d.end);
        for (int32_t r = 2; r <= h; ++r) FUZZ_CHECK(Cell(t, r, 0) >= Cell(t, r - 1, 0), "times descend at row %d", r);
        if (d.start > 0.0 && h > 2) FUZZ_CHECK(Near(Cell(t, 2, 0), d.start, 1e-9, 1e-300), "second time %g, start %g", Cell(t, 2, 0), d.start);
    }
    // No cell of any mode is negative or an error code; in mass mode no time
    // point holds more mass than was put in (atoms are conserved and no
    // descendant is heavier than its parent by more than a neutron's mass
    // per generation, so a margin of a part in a hundred covers it).
    for (int32_t r = 1; r <= h; ++r) {
        double total = 0.0;
        for (int32_t c = 1; c <= n; ++c) {
            FUZZ_CHECK(Cell(t, r, c) >= 0.0, "cell (%d, %d) = %g in mode %d", r, c, Cell(t, r, c), d.mode);
            total += Cell(t, r, c);
        }
        if (d.mode == 1)
            FUZZ_CHECK(total <= 1.01 * m.store.inputTotal, "row %d holds %.17g g, %.17g g put in", r, total,
                       m.store.inputTotal);
    }
}

// The first call on an empty store, in mass mode: every cell against the
// plain Bateman evaluation of the parent's paths.
void CheckAgainstPlainBateman(const std::vector<double>& t, const DecayArgs& d, int32_t n) {
    const int32_t h = d.points;
    if (h > 16 || !(d.amount > 1e-25)) return;
    std::vector<double> times;
    for (int32_t r = 1; r <= h; ++r) times.push_back(Cell(t, r, 0));
    std::map<int32_t, PlainColumn> plain;
    int32_t listed = 0;
    if (!PlainStoredAmounts(d.id.z, d.id.a, d.id.i, d.amount, d.end, times, plain, listed)) return;
    if (listed > radphys::kMaxMergedPerCall) return;
    for (int32_t c = 1; c <= n; ++c) {
        const int32_t code = static_cast<int32_t>(Cell(t, 0, c));
        // A column the plain solution does not list holds rounding residue
        // of the library's solver at most: it is compared with 0.
        // Before a member is first listed its cells are 0 by definition
        // (listing goes by mass or by share of the activity): the comparison
        // starts at its first non-zero cell.
        const auto found = plain.find(code);
        int32_t firstListed = 1;
        while (firstListed < h && Cell(t, firstListed, c) == 0.0) ++firstListed;
        for (int32_t r = firstListed; r <= h; ++r) {
            const double expected = found == plain.end() ? 0.0 : found->second.amount[r - 1];
            FUZZ_CHECK(Near(Cell(t, r, c), expected, 1e-9, 1e-9 * d.amount),
                       "(%d,%d,%d) %g g: code %d at t = %g: %.17g, plain Bateman %.17g", d.id.z, d.id.a, d.id.i,
                       d.amount, code, times[r - 1], Cell(t, r, c), expected);
        }
    }
    // Every nuclide clearly present in the plain solution has its column.
    // Presence by mass is absolute (above 1e-25 g), so a member is required
    // only where the plain solution puts it well above that (ten times), and
    // above a millionth of a millionth of the amount, below which both
    // evaluations carry rounding residue of their cancelling terms. Members
    // listed by their share of the activity alone are the unit tests' part.
    for (const auto& [code, column] : plain) {
        if (code >= 1000000 || column.largest < 1e-12 * d.amount || column.largest < 10 * kPresenceThreshold) continue;
        bool stored = false;
        for (int32_t c = 1; c <= n; ++c) stored = stored || Cell(t, 0, c) == code;
        FUZZ_CHECK(stored, "(%d,%d,%d): code %d (%g g) missing", d.id.z, d.id.a, d.id.i, code, column.largest);
    }
}

void CallDecay(FuzzInput& in, Model& m, std::vector<double>& table) {
    const DecayArgs d = PickDecay(in, m);
    constexpr double kCanary = -987654.0;
    std::fill(table.begin(), table.end(), kCanary);
    const std::vector<int32_t> codesBefore = m.store.codes;
    const int32_t r = DECAY(table.data(), d.id.z, d.id.a, d.id.i, d.amount, d.start, d.end, d.points, d.mode);
    if (Tracing())
        std::fprintf(stderr, "DECAY(%d,%d,%d, %.17g, %.17g, %.17g, %d, %d) = %d\n", d.id.z, d.id.a, d.id.i, d.amount,
                     d.start, d.end, d.points, d.mode, r);

    const int32_t refusal = ExpectedRefusal(d);
    if (refusal != 0) {
        FUZZ_CHECK(r == refusal, "DECAY(%d,%d,%d, %g, %g, %g, %d, %d) = %d, expected %d", d.id.z, d.id.a, d.id.i,
                   d.amount, d.start, d.end, d.points, d.mode, r, refusal);
        FUZZ_CHECK(AllCells(table, kCanary), "a refused DECAY (%d) wrote the table", r);
        CheckStoreState(m, "a refused DECAY");
        return;
    }
    if (d.mode == 0) {
        FUZZ_CHECK(r == 0 && AllCells(table, 0.0), "DECAY mode 0 = %d", r);
        m.store.Clear();
        CheckStoreState(m, "DECAY mode 0");
        return;
    }
    if (m.store.remembered && (d.mode != m.store.mode || d.points != m.store.points || d.end != m.store.end ||
                               d.start != m.store.start)) {
        FUZZ_CHECK(r == -6 && AllCells(table, 0.0), "DECAY on another grid = %d", r);
        m.store.Clear();
        CheckStoreState(m, "DECAY on another grid");
        return;
    }
    // The store's total of parent amounts stays at or below 1e300 g: beyond
    // it the call is refused and nothing changes, not even the grid.
    if (!(m.store.inputTotal + d.amount <= 1e300)) {
        FUZZ_CHECK(r == -3 && AllCells(table, kCanary), "DECAY beyond the store's range = %d", r);
        CheckStoreState(m, "an amount beyond the store's range");
        return;
    }
    if (!m.store.remembered) {
        m.store.remembered = true;
        m.store.start = d.start, m.store.end = d.end, m.store.points = d.points, m.store.mode = d.mode;
    }
    const bool parentAbsent = RowOfCode(10000 * d.id.z + 1000 * d.id.i + d.id.a) == 0;
    if (parentAbsent && d.amount > 1e-25)
        FUZZ_CHECK(r == 98, "DECAY of absent (%d,%d,%d) = %d", d.id.z, d.id.a, d.id.i, r);

    // 12, 93 and 98 are also column counts: a successful call merged
    // something, which shows in the store or in the table's codes.
    const bool merged = radphys::StoredInputTotal() != m.store.inputTotal ||
                        radphys::StoredResultCount() != static_cast<int32_t>(m.store.codes.size()) ||
                        !AllCells(table, 0.0);
    const bool chainFailed = r == -7 || ((r == 12 || r == 93 || r == 98) && !merged);
    if (chainFailed) {
        FUZZ_CHECK(AllCells(table, 0.0), "DECAY %d left cells", r);
        CheckStoreState(m, "a failed chain");
        return;
    }
    switch (r) {
        case -15:
            FUZZ_CHECK(AllCells(table, kCanary), "DECAY -15 wrote the table");
            CheckStoreState(m, "a refused merge");
            return;
        case -8: case -18: {
            FUZZ_CHECK(AllCells(table, 0.0), "DECAY %d left cells", r);
            m.store.inputTotal += d.amount;
            ++m.store.merges;
            // The call's columns are merged: the earlier ones keep their place.
            std::vector<int32_t> codes;
            for (int32_t c = 1; c <= radphys::StoredResultCount(); ++c)
                codes.push_back(static_cast<int32_t>(radphys::StoredResultCell(0, c)));
            FUZZ_CHECK(std::equal(codesBefore.begin(), codesBefore.end(), codes.begin()), "columns moved after %d", r);
            m.store.codes = codes;
            CheckStoreState(m, "a merged failure");
            return;
        }
        default: break;
    }
    FUZZ_CHECK(r >= 0 && r <= radphys::kMaxResultColumns, "DECAY returned %d", r);
    m.store.inputTotal += d.amount;
    const bool firstMerge = m.store.merges == 0;
    ++m.store.merges;
    CheckWrittenTable(table, d, r, m, codesBefore);
    CheckStoreState(m, "a successful DECAY");
    if (firstMerge && d.mode == 1) CheckAgainstPlainBateman(table, d, r);
}

// ---- the inventory spectrum --------------------------------------------------------

void CallInventorySpectrum(FuzzInput& in, Model& m) {
    const bool withXrays = in.Byte() & 1;
    GuardedArray<double> energies(1000), yields(1000);
    const int32_t r = withXrays ? GETPHOTONS(energies.data(), yields.data(), 0, 0, 0)
                                : GETGAMMA(energies.data(), yields.data(), 0, 0, 0);
    const double canary = GuardedArray<double>::kCanary;
    if (Tracing()) std::fprintf(stderr, "%s(0, 0, 0) = %d\n", withXrays ? "GETPHOTONS" : "GETGAMMA", r);
    if (m.store.codes.empty()) {
        FUZZ_CHECK(r == -2 && energies.Untouched() && yields.Untouched(), "spectrum of an empty store: %d", r);
        return;
    }
    // The model: each stored nuclide's activity at the last point of the
    // grid the store was filled on, in long double (no overflow), and all
    // its lines (no cut-off) weighted by its share.
    std::vector<int32_t> rows;
    for (int32_t code : m.store.codes) {
        const int32_t z = code / 10000;
        const int32_t row = z >= 1 ? RowOfCode(code) : 0;
        if (row == 0) {
            FUZZ_CHECK(r == -2 && energies.Untouched() && yields.Untouched(), "spectrum with code %d: %d", code, r);
            return;
        }
        rows.push_back(row);
    }
    int32_t lineCount = 0;
    for (int32_t row : rows) {
        lineCount += radphys::LinesOfRow(radphys::LineTable::kGamma, row).count;
        if (withXrays) lineCount += radphys::LinesOfRow(radphys::LineTable::kXray, row).count;
    }
    if (lineCount > 999) {
        FUZZ_CHECK(r == -16 && energies.Untouched() && yields.Untouched(), "spectrum of %d lines: %d", lineCount, r);
        return;
    }
    std::vector<long double> activity;
    long double total = 0;
    for (size_t u = 0; u < rows.size(); ++u) {
        const auto& n = kNuclideRows[rows[u]];
        const double mass = radphys::StoredResultCell(m.store.points, static_cast<int32_t>(u + 1));
        if (!std::isfinite(mass)) {
            // Merged sums beyond the largest double: no share can be given.
            FUZZ_CHECK(r == -18 && energies.Untouched() && yields.Untouched(), "spectrum with a mass of %g: %d", mass, r);
            return;
        }
        const long double atomGrams = static_cast<long double>(n.atomicMass) * kAtomicMassUnitGrams;
        const long double a =
            (n.decayConstant == 0.0 || atomGrams == 0) ? 0.0L : static_cast<long double>(n.decayConstant) * mass / atomGrams;
        activity.push_back(a);
        total += a;
    }
    FUZZ_CHECK(std::isfinite(static_cast<double>(r)) && r >= 0 && r <= 999, "spectrum returned %d", r);
    if (!(total > 0)) {
        FUZZ_CHECK(r == 0 && energies.Untouched() && yields.Untouched(), "spectrum without activity: %d", r);
        return;
    }
    std::map<double, long double> expected;
    for (size_t u = 0; u < rows.size(); ++u) {
        const long double share = activity[u] / total;
        auto add = [&](radphys::LineTable table) {
            const radphys::LineRun run = radphys::LinesOfRow(table, rows[u]);
            for (int32_t k = 0; k < run.count; ++k) expected[run.first[k].energy] += share * run.first[k].yield;
        };
        add(radphys::LineTable::kGamma);
        if (withXrays) add(radphys::LineTable::kXray);
    }
    FUZZ_CHECK(r == static_cast<int32_t>(expected.size()), "spectrum of %zu energies returned %d", expected.size(), r);
    int32_t k = 1;
    for (auto it = expected.rbegin(); it != expected.rend(); ++it, ++k) {
        FUZZ_CHECK(energies[k] == it->first, "spectrum line %d at %g, expected %g", k, energies[k], it->first);
        FUZZ_CHECK(std::isfinite(yields[k]) && Near(yields[k], static_cast<double>(it->second), 1e-9, 1e-12 * 2),
                   "spectrum line %d (%g eV): yield %.17g, expected %.17g", k, energies[k], yields[k],
                   static_cast<double>(it->second));
    }
    FUZZ_CHECK(energies[0] == canary && yields[0] == canary, "spectrum wrote element 0");
    FUZZ_CHECK(energies.Untouched(static_cast<size_t>(r) + 1) && yields.Untouched(static_cast<size_t>(r) + 1),
               "spectrum wrote beyond its %d energies", r);
}

// ---- shield ------------------------------------------------------------------------

double RowFromEntry(double e) { return e >= 1.0 && e < 2147483648.0 ? std::trunc(e) : 2147483647.0; }

void CallLoadShield(FuzzInput& in, Model& m) {
    const int32_t components = in.Byte() % 8 == 0 ? in.Int(98, 101) : in.Int(0, 5);
    const size_t size = static_cast<size_t>(std::min(components + 2, 101));
    GuardedArray<double> a(size), b(size);
    const uint8_t densityKind = in.Byte() % 8;
    a[0] = densityKind == 0 ? in.AnyDouble() : (densityKind == 1 ? in.Magnitude(300, 308) : in.Magnitude(-2, 1.5));
    b[0] = in.Byte() % 8 == 0 ? in.FiniteDouble() : in.Magnitude(-3, 3);
    for (size_t k = 1; k < size; ++k) {
        const uint8_t kind = in.Byte() % 16;
        a[k] = kind == 0 ? in.AnyDouble() : (kind == 1 ? 0.5 : static_cast<double>(in.Int(1, 160)));
        b[k] = in.Byte() % 8 == 0 ? in.FiniteDouble() : in.Magnitude(-3, 0);
    }
    if (static_cast<int32_t>(size) == components + 2) a[size - 1] = in.Byte() & 1 ? 0.0 : -1.0;
    const int32_t r = LOAD_SHIELD(a.data(), b.data());
    if (!(a[0] > 0.0)) {
        FUZZ_CHECK(r == -11, "LOAD_SHIELD density %g: %d", a[0], r);
        return;
    }
    ShieldModel s;
    s.density = a[0], s.thickness = b[0];
    int32_t k = 1;
    int32_t expected = 0;
    for (;; ++k) {
        if (!(a[k] > 0.0)) {
            expected = k;
            break;
        }
        s.rows.push_back(static_cast<int32_t>(RowFromEntry(a[k])));
        s.weights.push_back(b[k]);
        if (k == radphys::kMaxShieldComponents) {
            expected = -12;
            break;
        }
    }
    FUZZ_CHECK(r == expected, "LOAD_SHIELD of %d components: %d, expected %d", components, r, expected);
    m.shield = s;
}

// Sum over the shield's components of weight x coefficient; false with the
// first failing lookup's code in `sum`.
bool ShieldSum(const ShieldModel& s, double e, bool absorption, double& sum) {
    sum = 0.0;
    for (size_t j = 0; j < s.rows.size(); ++j) {
        const double c = absorption ? GETELEM_ATTEN_ENG(s.rows[j], e) : GETELEM_ATTEN(s.rows[j], e);
        if (c < 0.0) {
            sum = c;
            return false;
        }
        sum += s.weights[j] * c;
    }
    return true;
}

double Finite(double v) { return std::isfinite(v) ? v : -18.0; }

void CallShieldQuery(FuzzInput& in, const Model& m) {
    const ShieldModel& s = m.shield;
    const double e = in.Byte() % 8 == 0 ? in.AnyDouble() : in.Magnitude(3, 7.3);
    double expected = 0.0, r = 0.0;
    const char* name = "";
    switch (in.Byte() % 4) {
        case 0: {
            name = "PHOTONATTEN";
            r = MathFuncs::MyMathFuncs::PHOTONATTEN(e);
            double sum;
            if (!(e > 0.0)) expected = -9.0;
            else if (s.rows.empty()) expected = -11.0;
            else expected = ShieldSum(s, e, false, sum) ? Finite(sum * s.density) : sum;
            break;
        }
        case 1: {
            name = "PHOTONENGABS";
            r = MathFuncs::MyMathFuncs::PHOTONENGABS(e);
            double sum;
            if (!(e > 0.0)) expected = -9.0;
            else if (s.rows.empty()) expected = -13.0;
            else expected = ShieldSum(s, e, true, sum) ? Finite(sum) : sum;
            break;
        }
        case 2: {
            name = "GETMFP";
            r = MathFuncs::MyMathFuncs::GETMFP(e);
            double sum;
            if (!(e > 0.0)) {
                expected = -9.0;
            } else if (s.rows.empty()) {
                expected = -11.0;
            } else if (!ShieldSum(s, e, false, sum)) {
                expected = sum;
            } else {
                const double attenuation = Finite(sum * s.density);
                expected = attenuation < 0.0 ? attenuation : Finite(attenuation * s.thickness);
            }
            break;
        }
        default: {
            name = "GETATTEN";
            const Identity id = PickIdentity(in);
            r = GETATTEN(id.z, id.a, id.i);
            const bool inRange = id.z >= 1 && id.z <= 110 && id.a >= 1 && id.a <= 270 && id.i >= 0 && id.i <= 2;
            if (s.rows.empty()) {
                expected = -13.0;
                break;
            }
            if (!inRange) {
                expected = -2.0;
                break;
            }
            const ModelLines lines = ExpectedLines(id, Tables::kBoth, m.cutoff);
            double total = 0.0;
            bool failed = false;
            for (size_t k = 0; k < lines.energy.size() && !failed; ++k) {
                for (size_t j = 0; j < s.rows.size(); ++j) {
                    const double c = GETELEM_ATTEN(s.rows[j], lines.energy[k]);
                    if (c < 0.0) {
                        total = c, failed = true;
                        break;
                    }
                    total += s.weights[j] * c;
                }
            }
            expected = failed ? total : Finite(total);
        }
    }
    if (!std::isfinite(e) && std::isnan(e)) return;
    FUZZ_CHECK(std::isfinite(r), "%s(%g) = %g", name, e, r);
    FUZZ_CHECK(r == expected || Near(r, expected, 1e-12, 1e-300), "%s(%g) = %.17g, expected %.17g", name, e, r,
               expected);
}

// ---- build-up ------------------------------------------------------------------------

void CallLoadBuildup(FuzzInput& in, Model& m) {
    int32_t mfp, ne;
    switch (in.Byte() % 16) {
        case 0: mfp = in.AnyInt(), ne = in.AnyInt(); break;
        case 1: mfp = in.Int(497, 501), ne = in.Int(2, 5); break;
        case 2: mfp = in.Int(2, 5), ne = in.Int(497, 501); break;
        default: mfp = in.Int(2, 9), ne = in.Int(2, 9);
    }
    const bool fits = mfp >= 3 && mfp <= 500 && ne >= 3 && ne <= 500;
    GuardedArray<double> t(fits ? static_cast<size_t>(mfp) * 501 + ne + 1 : 1);
    if (fits) {
        // One byte per entry, so that a table leaves input for the lookups:
        // energies rising by a factor 1 + k/16, depths falling by k/32,
        // factors 1 + 0.37 k; now and then any double instead, a repeated
        // energy, a negative depth or a factor near the largest doubles.
        double e = in.Magnitude(3, 6);
        for (int32_t j = 1; j <= ne; ++j) {
            const uint8_t k = in.Byte() % 32;
            t[j] = k == 0 ? in.AnyDouble() : (k == 1 ? e : (e *= 1.0 + k / 16.0));
        }
        double d = in.Magnitude(0, 2);
        for (int32_t i = 1; i <= mfp; ++i) {
            const uint8_t k = in.Byte() % 32;
            t[static_cast<size_t>(i) * 501] = k == 0 ? in.AnyDouble() : (k == 1 ? -d : (d *= k / 32.0));
            for (int32_t j = 1; j <= ne; ++j) {
                const uint8_t f = in.Byte() % 64;
                t[static_cast<size_t>(i) * 501 + j] =
                    f == 0 ? in.AnyDouble() : (f == 1 ? in.Magnitude(200, 308) : 1.0 + 0.37 * (f - 2));
            }
        }
    }
    const int32_t r = LOAD_BUILDUPT(t.data(), mfp, ne);
    m.buildup = BuildupModel{};
    int32_t expected = 0;
    if (mfp > 500 || ne > 500) expected = -11;
    else if (mfp < 3 || ne < 3) expected = -12;
    else
        for (int32_t i = 1; i <= mfp && expected == 0; ++i)
            for (int32_t j = 1; j <= ne; ++j)
                if (!(t[static_cast<size_t>(i) * 501 + j] > 0.0)) {
                    expected = -13;
                    break;
                }
    FUZZ_CHECK(r == expected, "LOAD_BUILDUPT(%d, %d) = %d, expected %d", mfp, ne, r, expected);
    if (r != 0) return;
    BuildupModel& b = m.buildup;
    b.mfp = mfp, b.energies = ne;
    b.depth.assign(mfp + 3, 0.0);
    b.energy.assign(ne + 1, 0.0);
    b.factor.assign(mfp + 3, std::vector<double>(ne + 1, 1.0));
    for (int32_t j = 1; j <= ne; ++j) b.energy[j] = t[j];
    for (int32_t i = 1; i <= mfp; ++i) {
        b.depth[i] = t[static_cast<size_t>(i) * 501];
        for (int32_t j = 1; j <= ne; ++j) b.factor[i][j] = t[static_cast<size_t>(i) * 501 + j];
    }
}

// GETBUILDUP as the header describes it: log-linear in energy, linear in
// depth, the appended rows of B = 1 at depth 0, and its codes.
double ExpectedBuildup(const BuildupModel& b, double e, double depth) {
    if (b.mfp == 0) return -14.0;
    if (!(depth >= 0.0 && depth <= b.depth[1])) return -10.0;
    if (!(e > 0.0) || std::isinf(e) || e < b.energy[1]) return -13.0;
    int32_t r = b.mfp + 1;
    double mix = 1.0;
    for (int32_t i = 1; i <= b.mfp + 1; ++i)
        if (depth > b.depth[i]) {
            r = i - 1;
            mix = (depth - b.depth[i]) / (b.depth[i - 1] - b.depth[i]);
            break;
        }
    if (!std::isfinite(mix)) return -10.0;
    int32_t q = b.energies - 1;
    for (int32_t j = 1; j <= b.energies; ++j)
        if (e < b.energy[j]) {
            q = j - 1;
            break;
        }
    const double w = (e - b.energy[q]) / (b.energy[q + 1] - b.energy[q]);
    if (!std::isfinite(w)) return -14.0;
    auto logB = [&](int32_t row) {
        return std::log(b.factor[row][q]) + w * (std::log(b.factor[row][q + 1]) - std::log(b.factor[row][q]));
    };
    const double upper = logB(r), lower = logB(r + 1);
    if (!(upper <= 700.0) || !(lower <= 700.0)) return -14.0;
    const double f = std::exp(lower) + (std::exp(upper) - std::exp(lower)) * mix;
    return std::isfinite(f) ? f : -14.0;
}

void CallGetBuildup(FuzzInput& in, const Model& m) {
    const BuildupModel& b = m.buildup;
    double e, depth;
    const uint8_t kind = in.Byte() % 8;
    if (b.mfp > 0 && kind < 4) {
        e = b.energy[in.Int(1, b.energies)] * (kind == 0 ? 1.0 : 1.0 + in.Magnitude(-6, 0, true));
        depth = b.depth[in.Int(1, b.mfp + 1)] * (kind == 1 ? 1.0 : in.Magnitude(-3, 0.1));
    } else {
        e = kind == 4 ? in.AnyDouble() : in.Magnitude(2, 8);
        depth = kind == 5 ? in.AnyDouble() : in.Magnitude(-3, 2);
    }
    const double r = GETBUILDUP(e, depth);
    const double expected = ExpectedBuildup(b, e, depth);
    FUZZ_CHECK(std::isfinite(r), "GETBUILDUP(%g, %g) = %g", e, depth, r);
    FUZZ_CHECK(r == expected || (expected > 0.0 && Near(r, expected, 1e-12)), "GETBUILDUP(%g, %g) = %.17g, expected %.17g",
               e, depth, r, expected);
}

// ---- Taylor sets ------------------------------------------------------------------------

void CallLoadTaylors(FuzzInput& in, Model& m) {
    double count;
    switch (in.Byte() % 8) {
        case 0: count = in.AnyDouble(); break;
        case 1: count = in.Int(497, 501) + 0.5 * (in.Byte() & 1); break;
        default: count = in.Int(-3, 9) + 0.25 * (in.Byte() % 4);
    }
    const double slot = in.Byte() % 8 == 0 ? in.AnyDouble() : in.Int(-2, 102) + 0.5 * (in.Byte() & 1);
    const bool slotOk = slot > -1.0 && slot < 101.0;
    const bool countOk = !std::isnan(count) && count + 1.0 < 501.0;
    const int32_t n = countOk && count + 1.0 > -1.0 ? static_cast<int32_t>(count + 1.0) : -1;
    const size_t size = slotOk && countOk && n >= 0 ? static_cast<size_t>(n) + 1 : 1;
    std::array<GuardedArray<double>, 4> arrays{GuardedArray<double>(size), GuardedArray<double>(size),
                                               GuardedArray<double>(size), GuardedArray<double>(size)};
    for (auto& a : arrays)
        for (size_t k = 0; k < size; ++k) a[k] = in.FiniteDouble();
    arrays[0][0] = count;
    arrays[1][0] = slot;
    const int32_t r = MathFuncs::MyMathFuncs::LOAD_TAYLORS(arrays[0].data(), arrays[1].data(), arrays[2].data(),
                                                           arrays[3].data());
    if (!slotOk || !countOk) {
        FUZZ_CHECK(r == -17, "LOAD_TAYLORS(count %g, slot %g) = %d", count, slot, r);
        return;
    }
    FUZZ_CHECK(r == 0, "LOAD_TAYLORS(count %g, slot %g) = %d", count, slot, r);
    const int32_t s = static_cast<int32_t>(slot);
    TaylorSlot& stored = m.taylor[s];
    for (int32_t t = 0; t < 4; ++t) {
        stored.rows[t].clear();
        for (int32_t row = 0; row <= n; ++row) stored.rows[t].push_back(arrays[t][row]);
    }
    // Slot s now holds rows 0..n and zeros beyond.
    for (int32_t t = 0; t < 4; ++t)
        for (int32_t row = 0; row < radphys::kTaylorRows; ++row) {
            const double want = row <= n ? stored.rows[t][row] : 0.0;
            const double got = radphys::TaylorCoefficient(t, s, row);
            FUZZ_CHECK(std::memcmp(&want, &got, sizeof want) == 0, "Taylor slot %d array %d row %d: %g, loaded %g", s, t,
                       row, got, want);
        }
    // The other slots loaded in this input are untouched.
    for (const auto& [other, set] : m.taylor) {
        if (other == s) continue;
        for (int32_t t = 0; t < 4; ++t)
            for (size_t row = 0; row < set.rows[t].size(); ++row) {
                const double got = radphys::TaylorCoefficient(t, other, static_cast<int32_t>(row));
                FUZZ_CHECK(std::memcmp(&set.rows[t][row], &got, sizeof got) == 0, "Taylor slot %d changed", other);
            }
    }
}

// ---- settings ----------------------------------------------------------------------------

void CallSettings(FuzzInput& in, Model& m) {
    switch (in.Byte() % 3) {
        case 0: {
            const uint8_t kind = in.Byte() % 4;
            const int32_t cutoff = kind == 0 ? in.AnyInt() : (kind == 1 ? in.Int(-5, 20000) : in.Int(0, 3000000));
            FUZZ_CHECK(SETENERGYMIN(cutoff) == 0, "SETENERGYMIN");
            m.cutoff = cutoff < 0 ? 0 : cutoff;
            break;
        }
        case 1: FUZZ_CHECK(GETVERSION() == 101, "GETVERSION"); break;
        default: break;
    }
    FUZZ_CHECK(GETENERGYMIN() == m.cutoff, "GETENERGYMIN %d, model %d", GETENERGYMIN(), m.cutoff);
}

// Every input starts from a known state: no decay results, cut-off 0, an
// iron shield 1 cm thick, no build-up table. (A shield can be replaced but
// never unloaded.)
void StartInput(Model& m) {
    m = Model{};
    RESETMEM();
    SETENERGYMIN(0);
    const double a[] = {7.874, 26.0, 0.0}, b[] = {1.0, 1.0};
    LOAD_SHIELD(a, b);
    m.shield.density = 7.874, m.shield.thickness = 1.0, m.shield.rows = {26}, m.shield.weights = {1.0};
    const double none[1] = {0.0};
    LOAD_BUILDUPT(none, 2, 3);
}

}  // namespace
}  // namespace radphys_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace radphys_fuzz;
    static Model model;
    static std::vector<double> table(kTableCells);
    StartInput(model);
    FuzzInput in(data, size);
    for (int32_t call = 0; call < kMaxCalls && !in.Exhausted(); ++call) {
        switch (in.Byte() % 16) {
            case 0: case 1: case 2: case 3: CallDecay(in, model, table); break;
            case 4:
                FUZZ_CHECK(RESETMEM() == 0, "RESETMEM");
                model.store.Clear();
                CheckStoreState(model, "RESETMEM");
                break;
            case 5: case 6: CallInventorySpectrum(in, model); break;
            case 7: CallSettings(in, model); break;
            case 8: CallLoadShield(in, model); break;
            case 9: CallShieldQuery(in, model); break;
            case 10: CallLoadBuildup(in, model); break;
            case 11: CallGetBuildup(in, model); break;
            case 12: CallLoadTaylors(in, model); break;
            default: CallStatelessExport(in, model.cutoff);
        }
    }
    return 0;
}
