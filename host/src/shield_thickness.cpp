#include "shield_thickness.h"

#include <cmath>
#include <functional>

#include "buildup_gp.h"
#include "host_error.h"
#include "units.h"

namespace radphys::host {

namespace {

// Bisection on a rate that falls with thickness, between a thickness that
// lets through too much and one that lets through too little; 80 halvings
// reach the last bits of a double.
double Bisect(const std::function<double(double)>& rate, double target, double low, double high) {
    for (int k = 0; k < 80 && high - low > 1e-12 * high; ++k) {
        const double mid = 0.5 * (low + high);
        (rate(mid) > target ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

// A thickness at which rate(t) <= target, by doubling from `start` up to
// `limit`; `limit` itself when even that lets too much through (the caller
// tests it).
double Bracket(const std::function<double(double)>& rate, double target, double start, double limit) {
    double t = start;
    while (t < limit && rate(t) > target) t = std::min(2.0 * t, limit);
    return t;
}

}  // namespace

double ThicknessForTarget(const RadphysLibrary& lib, const std::vector<PhotonLine>& lines, Geometry g,
                          size_t layerIndex, double target) {
    if (!(target > 0) || !std::isfinite(target)) throw InputError("the target rate must be positive");
    if (layerIndex >= g.layers.size()) {
        throw InputError("there is no layer " + std::to_string(layerIndex + 1) + " to solve for (" +
                         std::to_string(g.layers.size()) + " given)");
    }
    CheckGeometry(g);
    double others = 0;
    for (size_t k = 0; k < g.layers.size(); ++k) {
        if (k != layerIndex) others += g.layers[k].thicknessCm;
    }
    const double room = g.distanceCm - others;
    // The build-up material is fixed once, with the layer present, so that it
    // does not change in the middle of the search.
    Geometry probe = g;
    probe.layers[layerIndex].thicknessCm = room;
    std::string reason;
    probe.buildup = ResolveBuildup(probe, reason);
    auto rate = [&](double t) {
        probe.layers[layerIndex].thicknessCm = t;
        return PointKernelDose(lib, lines, probe).total;
    };
    if (rate(0) <= target) return 0;
    if (rate(room) > target) {
        throw InputError("even " + FormatNumber(room) + " cm of " + g.layers[layerIndex].material.name +
                         " (all the room the distance leaves) does not bring the rate down to " +
                         FormatNumber(target) + " " + ResponseUnit(g.response));
    }
    const double high = Bracket(rate, target, std::min(1.0, room), room);
    return Bisect(rate, target, 0, high);
}

ValueLayers HalfAndTenthValueLayers(const RadphysLibrary& lib, const std::vector<PhotonLine>& lines,
                                    const ShieldMaterial& material, Response response) {
    // A slab in vacuum far from the source: the distance cancels in the ratio.
    constexpr double kFar = 1e9;  // cm
    Geometry g;
    g.distanceCm = kFar;
    g.vacuum = true;
    g.response = response;
    g.layers = {{material, 0}};
    const GpMaterial* gp = material.components.size() == 1 ? FindGpMaterial(material.components[0].row) : nullptr;
    ValueLayers v;
    v.withBuildup = gp != nullptr;
    g.buildup = gp ? BuildupChoice{BuildupChoice::kMaterial, gp->row} : BuildupChoice{BuildupChoice::kNone, 0};
    const DoseResult open = PointKernelDose(lib, lines, g);
    if (!(open.uncollided > 0)) throw InputError("the source gives no dose to halve");

    for (bool broad : {true, false}) {
        auto rate = [&](double t) {
            g.layers[0].thicknessCm = t;
            const DoseResult r = PointKernelDose(lib, lines, g);
            return broad ? r.total : r.uncollided;
        };
        for (double fraction : {0.5, 0.1}) {
            const double target = fraction * open.uncollided;
            const double high = Bracket(rate, target, 0.01, kFar);
            const double t = Bisect(rate, target, 0, high);
            double& out = broad ? (fraction == 0.5 ? v.halfCm : v.tenthCm)
                                : (fraction == 0.5 ? v.narrowHalfCm : v.narrowTenthCm);
            out = t;
        }
    }
    if (!gp) {
        v.halfCm = v.narrowHalfCm;
        v.tenthCm = v.narrowTenthCm;
    }
    return v;
}

}  // namespace radphys::host
