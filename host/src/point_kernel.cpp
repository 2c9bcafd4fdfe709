/*
 * Computes point-kernel dose rates of photon lines through layered shields and a medium. Helpers
 * build ShieldMaterial values with mass fractions summing to one and a checked density, from a
 * row, the standard's concrete, a mixture or dry air. MassAttenuation and ResponsePerFluence give
 * per-energy coefficients. PointKernelDose checks the geometry and resolves the build-up choice,
 * then puts the materials on the ray in order. It finds each line's depth in mean free paths and
 * its uncollided rate, loads each GP table once to read factors for its lines, and finally sums
 * the rates and ranks build-up materials by their share.
 */
#include "point_kernel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "buildup_choice.h"
#include "buildup_gp.h"
#include "coherent_free_attenuation.h"
#include "finite_results.h"
#include "host_error.h"
#include "material_densities.h"
#include "materials.h"
#include "units.h"

namespace radphys::host {

namespace {

constexpr double kPi = 3.14159265358979323846;
// GETDOSE's weighting: Sv/h at 1 m per (eV * cm2/g) per photon per second.
constexpr double kTissueDoseFactor = 4.5916e-18;
// Centimetres in a metre, squared below to turn GETDOSE's 1 m factor into 4 pi (100 cm)^2.
constexpr double kMetreCm = 100.0;
// J per eV, g per kg, s per h: Gy/h per (eV * cm2/g * photons/cm2/s).
constexpr double kAirKermaFactor = 1.602176634e-19 * 1000.0 * 3600.0;
// Air kerma per roentgen: W/e = 33.97 J/C times 2.58e-4 C/kg.
constexpr double kGrayPerRoentgen = 33.97 * 2.58e-4;
// pSv cm2 per photon/cm2 to Sv/h per photon/cm2/s.
constexpr double kSievertPerPicosievert = 1e-12;
constexpr double kSecondsPerHour = 3600.0;
// Components of one mixture: the shield export's own capacity.
constexpr size_t kMaxComponents = 99;
// The coefficient codes GETELEM_ATTEN returns for an energy outside a row.
constexpr double kBelowFirstEnergy = -10.0;

// A row counts as having data when its coefficient at 1 MeV is positive.
bool RowHasData(const RadphysLibrary& lib, int32_t row) { return lib.GETELEM_ATTEN(row, 1e6) > 0; }

std::string RowName(int32_t row) { return DescribeMaterialRow(row); }

}  // namespace

// Returns the mass-fraction-weighted sum of the components' coefficients: fractions 0.1 and 0.9 at
// 0.126 and 0.0637 cm2/g give 0.0699. It returns no value when any component is below its first
// tabulated energy (code -10). Any other negative or NaN coefficient throws.
std::optional<double> MassAttenuation(const RadphysLibrary& lib, const ShieldMaterial& m, double energyEv) {
    double sum = 0;
    for (const MaterialComponent& c : m.components) {
        const double mu = lib.GETELEM_ATTEN(c.row, energyEv);
        if (mu == kBelowFirstEnergy) return std::nullopt;
        if (!(mu >= 0)) {
            throw std::runtime_error("no attenuation coefficient of " + RowName(c.row) + " at " +
                                     FormatNumber(energyEv / 1000.0) + " keV (GETELEM_ATTEN returned " +
                                     FormatNumber(mu) + "; the tables end at 20 MeV)");
        }
        sum += c.massFraction * mu;
    }
    return sum;
}

// Dose-coefficient responses convert pSv cm2 to Sv/h per photon/cm2/s, which means times 1e-12
// times 3600. The others are E times muEn times a factor. Exposure divides air kerma by the Gy per
// roentgen, 33.97 * 2.58e-4 = 0.008764.
double ResponsePerFluence(const RadphysLibrary& lib, Response r, double energyEv) {
    if (UsesDoseCoefficients(r)) return DoseCoefficientPSvCm2(r, energyEv) * kSievertPerPicosievert * kSecondsPerHour;
    const double muEn = r == Response::kTissue ? lib.GETABSORB(energyEv) : lib.GETEXPOSURE(energyEv);
    if (!(muEn >= 0)) {
        throw std::runtime_error("no energy-absorption coefficient at " + FormatNumber(energyEv / 1000.0) + " keV");
    }
    switch (r) {
        case Response::kTissue:
            // GETDOSE's factor applies at 1 m; per unit fluence rate it is
            // that factor times 4 pi (1 m)^2.
            return energyEv * muEn * kTissueDoseFactor * 4.0 * kPi * kMetreCm * kMetreCm;
        case Response::kAirKerma:
            return energyEv * muEn * kAirKermaFactor;
        case Response::kExposure:
            return energyEv * muEn * kAirKermaFactor / kGrayPerRoentgen;
        default:
            break;
    }
    // Responses that reach this point have no factor and give 0.
    return 0;
}

// The standard's concrete takes its composition and the standard's density, or the density given.
// Other rows need data at 1 MeV and a positive density, either given or nominal. The name is
// "concrete-nist" for that row, else the GP material's name, else the row's description.
ShieldMaterial MaterialOfRow(const RadphysLibrary& lib, int32_t row, std::optional<double> density) {
    if (row == kConcreteAnsRow) {
        // The standard's concrete: its composition, the standard's density,
        // its own coherent-free mu/rho and the GP factors of concrete.
        ShieldMaterial m;
        m.components = ConcreteAnsComposition();
        m.density = density ? *density : kConcreteAnsDensity;
        if (!(m.density > 0) || !std::isfinite(m.density)) {
            throw InputError("the density of " + RowName(row) + " must be positive (g/cm3)");
        }
        m.name = "concrete-ans";
        m.hostRow = kConcreteAnsRow;
        return m;
    }
    if (!RowHasData(lib, row)) {
        throw InputError("no attenuation data for " + RowName(row) + " (rows 1..92 and 120..154 have them)");
    }
    ShieldMaterial m;
    m.components = {{row, 1.0}};
    const std::optional<double> rho = density ? density : NominalDensity(row);
    if (!rho) throw InputError("no nominal density is known for " + RowName(row) + ": give one");
    if (!(*rho > 0) || !std::isfinite(*rho)) {
        throw InputError("the density of " + RowName(row) + " must be positive (g/cm3)");
    }
    m.density = *rho;
    const GpMaterial* gp = FindGpMaterial(row);
    m.name = row == kConcreteNistRow ? "concrete-nist" : gp ? gp->name : RowName(row);
    return m;
}

// The count limit is checked before expansion and again after, because the standard's concrete
// adds its elements. An element fraction of 0.3 under a concrete share of 0.5 becomes 0.15. The
// fractions are then divided by their sum, so 2 and 3 become 0.4 and 0.6.
ShieldMaterial MixtureOf(const RadphysLibrary& lib, const std::vector<MaterialComponent>& components,
                         double density) {
    if (components.empty()) throw InputError("a mixture needs at least one component");
    if (components.size() > kMaxComponents) throw InputError("a mixture may have at most 99 components");
    if (!(density > 0) || !std::isfinite(density)) throw InputError("the density of a mixture must be positive (g/cm3)");
    // The standard's concrete enters a mixture by its elements.
    std::vector<MaterialComponent> expanded;
    for (const MaterialComponent& c : components) {
        if (c.row != kConcreteAnsRow) {
            expanded.push_back(c);
            continue;
        }
        for (const MaterialComponent& e : ConcreteAnsComposition()) expanded.push_back({e.row, c.massFraction * e.massFraction});
    }
    if (expanded.size() > kMaxComponents) throw InputError("a mixture may have at most 99 components");
    double sum = 0;
    for (const MaterialComponent& c : expanded) {
        if (!RowHasData(lib, c.row)) {
            throw InputError("no attenuation data for " + RowName(c.row) + " (rows 1..92 and 120..154 have them)");
        }
        if (!(c.massFraction >= 0) || !std::isfinite(c.massFraction)) {
            throw InputError("the mass fraction of " + RowName(c.row) + " must be 0 or more");
        }
        sum += c.massFraction;
    }
    if (!(sum > 0)) throw InputError("the mass fractions of a mixture must not all be 0");
    ShieldMaterial m;
    for (const MaterialComponent& c : expanded) m.components.push_back({c.row, c.massFraction / sum});
    m.density = density;
    m.name = "mixture";
    return m;
}

// Dry air is row 122 at kDryAirDensity, built like any other row.
ShieldMaterial DryAir(const RadphysLibrary& lib) {
    constexpr int32_t kDryAirRow = 122;
    return MaterialOfRow(lib, kDryAirRow, kDryAirDensity);
}

// Air kerma is in Gy/h and exposure in R/h. Every other response is in Sv/h.
const char* ResponseUnit(Response r) {
    switch (r) {
        case Response::kAirKerma: return "Gy/h";
        case Response::kExposure: return "R/h";
        default: return "Sv/h";
    }
}

const char* ResponseName(Response r) {
    switch (r) {
        case Response::kH10: return "H*(10) rate";
        case Response::kEffectiveAP: return "effective dose rate (AP)";
        case Response::kEffectivePA: return "effective dose rate (PA)";
        case Response::kEffectiveLLAT: return "effective dose rate (LLAT)";
        case Response::kEffectiveRLAT: return "effective dose rate (RLAT)";
        case Response::kEffectiveROT: return "effective dose rate (ROT)";
        case Response::kEffectiveISO: return "effective dose rate (ISO)";
        case Response::kTissue: return "tissue kerma rate";
        case Response::kAirKerma: return "air kerma rate";
        case Response::kExposure: return "exposure rate";
    }
    return "";
}

void CheckGeometry(const Geometry& g) {
    if (!(g.distanceCm > 0) || !std::isfinite(g.distanceCm)) throw InputError("the distance must be positive");
    double layers = 0;
    for (size_t k = 0; k < g.layers.size(); ++k) {
        const double t = g.layers[k].thicknessCm;
        if (!(t >= 0) || !std::isfinite(t)) {
            throw InputError("the thickness of layer " + std::to_string(k + 1) + " (" + g.layers[k].material.name +
                             ") must not be negative");
        }
        layers += t;
    }
    // Rounding is forgiven up to a relative 1e-12: with a 10 cm distance, layers of up to
    // 10.00000000001 cm fit.
    if (layers > g.distanceCm * (1 + 1e-12)) {
        throw InputError("the layers (" + FormatNumber(layers) + " cm in all) do not fit in the distance of " +
                         FormatNumber(g.distanceCm) + " cm");
    }
}

// None and Material are returned as asked. Auto and Broder become None only when the ray crosses
// nothing, meaning a vacuum with no layer thicker than 0.
BuildupChoice ResolveBuildup(const Geometry& g, std::string& reason) {
    switch (g.buildup.kind) {
        case BuildupChoice::kNone:
            reason = "build-up left out as asked";
            return g.buildup;
        case BuildupChoice::kMaterial:
            reason = "as asked";
            return g.buildup;
        case BuildupChoice::kAuto:
        case BuildupChoice::kBroder:
            break;
    }
    bool anything = !g.vacuum;
    for (const Layer& l : g.layers) anything = anything || l.thicknessCm > 0;
    if (!anything) {
        reason = "nothing between source and detector";
        return {BuildupChoice::kNone, 0};
    }
    reason = g.buildup.kind == BuildupChoice::kBroder
                 ? "each layer adds its own material's growth over the depths where it sits"
                 : "for each line, the material with the largest share of its mean free paths";
    return g.buildup;
}

DoseResult PointKernelDose(const RadphysLibrary& lib, const std::vector<PhotonLine>& lines, const Geometry& g) {
    CheckGeometry(g);
    DoseResult result;
    result.response = g.response;
    const BuildupChoice choice = ResolveBuildup(g, result.buildupReason);
    // The materials on the ray, the medium last, and their lengths.
    std::vector<const ShieldMaterial*> onRay;
    std::vector<double> lengths;
    double layerCm = 0;
    for (const Layer& l : g.layers) {
        layerCm += l.thicknessCm;
        if (l.thicknessCm > 0) {
            onRay.push_back(&l.material);
            lengths.push_back(l.thicknessCm);
        }
    }
    // The max keeps the medium from going negative when the layers use the 1e-12 tolerance.
    const double mediumCm = g.vacuum ? 0.0 : std::max(0.0, g.distanceCm - layerCm);
    if (!g.vacuum && mediumCm > 0) {
        onRay.push_back(&g.medium);
        lengths.push_back(mediumCm);
    }
    ShieldMaterial named;
    const GpMaterial* namedGp = nullptr;
    // The named material serves only to find GP parameters and a name, so its density is given as
    // 1.0.
    if (choice.kind == BuildupChoice::kMaterial) {
        if (choice.row != kConcreteAnsRow && !RowHasData(lib, choice.row)) {
            throw InputError("no attenuation data for " + RowName(choice.row) + " to take build-up factors from");
        }
        named = MaterialOfRow(lib, choice.row, 1.0);
        if (choice.row != kConcreteAnsRow && choice.row != kConcreteNistRow) named.name = RowName(choice.row);
        std::string how;
        namedGp = &GpParametersFor(lib, named, &how);
        // A material matched by equivalence gets that explanation appended to the reason.
        if (how.rfind("equivalent", 0) == 0) result.buildupReason += ": " + how;
    }
    // The fluence per emitted photon at distance r is 1/(4 pi r^2): at r = 100 cm it is 7.96e-6
    // per cm2.
    const double fluencePerPhoton = 1.0 / (4.0 * kPi * g.distanceCm * g.distanceCm);
    std::string broderName = "Broder's rule over ";
    for (size_t k = 0; k < onRay.size(); ++k) broderName += (k ? " then " : "") + onRay[k]->name;

    // First the depths and uncollided rates, and whose factor each line takes.
    std::vector<const GpMaterial*> lineGp;
    std::vector<std::string> lineMaterial;
    for (const PhotonLine& line : lines) {
        LineDose d;
        d.energyEv = line.energyEv;
        d.photonsPerSecond = line.photonsPerSecond;
        double mfp = 0, largest = -1;
        size_t holder = 0;
        bool stopped = false;
        std::vector<RayStretch> stretches;
        // Each stretch adds density times length times mu/rho. The holder is the stretch with the
        // largest part, and on a tie the first one is kept because the comparison is strict.
        for (size_t k = 0; k < onRay.size(); ++k) {
            const std::optional<double> muRho = CoherentFreeAttenuation(lib, *onRay[k], line.energyEv);
            // No coefficient means the energy is below a material's table, so the line counts as
            // absorbed.
            if (!muRho) {
                stopped = true;
                break;
            }
            const double part = onRay[k]->density * lengths[k] * *muRho;
            if (choice.kind == BuildupChoice::kBroder) stretches.push_back({&GpParametersFor(lib, *onRay[k]), part});
            mfp += part;
            if (part > largest) {
                largest = part;
                holder = k;
            }
        }
        const GpMaterial* gp = nullptr;
        std::string name = "none";
        if (stopped) {
            d.absorbed = true;
            // No depth is deep enough to say it; the largest double stands
            // for "stopped" so that every number handed out stays finite.
            d.mfp = std::numeric_limits<double>::max();
            ++result.linesAbsorbed;
        } else {
            // Messages are built only for a failure: this loop runs in the
            // thickness solver's every step.
            if (!std::isfinite(mfp))
                RequireFiniteResult(mfp, "the depth at " + FormatNumber(line.energyEv / 1000.0) + " keV (mfp)");
            d.mfp = mfp;
            // The line is flagged as below the response data but still computed.
            if (BelowResponseData(g.response, line.energyEv)) {
                d.belowResponseData = true;
                ++result.linesBelowResponseData;
            }
            // The uncollided rate is the photons per second times the fluence per photon, times
            // exp(-mfp), times the response per fluence.
            d.uncollided = line.photonsPerSecond * fluencePerPhoton * std::exp(-mfp) *
                           ResponsePerFluence(lib, g.response, line.energyEv);
            // Broder's rule yields the factor here, with no table load. A line past the data is
            // counted as beyond and not as extrapolated.
            if (choice.kind == BuildupChoice::kBroder && !onRay.empty()) {
                bool extrapolated = false, beyond = false;
                d.buildup = BroderBuildup(stretches, line.energyEv, &extrapolated, &beyond);
                d.extrapolatedBuildup = extrapolated && !beyond;
                d.beyondBuildupData = beyond;
                result.linesExtrapolatedBuildup += d.extrapolatedBuildup;
                result.linesBeyondBuildupData += beyond;
                // Below every layer's lowest GP energy no layer adds anything.
                bool anyData = false;
                for (const RayStretch& st : stretches) anyData = anyData || line.energyEv >= st.gp->firstEnergyEv();
                d.belowBuildupData = !anyData;
                result.linesBelowBuildupData += !anyData;
                name = broderName;
            } else if (namedGp) {
                gp = namedGp;
                // Both concretes take the standard's concrete factors; the
                // result names the concrete that was asked for.
                name = choice.row == kConcreteAnsRow || choice.row == kConcreteNistRow ? named.name : namedGp->name;
            } else if (choice.kind == BuildupChoice::kAuto && !onRay.empty()) {
                std::string how;
                gp = &GpParametersFor(lib, *onRay[holder], &how);
                name = onRay[holder]->name;
                if (how.rfind("equivalent", 0) == 0) name += ", " + how;
            }
        }
        // A null entry here (absorbed, Broder or no build-up) gets no table reading below.
        lineGp.push_back(gp);
        lineMaterial.push_back(name);
        result.lines.push_back(d);
    }
    // Then the factors, one build-up table load per material.
    std::vector<const GpMaterial*> loaded;
    // Lines are grouped by GP material, so each table is loaded once and all its readings come
    // right after that load and before the next.
    for (const GpMaterial* gp : lineGp) {
        if (!gp || std::find(loaded.begin(), loaded.end(), gp) != loaded.end()) continue;
        loaded.push_back(gp);
        LoadBuildupTable(lib, *gp);
        for (size_t k = 0; k < lines.size(); ++k) {
            if (lineGp[k] != gp) continue;
            LineDose& d = result.lines[k];
            const BuildupReading b = ReadBuildup(lib, *gp, d.energyEv, d.mfp);
            d.buildup = b.factor;
            d.belowBuildupData = b.belowData;
            d.beyondBuildupData = b.beyondData;
            d.extrapolatedBuildup = b.extrapolated;
            result.linesExtrapolatedBuildup += b.extrapolated && !b.beyondData;
            result.linesBelowBuildupData += b.belowData;
            result.linesBeyondBuildupData += b.beyondData;
        }
    }
    // The materials named in the order of their part of the rate.
    std::vector<std::pair<double, std::string>> byMaterial;
    for (size_t k = 0; k < lines.size(); ++k) {
        LineDose& d = result.lines[k];
        d.buildupMaterial = lineMaterial[k];
        // The total is the uncollided rate times the build-up factor.
        d.total = d.uncollided * d.buildup;
        // The message names whichever of the two rates is not finite, and it is built only when
        // one of them fails.
        if (!std::isfinite(d.uncollided) || !std::isfinite(d.total)) {
            RequireFiniteResult(std::isfinite(d.uncollided) ? d.total : d.uncollided,
                                std::string("the ") + ResponseName(g.response) + " at " +
                                    FormatNumber(d.energyEv / 1000.0) + " keV");
        }
        result.uncollided += d.uncollided;
        result.total += d.total;
        // Totals are summed by build-up material name to rank the materials below.
        auto it = std::find_if(byMaterial.begin(), byMaterial.end(),
                               [&](const auto& p) { return p.second == lineMaterial[k]; });
        if (it == byMaterial.end()) {
            byMaterial.push_back({d.total, lineMaterial[k]});
        } else {
            it->first += d.total;
        }
    }
    // Larger totals come first. The stable sort keeps equal totals in the order they first
    // appeared.
    std::stable_sort(byMaterial.begin(), byMaterial.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    result.buildupMaterial.clear();
    for (const auto& [rate, name] : byMaterial) {
        // "none" is named only when it is the only entry.
        if (name == "none" && byMaterial.size() > 1) continue;
        result.buildupMaterial += (result.buildupMaterial.empty() ? "" : ", ") + name;
    }
    if (result.buildupMaterial.empty()) result.buildupMaterial = "none";
    const GpMaterial* main = nullptr;
    // main ends as the GP of the last line whose material heads the ranking. With no lines,
    // buildupRow is 0.
    for (size_t k = 0; k < lines.size() && !byMaterial.empty(); ++k) {
        if (lineMaterial[k] == byMaterial.front().second) main = lineGp[k];
    }
    result.buildupRow = main ? main->row : 0;
    // The sums are checked separately because they can overflow even when every line is finite.
    if (!std::isfinite(result.total) || !std::isfinite(result.uncollided)) {
        RequireFiniteResult(std::isfinite(result.total) ? result.uncollided : result.total,
                            std::string("the total ") + ResponseName(g.response));
    }
    return result;
}

}  // namespace radphys::host
