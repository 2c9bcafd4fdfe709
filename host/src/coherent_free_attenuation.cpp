/*
 * Gives a shield material's mass attenuation coefficient with its coherent part taken out. The
 * coherent part of each row comes from a static record table grouped by row, interpolated log-log
 * in energy. A material's part is the mass-fraction-weighted sum over its components, except the
 * concrete row, which has its own tabulated curve. The result is MassAttenuation's total less this
 * part, and never less than half the total.
 */
#include "coherent_free_attenuation.h"

#include <algorithm>
#include <cmath>

#include "coherent_free_tables.h"
#include "point_kernel.h"

namespace radphys::host {

namespace {

// first is the index of a row's first record in the table and count is how many records it has; a
// count of 0 marks a row with no records.
struct RowSpan {
    int32_t first = 0, count = 0;
};

// Where each row's points start in the table (rows are grouped, ascending).
const std::vector<RowSpan>& RowSpans() {
    // Built once on first use; records whose row lies outside 0..kConcreteAnsRow are skipped.
    // first comes from the first record met, so each row's records must be contiguous.
    static const std::vector<RowSpan> spans = [] {
        std::vector<RowSpan> s(kConcreteAnsRow + 1);
        for (int32_t k = 0; k < data::kCoherentRecordCount; ++k) {
            const int32_t row = data::kCoherentRecords[k].row;
            if (row < 0 || row > kConcreteAnsRow) continue;
            if (s[row].count == 0) s[row].first = k;
            ++s[row].count;
        }
        return s;
    }();
    return spans;
}

}  // namespace

// Copies the concrete's (Z, mass fraction) pairs from the data table once and returns the same
// vector on every call.
const std::vector<MaterialComponent>& ConcreteAnsComposition() {
    static const std::vector<MaterialComponent> composition = [] {
        std::vector<MaterialComponent> c;
        for (int32_t k = 0; k < data::kConcreteAnsCompositionCount; ++k)
            c.push_back({data::kConcreteAnsComposition[k].z, data::kConcreteAnsComposition[k].massFraction});
        return c;
    }();
    return composition;
}

// Returns 0 for a row out of range or with no records; energies outside the row's tabulated span
// are clamped to its end values.
double CoherentPart(int32_t row, double energyEv) {
    if (row < 0 || row > kConcreteAnsRow) return 0.0;
    const RowSpan span = RowSpans()[row];
    if (span.count == 0) return 0.0;
    const data::CoherentRecord* p = data::kCoherentRecords + span.first;
    // energyEv is converted to MeV, the table's unit.
    const double e = energyEv / 1e6;
    if (e <= p[0].energyMeV) return p[0].coherent;
    if (e >= p[span.count - 1].energyMeV) return p[span.count - 1].coherent;
    // The clamps above ensure a k below count with p[k].energyMeV >= e exists (energies
    // ascending), so the scan stops within the row.
    int32_t k = 1;
    while (p[k].energyMeV < e) ++k;
    const double e0 = p[k - 1].energyMeV, e1 = p[k].energyMeV;
    const double v0 = p[k - 1].coherent, v1 = p[k].coherent;
    // f is e's position between e0 and e1 on a log scale; e.g. e0 = 0.01, e1 = 0.1 and e = 0.0316
    // give f of about 0.5.
    const double f = std::log(e / e0) / std::log(e1 / e0);
    // Log-log interpolation needs both ends positive; a zero end falls back to linear
    // interpolation in value.
    if (v0 > 0 && v1 > 0) return std::exp(std::log(v0) + f * std::log(v1 / v0));
    return v0 + f * (v1 - v0);
}

double CoherentPartOf(const std::vector<MaterialComponent>& components, int32_t hostRow, double energyEv) {
    // The concrete row uses its own curve rather than a sum over its components.
    if (hostRow == kConcreteAnsRow) return CoherentPart(kConcreteAnsRow, energyEv);
    double coherent = 0;
    for (const MaterialComponent& c : components) coherent += c.massFraction * CoherentPart(c.row, energyEv);
    return coherent;
}

std::optional<double> CoherentFreeAttenuation(const RadphysLibrary& lib, const ShieldMaterial& m, double energyEv) {
    const std::optional<double> total = MassAttenuation(lib, m, energyEv);
    // Returns nullopt whenever MassAttenuation does.
    if (!total) return std::nullopt;
    const double coherent = CoherentPartOf(m.components, m.hostRow, energyEv);
    // The part is a few per cent of mu except below 100 keV in light
    // materials; it never comes near mu itself, but a depth must stay positive.
    return std::max(*total - coherent, 0.5 * *total);
}

}  // namespace radphys::host
