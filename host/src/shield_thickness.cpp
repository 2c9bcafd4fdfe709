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

namespace {

// A slab in vacuum far from the source: the distance cancels in the ratio.
constexpr double kFar = 1e9;  // cm

struct SlabProbe {
    const RadphysLibrary& lib;
    const std::vector<PhotonLine>& lines;
    Geometry g;
    double open = 0;  // the unshielded (uncollided) rate

    SlabProbe(const RadphysLibrary& l, const std::vector<PhotonLine>& ls, const ShieldMaterial& material, Response response)
        : lib(l), lines(ls) {
        g.distanceCm = kFar;
        g.vacuum = true;
        g.response = response;
        g.layers = {{material, 0}};
        // The layer's own build-up: its GP data, or by its equivalent Z.
        g.buildup = {BuildupChoice::kAuto, 0};
        open = PointKernelDose(lib, lines, g).uncollided;
        if (!(open > 0)) throw InputError("the source gives no dose to halve");
    }
    double thickness(double transmission, bool broad) {
        if (!(transmission > 0 && transmission < 1)) throw InputError("the transmission must lie between 0 and 1");
        auto rate = [&](double t) {
            g.layers[0].thicknessCm = t;
            const DoseResult r = PointKernelDose(lib, lines, g);
            return broad ? r.total : r.uncollided;
        };
        const double target = transmission * open;
        const double high = Bracket(rate, target, 0.01, kFar);
        return Bisect(rate, target, 0, high);
    }
};

}  // namespace

double ThicknessForTransmission(const RadphysLibrary& lib, const std::vector<PhotonLine>& lines,
                                const ShieldMaterial& material, Response response, double transmission, bool broad) {
    return SlabProbe(lib, lines, material, response).thickness(transmission, broad);
}

ValueLayers HalfAndTenthValueLayers(const RadphysLibrary& lib, const std::vector<PhotonLine>& lines,
                                    const ShieldMaterial& material, Response response) {
    SlabProbe probe(lib, lines, material, response);
    ValueLayers v;
    v.withBuildup = true;
    v.halfCm = probe.thickness(0.5, true);
    v.tenthCm = probe.thickness(0.1, true);
    v.secondHalfCm = probe.thickness(0.25, true) - v.halfCm;
    v.secondTenthCm = probe.thickness(0.01, true) - v.tenthCm;
    const double deep = probe.thickness(kDeepTransmission, true);
    v.deepHalfCm = probe.thickness(0.5 * kDeepTransmission, true) - deep;
    v.deepTenthCm = probe.thickness(0.1 * kDeepTransmission, true) - deep;
    v.narrowHalfCm = probe.thickness(0.5, false);
    v.narrowTenthCm = probe.thickness(0.1, false);
    return v;
}

}  // namespace radphys::host
