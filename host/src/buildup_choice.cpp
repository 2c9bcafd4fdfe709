/*
 * Chooses GP build-up parameters for a shield material and combines build-up along a ray.
 * GpParametersFor uses existing GP data for the standard's concrete or for a single component
 * whose row has GP data. Otherwise EquivalentAtomicNumber fits an equivalent Z from the shape of
 * ln μ(E), and the parameters of the two GP elements around it are interpolated in ln Z at each
 * standard energy. Interpolated materials are cached by composition under a mutex and returned by
 * reference. BroderBuildup sums each stretch's own build-up increment over the cumulative depth.
 */
#include "buildup_choice.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "coherent_free_attenuation.h"
#include "units.h"

namespace radphys::host {

namespace {

constexpr int32_t kLastElementRow = 92;
// Energies of the shape fit, MeV: the GP standard energies in this range.
constexpr double kFitLowMeV = 0.03, kFitHighMeV = 10.0;

const GpMaterial& StandardEnergies() {
    // Water has every standard energy and no edge points.
    constexpr int32_t kWaterRow = 154;
    return *FindGpMaterial(kWaterRow);
}

// Takes the mass-fraction-weighted sum of the components' coefficients, then its log; e.g. halves
// with 0.2 and 0.1 give ln 0.15 ≈ −1.90. A coefficient that is not positive, NaN included, throws.
double LogMu(const RadphysLibrary& lib, const ShieldMaterial& m, double energyEv) {
    double sum = 0;
    for (const MaterialComponent& c : m.components) {
        const double mu = lib.GETELEM_ATTEN(c.row, energyEv);
        if (!(mu > 0)) {
            throw std::runtime_error("no attenuation coefficient of row " + std::to_string(c.row) + " at " +
                                     FormatNumber(energyEv / 1e3) + " keV");
        }
        sum += c.massFraction * mu;
    }
    return std::log(sum);
}

// Parameters of a GP material at energy e (MeV): its record there, or the
// parameters interpolated linearly in ln E between its neighbours (heavy
// elements carry extra points at absorption edges, light ones only the
// standard energies).
data::GpRecord ParametersAt(const GpMaterial& m, double e) {
    // Expects the points in ascending energy; energies outside them take the end record unchanged.
    // The loop below stops because e is below the last energy. For example, 1.5 MeV between 1 and
    // 2 MeV gives w = ln 1.5 / ln 2 ≈ 0.585.
    const auto& p = m.points;
    if (e <= p.front().energyMeV) return p.front();
    if (e >= p.back().energyMeV) return p.back();
    size_t k = 1;
    while (p[k].energyMeV < e) ++k;
    if (p[k].energyMeV == e) return p[k];
    const data::GpRecord &lo = p[k - 1], &hi = p[k];
    const double w = std::log(e / lo.energyMeV) / std::log(hi.energyMeV / lo.energyMeV);
    data::GpRecord r = lo;
    r.energyMeV = e;
    r.b = lo.b + w * (hi.b - lo.b);
    r.c = lo.c + w * (hi.c - lo.c);
    r.a = lo.a + w * (hi.a - lo.a);
    r.X = lo.X + w * (hi.X - lo.X);
    r.d = lo.d + w * (hi.d - lo.d);
    return r;
}

// records owns the interpolated parameters. material.points views records, and each record's
// material pointer views name, so an entry may be linked only once it sits in its final place.
struct Interpolated {
    std::string name;
    std::string how;
    std::vector<data::GpRecord> records;
    GpMaterial material;
};

// This is the cache key: component rows and mass fractions to 12 digits. Materials of equal
// composition share one entry, named after the first one seen.
std::string Signature(const ShieldMaterial& m) {
    std::string s;
    for (const MaterialComponent& c : m.components) s += std::to_string(c.row) + ":" + FormatNumber(c.massFraction, 12) + ";";
    return s;
}

}  // namespace

double EquivalentAtomicNumber(const RadphysLibrary& lib, const ShieldMaterial& m) {
    std::vector<double> energies;
    for (const data::GpRecord& r : StandardEnergies().points) {
        if (r.energyMeV >= kFitLowMeV && r.energyMeV <= kFitHighMeV) energies.push_back(r.energyMeV * 1e6);
    }
    const size_t n = energies.size();
    std::vector<double> target(n);
    for (size_t k = 0; k < n; ++k) target[k] = LogMu(lib, m, energies[k]);
    // element[0] stays unused, so element[z] holds ln μ of row z.
    std::vector<std::vector<double>> element(kLastElementRow + 1, std::vector<double>(n));
    for (int32_t z = 1; z <= kLastElementRow; ++z) {
        for (size_t k = 0; k < n; ++k) element[z][k] = std::log(lib.GETELEM_ATTEN(z, energies[k]));
    }
    // Misfit of a curve after removing its mean offset.
    auto misfit = [&](const std::vector<double>& curve) {
        double mean = 0;
        // Subtracting the mean difference compares shapes only: a curve differing from the target
        // by a constant factor in μ scores zero.
        for (size_t k = 0; k < n; ++k) mean += target[k] - curve[k];
        mean /= static_cast<double>(n);
        double s = 0;
        for (size_t k = 0; k < n; ++k) s += std::pow(target[k] - curve[k] - mean, 2);
        return s;
    };
    constexpr int kSteps = 20;  // between two whole atomic numbers
    double best = 1, bestMisfit = std::numeric_limits<double>::infinity();
    std::vector<double> curve(n);
    // z + f runs from 1 to 92 in steps of 0.05, mixing neighbours' log curves linearly. The strict
    // < keeps the lowest Z on ties, including the end points shared by adjacent intervals.
    for (int32_t z = 1; z < kLastElementRow; ++z) {
        for (int s = 0; s <= kSteps; ++s) {
            const double f = static_cast<double>(s) / kSteps;
            for (size_t k = 0; k < n; ++k) curve[k] = (1 - f) * element[z][k] + f * element[z + 1][k];
            const double e = misfit(curve);
            if (e < bestMisfit) {
                bestMisfit = e;
                best = z + f;
            }
        }
    }
    return best;
}

const GpMaterial& GpParametersFor(const RadphysLibrary& lib, const ShieldMaterial& m, std::string* how) {
    // The standard's concrete, given by its composition, has the standard's
    // concrete factors (stored with the coefficient row of NIST's concrete).
    if (m.hostRow == kConcreteAnsRow) {
        if (const GpMaterial* own = FindGpMaterial(kConcreteNistRow)) {
            if (how) *how = "GP data of " + own->name;
            return *own;
        }
    }
    if (m.components.size() == 1) {
        if (const GpMaterial* own = FindGpMaterial(m.components.front().row)) {
            if (how) *how = "GP data of " + own->name;
            return *own;
        }
    }
    // Entries live in a deque, whose push_back leaves references to earlier elements intact, so
    // references already returned stay valid.
    static std::mutex guard;
    static std::map<std::string, std::deque<Interpolated>::iterator> bySignature;
    static std::deque<Interpolated> store;
    const std::string key = Signature(m);
    {
        std::lock_guard<std::mutex> lock(guard);
        auto it = bySignature.find(key);
        if (it != bySignature.end()) {
            if (how) *how = it->second->how;
            return it->second->material;
        }
    }
    const double zeq = EquivalentAtomicNumber(lib, m);
    // The GP elements in ascending Z (rows 1..92 are elements).
    std::vector<const GpMaterial*> elements;
    for (const GpMaterial& g : GpMaterials()) {
        if (g.row <= kLastElementRow) elements.push_back(&g);
    }
    const GpMaterial* lo = elements.front();
    const GpMaterial* hi = elements.front();
    // The bracketing GP elements are both the last at or above the last row, and both the first at
    // or below the first row. Otherwise lo.row <= zeq < hi.row.
    if (zeq >= elements.back()->row) {
        lo = hi = elements.back();
    } else if (zeq > elements.front()->row) {
        size_t k = 1;
        while (elements[k]->row <= zeq) ++k;
        lo = elements[k - 1];
        hi = elements[k];
    }
    Interpolated made;
    made.name = m.name + " (Zeq " + FormatNumber(zeq, 3) + ")";
    made.how = "equivalent Z " + FormatNumber(zeq, 3) +
               (lo == hi ? ": GP of " + lo->name : ": GP of " + lo->name + " and " + hi->name);
    // Weight in ln Z, e.g. zeq 7.5 between rows 7 and 8 gives w = ln(7.5/7) / ln(8/7) ≈ 0.517. It
    // is zero when both ends are the same element.
    const double w = lo == hi ? 0.0 : std::log(zeq / lo->row) / std::log(static_cast<double>(hi->row) / lo->row);
    for (const data::GpRecord& s : StandardEnergies().points) {
        const data::GpRecord a = ParametersAt(*lo, s.energyMeV), b = ParametersAt(*hi, s.energyMeV);
        data::GpRecord r = a;
        // A single component keeps its own row; a mixture gets 0.
        r.row = m.components.size() == 1 ? m.components.front().row : 0;
        r.b = a.b + w * (b.b - a.b);
        r.c = a.c + w * (b.c - a.c);
        r.a = a.a + w * (b.a - a.a);
        r.X = a.X + w * (b.X - a.X);
        r.d = a.d + w * (b.d - a.d);
        made.records.push_back(r);
    }
    // Looked up again: if another thread stored this composition during the fit, its entry is
    // returned and this result is dropped.
    std::lock_guard<std::mutex> lock(guard);
    auto it = bySignature.find(key);
    if (it == bySignature.end()) {
        store.push_back(std::move(made));
        Interpolated& kept = store.back();
        // The pointers into kept.name are set only now, after the move into the deque, so they
        // refer to the stored string.
        for (data::GpRecord& r : kept.records) r.material = kept.name.c_str();
        kept.material.row = kept.records.front().row;
        kept.material.name = kept.name;
        kept.material.points = std::span<const data::GpRecord>(kept.records.data(), kept.records.size());
        it = bySignature.emplace(key, std::prev(store.end())).first;
    }
    if (how) *how = it->second->how;
    return it->second->material;
}

}  // namespace radphys::host

namespace radphys::host {

// depth grows over every stretch, with or without GP data. Each GP stretch adds its own material's
// rise from the depth before it to the depth after, both capped at kBuildupMaxDepthMfp. E.g. 2 mfp
// with B(2) = 3, then 2 mfp of a material with B(2) = 4 and B(4) = 8, gives 1 + 2 + 4 = 7.
double BroderBuildup(const std::vector<RayStretch>& stretches, double energyEv, bool* extrapolated, bool* beyond) {
    double depth = 0, b = 1;
    for (const RayStretch& s : stretches) {
        const double before = depth;
        depth += s.mfp;
        if (!s.gp || !(s.mfp > 0)) continue;
        const double to = std::min(depth, kBuildupMaxDepthMfp), from = std::min(before, kBuildupMaxDepthMfp);
        b += GpBuildup(*s.gp, energyEv, to) - (from > 0 ? GpBuildup(*s.gp, energyEv, from) : 1.0);
    }
    if (extrapolated) *extrapolated = depth > kGpMaxDepthMfp;
    if (beyond) *beyond = depth > kBuildupMaxDepthMfp;
    return std::max(b, 1.0);
}

}  // namespace radphys::host
