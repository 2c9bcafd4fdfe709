/*
 * Converts results held in the base units that ResultBaseUnit names into a unit the user types,
 * and prints them. ParseResultUnit normalises the text and settles the units kept in this file's
 * own lists (dpm, moles and atoms, powers, decays). It passes the rest to ParseUnit and replaces
 * that function's error with a list of what the quantity accepts. ConvertResult then scales by
 * perBase; for atoms or moles it first divides grams by the nuclide's mass per atom.
 * RoundTripNumber writes a double so that it reads back unchanged.
 */
#include "result_units.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "host_error.h"
#include "shown_text.h"
#include "nuclides/nuclide_lookup.h"
#include "nuclides/nuclide_table.h"
#include "units.h"

namespace radphys::host {
namespace {

// Avogadro constant, 1/mol (exact, SI 2019).
constexpr double kAvogadro = 6.02214076e23;
constexpr double kSecondsPerMinute = 60.0;

std::string lower(std::string s) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    // Only spaces and tabs are trimmed, and an all-blank string gives an empty one.
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A unit of its own list, typed exactly or, where no two differ only in
// case, in any case.
struct Named {
    const char* typed;
    // The number of these units in one base unit: mW has 1e3, so 0.002 W converts to 2 mW.
    double perBase;
    const char* shown;
};

const Named* findNamed(const std::string& unit, const std::vector<Named>& names) {
    for (const Named& n : names)
        if (unit == n.typed) return &n;
    const Named* found = nullptr;
    for (const Named& n : names) {
        if (lower(unit) != lower(n.typed)) continue;
        // Case-only matches that print differently are ambiguous, so "mw" (mW or MW) finds
        // nothing, while "KW" matches kW and kw, which both print kW.
        if (found && std::string(found->shown) != n.shown) return nullptr;  // ambiguous in this case
        found = &n;
    }
    return found;
}

// Watts with the prefixes a heat needs; the case matters (mW, MW).
const std::vector<Named>& heatUnits() {
    static const std::vector<Named> units = {
        {"nW", 1e9, "nW"}, {"uW", 1e6, "uW"}, {"mW", 1e3, "mW"}, {"W", 1, "W"},
        {"kW", 1e-3, "kW"}, {"MW", 1e-6, "MW"}, {"w", 1, "W"},   {"kw", 1e-3, "kW"},
    };
    return units;
}

const std::vector<Named>& atomUnits() {
    static const std::vector<Named> units = {
        {"mol", 1, "mol"}, {"mmol", 1e3, "mmol"}, {"umol", 1e6, "umol"}, {"nmol", 1e9, "nmol"},
        {"atoms", 1, "atoms"}, {"atom", 1, "atoms"},
    };
    return units;
}

[[noreturn]] void unknown(const std::string& what, const std::string& text, const char* accepted) {
    // The message quotes the text as typed, not its normalised form.
    throw InputError(what + ": unknown unit '" + ShownText(text) + "' (" + accepted + ")");
}

ResultUnit fromQuantity(const Quantity& q) {
    ResultUnit u;
    u.shown = q.unit;
    // Quantity.factor takes the typed unit to the base unit, so its reciprocal takes a base result
    // back: kBq has factor 1e3, so 5000 Bq gives 5 kBq.
    u.perBase = 1.0 / q.factor;
    return u;
}

}  // namespace

const char* ResultBaseUnit(ResultQuantity q) {
    switch (q) {
        case ResultQuantity::Activity: return "Bq";
        case ResultQuantity::Mass: return "g";
        case ResultQuantity::DoseRate: return "Sv/h";
        case ResultQuantity::KermaRate: return "Gy/h";
        case ResultQuantity::ExposureRate: return "R/h";
        case ResultQuantity::Toxicity: return "Sv";
        case ResultQuantity::Heat: return "W";
        case ResultQuantity::Decays: return "decays";
    }
    return "";
}

ResultUnit ParseResultUnit(const std::string& text, ResultQuantity q, const std::string& what) {
    const std::string unit = trimmed(NormaliseTyping(text));
    // Each catch calls unknown, which always throws, so no case falls through into the next.
    switch (q) {
        case ResultQuantity::Activity: {
            // A result in Bq times 60 is decays per minute: 2 Bq gives 120 dpm.
            if (lower(unit) == "dpm") return {"dpm", kSecondsPerMinute, false, false};
            try {
                return fromQuantity(ParseUnit(unit, Dimension::Activity, what));
            } catch (const InputError&) {
                unknown(what, text, "an activity: Bq, kBq .. EBq, pCi .. MCi or dpm");
            }
        }
        case ResultQuantity::Mass: {
            if (const Named* n = findNamed(unit, atomUnits())) {
                // Only the atom spellings print as atoms, so every other entry counts moles, and
                // ConvertResult divides by Avogadro for it.
                const bool molar = std::string(n->shown) != "atoms";
                return {n->shown, n->perBase, true, molar};
            }
            try {
                return fromQuantity(ParseUnit(unit, Dimension::Mass, what));
            } catch (const InputError&) {
                unknown(what, text, "a mass: pg .. kg, mol, mmol, umol, nmol or atoms");
            }
        }
        case ResultQuantity::DoseRate:
            try {
                return fromQuantity(ParseUnit(unit, Dimension::DoseEquivalentRate, what));
            } catch (const InputError&) {
                unknown(what, text, "a dose rate: nSv/h .. Sv/h, per s, min, h, d or y; mrem/h, rem/h");
            }
        case ResultQuantity::KermaRate:
            try {
                return fromQuantity(ParseUnit(unit, Dimension::AbsorbedDoseRate, what));
            } catch (const InputError&) {
                unknown(what, text, "an air-kerma rate: nGy/h .. Gy/h, per s, min, h, d or y; mrad/h, rad/h");
            }
        case ResultQuantity::ExposureRate:
            try {
                return fromQuantity(ParseUnit(unit, Dimension::ExposureRate, what));
            } catch (const InputError&) {
                unknown(what, text, "an exposure rate: uR/h, mR/h, R/h, per s, min, h, d or y");
            }
        case ResultQuantity::Toxicity:
            try {
                return fromQuantity(ParseUnit(unit, Dimension::DoseEquivalent, what));
            } catch (const InputError&) {
                unknown(what, text, "a dose: nSv .. Sv, mrem, rem");
            }
        case ResultQuantity::Heat:
            if (const Named* n = findNamed(unit, heatUnits())) return {n->shown, n->perBase, false, false};
            unknown(what, text, "a power: nW, uW, mW, W, kW, MW");
        case ResultQuantity::Decays:
            // Singular or plural in any case is accepted, and since the result is already a count
            // the factor is 1.
            if (lower(unit) == "decays" || lower(unit) == "decay") return {"decays", 1, false, false};
            unknown(what, text, "a number of decays has no other unit than decays");
    }
    // Reached only for a quantity outside the cases above.
    unknown(what, text, "no unit is known for this quantity");
}

double ConvertResult(double value, const ResultUnit& unit, NuclideIdentity id) {
    // Only atom and mole units need the nuclide; every other unit is a plain scale.
    if (!unit.perAtomicMass) return value * unit.perBase;
    const ResolvedNuclide n = LookupAnyIdentity(id.z, id.a, id.i);
    const double gramsPerAtom = n.found() ? kNuclideRows[n.row].atomicMass * kAtomicMassUnitGrams : 0.0;
    // Catches a nuclide missing from the table as well as a zero or NaN mass.
    if (!(gramsPerAtom > 0))
        throw LibraryError(NuclideName(id.z, id.a, id.i) + " has no atomic mass: its amount cannot be given in " +
                           unit.shown);
    const double atoms = value / gramsPerAtom;
    // For a nuclide of atomic mass 60, 1 g is about 1.0e22 atoms, which is about 0.0167 mol or
    // 16.7 mmol.
    return unit.molar ? atoms / kAvogadro * unit.perBase : atoms * unit.perBase;
}

std::string RoundTripNumber(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double;
    // nan and the infinities are spelt out beforehand.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    return std::string(buffer, result.ptr);
}

}  // namespace radphys::host
