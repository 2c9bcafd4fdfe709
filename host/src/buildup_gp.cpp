#include "buildup_gp.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace radphys::host {

namespace {

std::vector<GpMaterial> GroupByMaterial() {
    std::vector<GpMaterial> out;
    int32_t first = 0;
    for (int32_t k = 1; k <= data::kGpRecordCount; ++k) {
        if (k == data::kGpRecordCount || data::kGpRecords[k].row != data::kGpRecords[first].row) {
            GpMaterial m;
            m.row = data::kGpRecords[first].row;
            m.name = data::kGpRecords[first].material;
            m.points = std::span<const data::GpRecord>(data::kGpRecords + first, static_cast<size_t>(k - first));
            out.push_back(std::move(m));
            first = k;
        }
    }
    return out;
}

// Largest |d ln B / d ln E| of the interpolated factor between two standard
// energies, over the depths of the table.
double LargestLogSlope(const data::GpRecord& lo, const data::GpRecord& hi, const std::vector<double>& depths) {
    const double dLogE = std::log(hi.energyMeV / lo.energyMeV);
    double slope = 0;
    for (double x : depths) {
        slope = std::max(slope, std::fabs(std::log(GpFormula(hi, x) / GpFormula(lo, x))) / dLogE);
    }
    return slope;
}

// Largest distance between ln E and its chord in E over an interval whose
// ends are in the ratio r: at the point where 1/E equals the chord's slope.
double ChordGapOfLog(double r) {
    const double slope = std::log(r) / (r - 1.0);  // chord of ln(E/E1) per unit E/E1
    const double at = 1.0 / slope;                // E/E1 where the tangent is parallel
    return std::log(at) - slope * (at - 1.0);
}

// Depth rows: the GP factor bends most near the surface (c x^a with a < 0
// makes K large at small x), so the steps start small and widen with depth.
struct DepthBand {
    double upTo;  // mfp
    double step;  // mfp
};
constexpr DepthBand kDepthBands[] = {{0.1, 0.005}, {1.0, 0.01}, {10.0, 0.05}, {kGpMaxDepthMfp, 0.2}};

std::vector<double> DepthRowsDescending() {
    std::vector<double> ascending;
    double from = 0;
    for (const DepthBand& band : kDepthBands) {
        const int32_t steps = static_cast<int32_t>(std::lround((band.upTo - from) / band.step));
        for (int32_t s = 1; s <= steps; ++s) ascending.push_back(from + (band.upTo - from) * s / steps);
        from = band.upTo;
    }
    return {ascending.rbegin(), ascending.rend()};
}

}  // namespace

const std::vector<GpMaterial>& GpMaterials() {
    static const std::vector<GpMaterial> materials = GroupByMaterial();
    return materials;
}

const GpMaterial* FindGpMaterial(int32_t row) {
    for (const GpMaterial& m : GpMaterials()) {
        if (m.row == row) return &m;
    }
    return nullptr;
}

namespace {

double FittedK(const data::GpRecord& p, double x) {
    const double t2 = std::tanh(-2.0);
    return p.c * std::pow(x, p.a) + p.d * (std::tanh(x / p.X - 2.0) - t2) / (1.0 - t2);
}

}  // namespace

double GpK(const data::GpRecord& p, double x) {
    if (x <= kGpMaxDepthMfp) return FittedK(p, x);
    constexpr double kFrom = 35.0;
    const double k35 = FittedK(p, kFrom), k40 = FittedK(p, kGpMaxDepthMfp);
    // Equal to rounding: the factor's growth per mfp stays as it is.
    if (std::fabs(k40 - k35) <= 1e-12 * std::fabs(k40)) return k40;
    const double xi = (std::pow(x / kFrom, 0.1) - 1.0) / (std::pow(kGpMaxDepthMfp / kFrom, 0.1) - 1.0);
    const double ratio = k35 != 1.0 ? (k40 - 1.0) / (k35 - 1.0) : -1.0;
    if (ratio >= 0.0 && ratio <= 1.0) return 1.0 + (k35 - 1.0) * std::pow(ratio, xi);
    return k35 * std::pow(k40 / k35, std::pow(xi, 0.8));
}

double GpFormula(const data::GpRecord& p, double x) {
    if (x <= 0) return 1.0;
    const double k = GpK(p, x);
    if (std::fabs(k - 1.0) < 1e-9) return 1.0 + (p.b - 1.0) * x;
    return 1.0 + (p.b - 1.0) * (std::pow(k, x) - 1.0) / (k - 1.0);
}

double GpBuildup(const GpMaterial& m, double energyEv, double x) {
    const double e = energyEv / 1e6;
    if (e < m.points.front().energyMeV) return 1.0;
    if (e >= m.points.back().energyMeV) return GpFormula(m.points.back(), x);
    size_t k = 1;
    while (m.points[k].energyMeV <= e) ++k;  // points[k-1] <= e < points[k]
    const data::GpRecord& lo = m.points[k - 1];
    const data::GpRecord& hi = m.points[k];
    const double bLo = GpFormula(lo, x);
    if (e == lo.energyMeV) return bLo;
    const double w = std::log(e / lo.energyMeV) / std::log(hi.energyMeV / lo.energyMeV);
    return std::exp(std::log(bLo) + w * std::log(GpFormula(hi, x) / bLo));
}

BuildupGrid ChooseBuildupGrid(const GpMaterial& m) {
    BuildupGrid grid;
    grid.depthsMfp = DepthRowsDescending();

    // Error budget in ln B for the energy direction; the rest of the 1 % is
    // left to the depth direction and to the sum of the two.
    double target = 0.0015;
    for (;;) {
        grid.energiesEv.clear();
        for (size_t k = 0; k + 1 < m.points.size(); ++k) {
            const data::GpRecord& lo = m.points[k];
            const data::GpRecord& hi = m.points[k + 1];
            const double ratio = hi.energyMeV / lo.energyMeV;
            const double slope = LargestLogSlope(lo, hi, grid.depthsMfp);
            int32_t parts = 1;
            while (slope * ChordGapOfLog(std::pow(ratio, 1.0 / parts)) > target) ++parts;
            for (int32_t j = 0; j < parts; ++j) {
                grid.energiesEv.push_back(lo.energyMeV * 1e6 * std::pow(ratio, static_cast<double>(j) / parts));
            }
        }
        grid.energiesEv.push_back(m.lastEnergyEv());
        grid.energiesEv.push_back(kBuildupTableTopEv);
        if (static_cast<int32_t>(grid.energiesEv.size()) <= kBuildupMaxCount) break;
        target *= 1.25;  // too many columns: spread the budget
    }
    return grid;
}

std::vector<double> BuildupTableForLoad(const GpMaterial& m, int32_t& mfpCount, int32_t& energyCount) {
    const BuildupGrid grid = ChooseBuildupGrid(m);
    mfpCount = static_cast<int32_t>(grid.depthsMfp.size());
    energyCount = static_cast<int32_t>(grid.energiesEv.size());
    std::vector<double> table(static_cast<size_t>(mfpCount + 1) * kBuildupStride, 0.0);
    for (int32_t j = 1; j <= energyCount; ++j) table[static_cast<size_t>(j)] = grid.energiesEv[j - 1];
    for (int32_t i = 1; i <= mfpCount; ++i) {
        const double x = grid.depthsMfp[i - 1];
        double* row = &table[static_cast<size_t>(i) * kBuildupStride];
        row[0] = x;
        for (int32_t j = 1; j <= energyCount; ++j) row[j] = GpBuildup(m, grid.energiesEv[j - 1], x);
    }
    return table;
}

void LoadBuildupTable(const RadphysLibrary& lib, const GpMaterial& m) {
    // Building a table costs some 50 000 GP evaluations; a thickness search
    // loads the same one many times, so each material's table is built once.
    // Keyed by the parameter records, which are unique to a material (an
    // equivalent-Z material has no row of its own).
    struct Built {
        std::vector<double> table;
        int32_t mfpCount = 0, energyCount = 0;
    };
    static std::mutex guard;
    static std::map<const data::GpRecord*, Built> built;
    std::lock_guard<std::mutex> lock(guard);
    auto it = built.find(m.points.data());
    if (it == built.end()) {
        Built b;
        b.table = BuildupTableForLoad(m, b.mfpCount, b.energyCount);
        it = built.emplace(m.points.data(), std::move(b)).first;
    }
    const Built& b = it->second;
    const int32_t rc = lib.LOAD_BUILDUPT(b.table.data(), b.mfpCount, b.energyCount);
    if (rc != 0) {
        throw std::runtime_error("the library refused the build-up table of " + m.name + " (LOAD_BUILDUPT returned " +
                                 std::to_string(rc) + ")");
    }
}

BuildupReading ReadBuildup(const RadphysLibrary& lib, const GpMaterial& m, double energyEv, double mfp) {
    BuildupReading r;
    if (energyEv < m.firstEnergyEv()) {
        r.belowData = true;
        return r;
    }
    double depth = mfp;
    r.extrapolated = depth > kGpMaxDepthMfp;
    if (depth > kBuildupMaxDepthMfp) {
        depth = kBuildupMaxDepthMfp;
        r.beyondData = true;
    }
    r.factor = lib.GETBUILDUP(energyEv, std::min(depth, kGpMaxDepthMfp));
    if (r.extrapolated && r.factor > 0) {
        // The table ends with the fit. Beyond it the factor read at 40 mfp
        // grows as Harima's extrapolation does: continuous at 40 mfp with
        // what the library gives there.
        r.factor *= GpBuildup(m, energyEv, depth) / GpBuildup(m, energyEv, kGpMaxDepthMfp);
    }
    if (!(r.factor > 0)) {
        throw std::runtime_error("the library could not read the build-up factor of " + m.name + " (GETBUILDUP returned " +
                                 std::to_string(r.factor) + ")");
    }
    return r;
}

}  // namespace radphys::host
