/*
 * Fuzz checks for the library's stateless exports. Each check draws its arguments from the fuzz
 * input, calls one export, and compares the result with a value worked out here from the same data
 * tables, or with the sentinel codes the export is allowed to return. CallStatelessExport spends
 * one input byte to pick a check. FirstRowOf and ExpectedLines build the reference side from the
 * nuclide and line tables. GuardedArray buffers carry canaries, so a write to element 0 or past
 * the expected extent of an output shows up as a failed check.
 */
#include "stateless_checks.h"

#include <algorithm>
#include <cmath>

#include "base/capacities.h"
#include "nuclides/nuclide_table.h"
#include "photons/collect_lines.h"
#include "radphys.h"
#include "coefficients/coefficient_tables.h"

namespace radphys_fuzz {
namespace {

using radphys::kNuclideRows;
namespace data = radphys::data;

constexpr double kAtomicMassUnitGrams = 1.660540187e-24;  // g per u, as the data set's masses use
constexpr double kMeanLifePerHalfLife = 1.442695041;      // 1/ln 2 as stored
constexpr double kLastTabulatedEnergy = 2e7;              // eV, 20 MeV
constexpr double kFirstTabulatedEnergy = 1e3;             // eV, 1 keV: every row starts there
// Relative tolerance for the table ends. For example, 2e7 * (1 + 1e-9) is 20000000.02 eV and 2e7 *
// (1 - 1e-9) is 19999999.98 eV, so a result within that band may be either a value or the
// past-the-end code.
constexpr double kEdge = 1e-9;                            // leniency at the ends of the tables

// Unlike FirstRowOf, this rejects z = 0, so (0,0,0) never reaches the index through FirstRow.
bool InRange(Identity id) {
    return id.z >= 1 && id.z <= 110 && id.a >= 1 && id.a <= 270 && id.i >= 0 && id.i <= 2;
}

}  // namespace

// The nuclide's first row, from an index built once by scanning the data
// set itself (not the library's lookup table); 0 when absent. Z may be 0
// here (the free neutron).
int32_t FirstRowOf(int32_t z, int32_t a, int32_t i) {
    // The function-local static is built on the first call only, with 111 * 271 * 3 = 90243 slots,
    // one for each (z, a, isomer) key.
    static const std::vector<int32_t> index = [] {
        std::vector<int32_t> first(111 * 271 * 3, 0);
        // Scanning downward means a lower row overwrites a higher one with the same key, so the
        // slot ends up holding the first row. Row 0 is never stored, which leaves 0 free to mean
        // absent.
        for (int32_t r = data::kNuclideRowCount - 1; r >= 1; --r) {
            const auto& n = kNuclideRows[r];
            // Rows whose fields fall outside the index bounds are skipped rather than written out
            // of bounds.
            if (n.atomicNumber >= 0 && n.atomicNumber <= 110 && n.massNumber >= 0 && n.massNumber <= 270 &&
                n.isomer >= 0 && n.isomer <= 2)
                first[(n.atomicNumber * 271 + n.massNumber) * 3 + n.isomer] = r;
        }
        return first;
    }();
    // This bounds check has to come before the lookup, because the index has no room for larger
    // keys.
    if (!(z >= 0 && z <= 110 && a >= 0 && a <= 270 && i >= 0 && i <= 2)) return 0;
    // For example, (1, 3, 0) maps to slot (1 * 271 + 3) * 3 + 0 = 822.
    return index[(z * 271 + a) * 3 + i];
}

namespace {

int32_t FirstRow(Identity id) { return InRange(id) ? FirstRowOf(id.z, id.a, id.i) : 0; }

// -18.0 is the value expectations use for an overflowed or NaN result, so a non-finite model value
// is compared against that code.
double Finite(double v) { return std::isfinite(v) ? v : -18.0; }

// One byte in eight gives any double the input encodes, including NaN. Two bytes hit the exact
// table ends, one gives an integer from 1 to 3000000 eV, and the remaining half come from
// in.Magnitude(2, 7.5).
double PickEnergy(FuzzInput& in) {
    switch (in.Byte() % 8) {
        case 0: return in.AnyDouble();
        case 1: return kFirstTabulatedEnergy;
        case 2: return kLastTabulatedEnergy;
        case 3: return static_cast<double>(in.Int(1, 3000000));
        default: return in.Magnitude(2, 7.5);
    }
}

// The 90..125 case straddles the 93..119 band that RowUnknown treats as unknown, and 1..154 spans
// every row RowUnknown can accept.
int32_t PickRow(FuzzInput& in) {
    switch (in.Byte() % 8) {
        case 0: return in.AnyInt();
        case 1: return in.Int(90, 125);
        default: return in.Int(1, 154);
    }
}

// ---- nuclide constants -------------------------------------------------------

void CheckConstant(FuzzInput& in) {
    // Mostly real nuclides from PickIdentity, with the export's argument usually from in.Magnitude
    // and sometimes any double.
    const Identity id = PickIdentity(in);
    const double x = in.Byte() % 4 == 0 ? in.AnyDouble() : in.Magnitude(-30, 310, true);
    const int32_t row = FirstRow(id);
    const int32_t which = in.Byte() % 4;
    // -2.0 is the expectation when the nuclide is absent or out of range; the model below
    // overwrites it only for a found row.
    double r = 0.0, expected = -2.0;
    const char* name = "";
    if (row != 0) {
        const auto& n = kNuclideRows[row];
        const double atomGrams = n.atomicMass * kAtomicMassUnitGrams;
        // Both factors must be nonzero for case 1's division, so a zero decay constant or zero
        // mass gives an expected 0 rather than an infinity.
        const bool decays = n.decayConstant != 0.0 && atomGrams != 0.0;
        switch (which) {
            // meanLife divided by 1/ln 2. For example, a stored 1.442695041 gives 1.0.
            case 0: expected = n.meanLife / kMeanLifePerHalfLife; break;
            case 1: expected = decays ? Finite(n.decayConstant * x / atomGrams) : 0.0; break;
            // Only the decay constant divides here; a zero mass simply makes the product 0.
            case 2: expected = n.decayConstant != 0.0 ? Finite(atomGrams * x / n.decayConstant) : 0.0; break;
            default:
                expected = decays && n.decayConstant * n.toxicityFactor != 0.0
                               ? Finite(n.decayConstant * n.toxicityFactor * x / atomGrams)
                               : 0.0;
        }
    }
    // The export is called even when no row was found, so absent and out-of-range identities check
    // its -2 path.
    switch (which) {
        case 0: r = HALFLIFE(id.z, id.a, id.i), name = "HALFLIFE"; break;
        case 1: r = GETBEQ(id.z, id.a, id.i, x), name = "GETBEQ"; break;
        case 2: r = GETMASS(id.z, id.a, id.i, x), name = "GETMASS"; break;
        default: r = GETTOXIC(id.z, id.a, id.i, x), name = "GETTOXIC";
    }
    // HALFLIFE ignores x, so only the exports that take x are excused from checking when x is NaN.
    if (std::isnan(x) && which != 0) return;  // a NaN argument: any answer that does not crash
    FUZZ_CHECK(std::isfinite(r), "%s(%d,%d,%d, %g) = %g", name, id.z, id.a, id.i, x, r);
    // When either side is -18, the values must match exactly. One exception is allowed: the export
    // may overflow to -18 when the model's finite value is already beyond 1e300, since a different
    // order of operations can cross the limit.
    if (expected == -18.0 || r == -18.0) {
        FUZZ_CHECK(r == expected || (r == -18.0 && std::fabs(expected) > 1e300), "%s(%d,%d,%d, %g) = %g, expected %g",
                   name, id.z, id.a, id.i, x, r, expected);
        return;
    }
    FUZZ_CHECK(Near(r, expected, 1e-12, 1e-300), "%s(%d,%d,%d, %g) = %.17g, expected %.17g", name, id.z, id.a, id.i,
               x, r, expected);
}

// ---- line lists of one nuclide ---------------------------------------------------

void CheckLineList(FuzzInput& in, int32_t cutoff) {
    Identity id = PickIdentity(in);
    // (0,0,0) is moved to isomer 3, which is out of range, so this call only exercises the
    // not-found path.
    if (id.z == 0 && id.a == 0 && id.i == 0) id.i = 3;  // the inventory is the stateful target's
    // Byte values 0, 1 and 2 select the enum values in order; the switch below sends anything
    // other than kGamma and kXray to GETPHOTONS.
    const Tables tables = static_cast<Tables>(in.Byte() % 3);
    const ModelLines model = ExpectedLines(id, tables, cutoff);
    const size_t n = model.energy.size();
    // Lists are 1-based, so n lines need n + 1 slots, with slot 0 left as a canary. When the
    // nuclide is absent, 0 to 3 extra slots vary the buffer size while checking that nothing is
    // written.
    GuardedArray<double> energies(n + 1 + (model.found ? 0 : in.Byte() % 4));
    GuardedArray<double> yields(energies.size());
    int32_t r;
    switch (tables) {
        case Tables::kGamma: r = GETGAMMA(energies.data(), yields.data(), id.z, id.a, id.i); break;
        case Tables::kXray: r = GETXRAYS(energies.data(), yields.data(), id.z, id.a, id.i); break;
        default: r = GETPHOTONS(energies.data(), yields.data(), id.z, id.a, id.i);
    }
    if (!model.found) {
        FUZZ_CHECK(r == -2 && energies.Untouched() && yields.Untouched(), "lines of (%d,%d,%d): %d", id.z, id.a,
                   id.i, r);
        return;
    }
    // The return value must equal the model's line count, and each line must match bit for bit,
    // gamma lines first, in table order.
    FUZZ_CHECK(r == static_cast<int32_t>(n), "lines of (%d,%d,%d) table %d: %d, expected %zu", id.z, id.a, id.i,
               static_cast<int>(tables), r, n);
    for (size_t k = 1; k <= n; ++k)
        FUZZ_CHECK(energies[k] == model.energy[k - 1] && yields[k] == model.yield[k - 1],
                   "line %zu of (%d,%d,%d): %g %g, expected %g %g", k, id.z, id.a, id.i, energies[k], yields[k],
                   model.energy[k - 1], model.yield[k - 1]);
    const double canary = GuardedArray<double>::kCanary;
    FUZZ_CHECK(energies[0] == canary && yields[0] == canary, "element 0 of a line list written");
}

// ---- dose and source weight --------------------------------------------------------

void CheckDose(FuzzInput& in, int32_t cutoff) {
    const Identity id = PickIdentity(in);
    const int32_t row = FirstRow(id);
    const ModelLines lines = ExpectedLines(id, Tables::kBoth, cutoff);
    // The three cases check the source weight, the dose per becquerel and the scaled source value.
    switch (in.Byte() % 3) {
        case 0: {
            const double w = GETMCNPWT(id.z, id.a, id.i);
            // Out-of-range identities start from -2. An in-range but absent nuclide has no model
            // lines, so it expects exactly 0 rather than -2.
            double expected = InRange(id) ? 0.0 : -2.0;
            for (double y : lines.yield) expected += y;
            FUZZ_CHECK(Near(w, expected, 1e-12), "GETMCNPWT(%d,%d,%d) = %g, expected %g", id.z, id.a, id.i, w,
                       expected);
            break;
        }
        case 1: {
            const double d = GETDOSE(id.z, id.a, id.i);
            // row == 0 covers both out-of-range and absent identities; both must give -2 here,
            // unlike GETMCNPWT.
            if (row == 0) {
                FUZZ_CHECK(d == -2.0, "GETDOSE(%d,%d,%d) = %g", id.z, id.a, id.i, d);
            } else {
                FUZZ_CHECK(std::isfinite(d) && d >= 0.0, "GETDOSE(%d,%d,%d) = %g", id.z, id.a, id.i, d);
                // A found nuclide whose lines all fall at or below the cutoff must give a dose of
                // exactly 0.
                if (lines.energy.empty()) FUZZ_CHECK(d == 0.0, "GETDOSE(%d,%d,%d) without lines = %g", id.z, id.a, id.i, d);
            }
            break;
        }
        default: {
            const double q = in.Byte() % 4 == 0 ? in.FiniteDouble() : in.Magnitude(-5, 309, true);
            const double sv = GETSV(id.z, id.a, id.i, q);
            FUZZ_CHECK(std::isfinite(sv), "GETSV(%d,%d,%d, %g) = %g", id.z, id.a, id.i, q, sv);
            // The cases are tried in order: out of range; then no row or no surviving lines, which
            // accepts 0 or, for negative q, -7; then negative q; then the overflow code, which is
            // accepted only for q above 1e290; and finally agreement with GETDOSE * q.
            if (!InRange(id)) {
                FUZZ_CHECK(sv == -2.0, "GETSV out of range: %g", sv);
            } else if (row == 0 || lines.energy.empty()) {
                FUZZ_CHECK(sv == 0.0 || (q < 0.0 && sv == -7.0), "GETSV without lines: %g", sv);
            } else if (q < 0.0) {
                FUZZ_CHECK(sv == -7.0 || sv == 0.0, "GETSV(%g) = %g", q, sv);
            } else if (sv == -18.0) {
                FUZZ_CHECK(q > 1e290, "GETSV(%d,%d,%d, %g) out of range", id.z, id.a, id.i, q);
            } else {
                const double perBq = GETDOSE(id.z, id.a, id.i);
                FUZZ_CHECK(Near(sv, perBq * q, 1e-12, 1e-300), "GETSV(%d,%d,%d, %g) = %.17g, GETDOSE x q = %.17g",
                           id.z, id.a, id.i, q, sv, perBq * q);
            }
        }
    }
}

// ---- interaction coefficients --------------------------------------------------------

bool RowUnknown(int32_t row) { return row < 1 || row > 154 || (row >= 93 && row <= 119); }

// First tabulated energy of a known row, eV, from the coefficient data.
double FirstEnergyOfRow(int32_t row) {
    // kLogEnergy holds the natural log of the energy in MeV. For example, ln(1e-3) = -6.9078 gives
    // 1e6 * 1e-3 = 1e3 eV. The row must be known, because it indexes kRowDirectory.
    return 1e6 * std::exp(radphys::kLogEnergy[radphys::kRowDirectory[row].firstPoint]);
}

void ExpectCoefficient(double r, int32_t row, double e, const char* name) {
    // A non-positive or NaN energy must give -9 for any row, including an unknown one, so this
    // test runs before the row test.
    if (!(e > 0.0)) {
        FUZZ_CHECK(r == -9.0, "%s(%d, %g) = %g", name, row, e, r);
        return;
    }
    const bool above = e > kLastTabulatedEnergy * (1 + kEdge);
    const bool atTop = e > kLastTabulatedEnergy * (1 - kEdge);
    if (RowUnknown(row)) {
        // For an unknown row, -9 is also accepted at or above the top of the table, so the export
        // may test the energy before the row there.
        FUZZ_CHECK(r == -2.0 || (atTop && r == -9.0), "%s(%d, %g) = %g", name, row, e, r);
    } else if (above) {
        FUZZ_CHECK(r == -9.0, "%s(%d, %g) = %g", name, row, e, r);
    } else {
        // At or just above the row's own first energy, -10 is accepted in place of a positive
        // value.
        const bool belowFirst = e < FirstEnergyOfRow(row) * (1 + kEdge);
        FUZZ_CHECK((std::isfinite(r) && r > 0.0) || (belowFirst && r == -10.0) || (atTop && r == -9.0),
                   "%s(%d, %g) = %g", name, row, e, r);
    }
}

void CheckCoefficient(FuzzInput& in) {
    const int32_t row = PickRow(in);
    const double e = PickEnergy(in);
    switch (in.Byte() % 4) {
        case 0: ExpectCoefficient(GETELEM_ATTEN(row, e), row, e, "GETELEM_ATTEN"); break;
        case 1: ExpectCoefficient(GETELEM_ATTEN_ENG(row, e), row, e, "GETELEM_ATTEN_ENG"); break;
        default: {
            // The air functions take no row, so only the energy decides the expected result.
            const bool air = in.Byte() & 1;
            const double r = air ? GETEXPOSURE(e) : GETABSORB(e);
            const char* name = air ? "GETEXPOSURE" : "GETABSORB";
            if (!(e > 0.0) || e > kLastTabulatedEnergy * (1 + kEdge)) {
                FUZZ_CHECK(r == -9.0, "%s(%g) = %g", name, e, r);
            } else {
                // Below 1 keV the fitted continuation falls toward 0 for
                // vanishing energies (it underflows below about 1e-4 eV).
                const bool fit = e < kFirstTabulatedEnergy;
                FUZZ_CHECK((std::isfinite(r) && (r > 0.0 || (fit && r == 0.0))) ||
                               (e > kLastTabulatedEnergy * (1 - kEdge) && r == -9.0),
                           "%s(%g) = %g", name, e, r);
            }
        }
    }
}

// A mixture list and the sum the header defines, with the single-row export
// as the value of each entry.
void CheckMixture(FuzzInput& in) {
    // Mostly 1 to 6 entries; one time in eight, 95 to 104 entries, to go past kMaxMixtureEntries.
    const int32_t entries = in.Byte() % 8 == 0 ? in.Int(95, 104) : in.Int(1, 6);
    const int32_t read = std::min(entries, radphys::kMaxMixtureEntries);
    // rows and weights hold the entries only; energies has one more slot for the terminator.
    GuardedArray<int32_t> rows(read);
    GuardedArray<double> energies(read + 1), weights(read);
    for (int32_t k = 0; k < read; ++k) {
        rows[k] = PickRow(in);
        energies[k] = in.Byte() % 8 == 0 ? in.AnyDouble() : in.Magnitude(3, 7.3);
        const uint8_t w = in.Byte() % 8;
        // Weights from in.Magnitude(300, 308) can make the sum overflow, which exercises the -18
        // path through Finite.
        weights[k] = w == 0 ? in.FiniteDouble() : (w == 1 ? in.Magnitude(300, 308) : in.Magnitude(-3, 1));
    }
    // With more entries than the cap, the slot after the last read entry gets a positive energy,
    // so no terminator appears within the cap. Otherwise it gets 0.0 or -1.0, both of which end
    // the list.
    energies[read] = entries > radphys::kMaxMixtureEntries ? in.Magnitude(3, 7) : (in.Byte() & 1 ? 0.0 : -1.0);
    const bool absorption = in.Byte() & 1;

    // The model of the header's sum. A non-positive first energy gives -9. Each entry adds weight
    // times the single-row export. The first negative coefficient becomes the whole result,
    // discarding the partial sum. Reaching the cap without a terminator gives -9.
    double expected = 0.0;
    bool done = false;
    if (!(energies[0] > 0.0)) {
        expected = -9.0, done = true;
    }
    // When entries do not exceed the cap, energies[read] is non-positive, so the loop stops before
    // reading rows[read]. The lookahead energies[k + 1] stays within the read + 1 slots.
    for (int32_t k = 0; !done; ++k) {
        if (k == radphys::kMaxMixtureEntries) {
            expected = -9.0;
            break;
        }
        const double c = absorption ? GETELEM_ATTEN_ENG(rows[k], energies[k]) : GETELEM_ATTEN(rows[k], energies[k]);
        if (c < 0.0) {
            expected = c;
            break;
        }
        expected += weights[k] * c;
        // A NaN energy also ends the list, because !(NaN > 0) is true.
        if (!(energies[k + 1] > 0.0)) {
            expected = Finite(expected);
            break;
        }
    }
    // Copies of the inputs, taken before the call, so the call can be checked for writing to them.
    const auto energiesBefore = energies.v;
    const auto weightsBefore = weights.v;
    const double r = absorption ? MathFuncs::MyMathFuncs::GETMAT_ATTEN_ENG(rows.data(), energies.data(), weights.data())
                                : GETMAT_ATTEN(rows.data(), energies.data(), weights.data());
    // memcmp compares bit patterns, so NaN energies still compare equal to their copies.
    FUZZ_CHECK(std::memcmp(energies.data(), energiesBefore.data(), energies.size() * sizeof(double)) == 0 &&
                   std::memcmp(weights.data(), weightsBefore.data(), weights.size() * sizeof(double)) == 0,
               "a mixture call changed its arrays");
    FUZZ_CHECK(std::isfinite(r), "mixture sum %g", r);
    // Exact equality lets the sentinel codes and exact sums pass; Near allows for the export
    // adding the terms in a different order.
    FUZZ_CHECK(r == expected || Near(r, expected, 1e-12, 1e-300), "mixture of %d: %.17g, expected %.17g", entries, r,
               expected);
}

// ---- index sort and runs ---------------------------------------------------------------

// Mostly short lists, sometimes up to 1200 (beyond the 999 of the
// library's own lists), sometimes a count of 0 or below.
int32_t ListLength(FuzzInput& in) {
    const uint8_t kind = in.Byte() % 16;
    // The % of a negative int keeps its sign in C++, so this yields counts from -2 to 2.
    if (kind == 0) return in.AnyInt() % 3;
    if (kind == 1) return in.Int(0, 1200);
    return in.Int(0, 64);
}

void FillValues(FuzzInput& in, std::vector<double>& v, int32_t n, bool withNaN) {
    // Drawing most values from 1 to 16 small integers makes ties common, which the sort and run
    // checks need.
    const int32_t distinct = 1 + in.Byte() % 16;
    for (int32_t k = 1; k <= n; ++k) {
        const uint8_t pick = in.Byte();
        // pick % 32 == 0 implies pick % 4 == 0, so the NaN test has to come first or it would
        // never be reached.
        if (withNaN && pick % 32 == 0)
            v[k] = std::numeric_limits<double>::quiet_NaN();
        else if (pick % 4 == 0)
            v[k] = in.FiniteDouble();
        else
            v[k] = static_cast<double>(pick % distinct);
    }
}

void CheckIndexSort(FuzzInput& in) {
    const int32_t n = ListLength(in);
    // A count of 0 or below still gets one slot, for the canary.
    const size_t size = n >= 1 ? static_cast<size_t>(n) + 1 : 1;
    const bool withNaN = in.Byte() % 8 == 0;
    GuardedArray<double> values(size);
    FillValues(in, values.v, n, withNaN);
    GuardedArray<int32_t> index(size);
    const auto before = values.v;
    const int32_t r = MathFuncs::MyMathFuncs::GETIDXTAB(values.data(), index.data(), n);
    FUZZ_CHECK(std::memcmp(values.data(), before.data(), size * sizeof(double)) == 0, "GETIDXTAB changed values");
    FUZZ_CHECK(index[0] == GuardedArray<int32_t>::kCanary, "GETIDXTAB wrote element 0");
    FUZZ_CHECK(r == 0 || r == -2, "GETIDXTAB returned %d", r);
    // A permutation and an order can only be checked on success with at least one element.
    if (r != 0 || n < 1) return;
    std::vector<bool> seen(static_cast<size_t>(n) + 1, false);
    // n values in 1..n with no repeats must cover every position exactly once, so the index is a
    // permutation.
    for (int32_t k = 1; k <= n; ++k) {
        FUZZ_CHECK(index[k] >= 1 && index[k] <= n && !seen[index[k]], "GETIDXTAB: index[%d] = %d", k, index[k]);
        seen[index[k]] = true;
    }
    if (withNaN) return;  // NaN has no place in an order
    // The order is non-strict because ties are common; no particular order among equal values is
    // required.
    for (int32_t k = 1; k < n; ++k)
        FUZZ_CHECK(values[index[k]] <= values[index[k + 1]], "GETIDXTAB: not ascending at %d of %d", k, n);
}

void CheckRuns(FuzzInput& in) {
    const int32_t n = ListLength(in);
    const size_t size = n >= 1 ? static_cast<size_t>(n) + 1 : 1;
    const bool withNaN = in.Byte() % 8 == 0;
    GuardedArray<double> values(size);
    FillValues(in, values.v, n, withNaN);
    // Only elements 1..n are sorted, leaving the canary at slot 0 in place.
    if (n >= 1) std::sort(values.v.begin() + 1, values.v.end(), [](double a, double b) { return a < b; });
    GuardedArray<int32_t> starts(n >= 1 ? size : 2), positions(size);
    const int32_t r = MathFuncs::MyMathFuncs::LISTCONSOL(values.data(), starts.data(), positions.data(), n);
    FUZZ_CHECK(starts[0] == GuardedArray<int32_t>::kCanary && positions[0] == GuardedArray<int32_t>::kCanary,
               "LISTCONSOL wrote element 0");
    if (n < 1) {
        // A count below 1 must return 1 without writing any positions.
        FUZZ_CHECK(r == 1 && positions.Untouched(), "LISTCONSOL(n = %d) = %d", n, r);
        return;
    }
    // Runs of exactly equal neighbours, worked out here.
    int32_t runs = 0;
    for (int32_t k = 1; k <= n; ++k) {
        // A run starts wherever a value is not == to its predecessor, so each NaN starts a run of
        // its own. For example, 2, 2, 5 gives starts 1 and 3, positions 0, 1, 0, and 2 runs.
        const bool head = k == 1 || !(values[k] == values[k - 1]);
        if (head) {
            ++runs;
            FUZZ_CHECK(starts[runs] == k, "LISTCONSOL: run %d starts at %d, expected %d", runs, starts[runs], k);
        }
        const int32_t position = head ? 0 : positions[k - 1] + 1;
        FUZZ_CHECK(positions[k] == position, "LISTCONSOL: position of %d is %d, expected %d", k, positions[k],
                   position);
    }
    FUZZ_CHECK(r == runs, "LISTCONSOL returned %d runs, expected %d", r, runs);
    // The slots past the last run start must keep their canaries, as Untouched(runs + 1) checks.
    FUZZ_CHECK(starts.Untouched(static_cast<size_t>(runs) + 1), "LISTCONSOL wrote beyond its runs");
}

}  // namespace

Identity PickIdentity(FuzzInput& in) {
    const uint8_t kind = in.Byte();
    // 200 bytes in 256 pick a real nuclide from the data rows; 35 pick a random in-range triple,
    // often absent; 10 pick (0,0,0); and 11 pick arbitrary ints.
    if (kind < 200) {
        const auto& n = kNuclideRows[in.Int(1, data::kNuclideRowCount - 1)];
        return {n.atomicNumber, n.massNumber, n.isomer};
    }
    if (kind < 235) return {in.Int(1, 110), in.Int(1, 270), in.Int(0, 2)};
    if (kind < 245) return {0, 0, 0};
    return {in.AnyInt(), in.AnyInt(), in.AnyInt()};
}

ModelLines ExpectedLines(Identity id, Tables tables, int32_t cutoff) {
    ModelLines m;
    const int32_t row = FirstRow(id);
    // An absent nuclide returns found = false with empty lists.
    if (row == 0) return m;
    m.found = true;
    auto add = [&](radphys::LineTable table) {
        const radphys::LineRun run = radphys::LinesOfRow(table, row);
        for (int32_t k = 0; k < run.count; ++k) {
            // Only lines strictly above the cutoff are kept; a NaN energy is dropped as well. For
            // example, with a cutoff of 10, a line at 10 eV is excluded.
            if (!(run.first[k].energy > static_cast<double>(cutoff))) continue;
            m.energy.push_back(run.first[k].energy);
            m.yield.push_back(run.first[k].yield);
        }
    };
    // Gamma lines come before x-ray lines, and kBoth takes both tables; the exports' output must
    // follow this same order.
    if (tables != Tables::kXray) add(radphys::LineTable::kGamma);
    if (tables != Tables::kGamma) add(radphys::LineTable::kXray);
    return m;
}

void CallStatelessExport(FuzzInput& in, int32_t cutoff) {
    // The coefficient check gets two of the eight byte values; each of the other checks gets one,
    // with 7 going to CheckRuns.
    switch (in.Byte() % 8) {
        case 0: CheckConstant(in); break;
        case 1: CheckLineList(in, cutoff); break;
        case 2: CheckDose(in, cutoff); break;
        case 3: case 4: CheckCoefficient(in); break;
        case 5: CheckMixture(in); break;
        case 6: CheckIndexSort(in); break;
        default: CheckRuns(in);
    }
}

}  // namespace radphys_fuzz
