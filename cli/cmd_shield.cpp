// radphys shield: a slab of one material: its linear attenuation, its
// thickness in mean free paths and the uncollided transmission.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "arguments.h"
#include "coherent_free_attenuation.h"
#include "command.h"
#include "material_composition.h"
#include "finite_results.h"
#include "materials.h"
#include "shown_text.h"
#include "status_codes.h"
#include "table_output.h"
#include "units.h"

namespace {

// The help text of `radphys shield`, handed to the registration at the end of the file.
const char kHelp[] =
    "usage: radphys shield --material M [--density RHO] --thickness T --energy E [--csv]\n"
    "\n"
    "Narrow-beam attenuation of photons of one energy by a slab of one material,\n"
    "from the NIST coefficients (Hubbell and Seltzer, 1 keV to 20 MeV):\n"
    "  mu/rho              mass attenuation coefficient, cm^2/g\n"
    "  linear attenuation  mu = rho * mu/rho, 1/cm\n"
    "  mean free path      1/mu, cm\n"
    "  mean free paths     mu * t, the slab's thickness in mean free paths\n"
    "  transmission        exp(-mu * t), the uncollided fraction (no build-up)\n"
    "  mu/rho no coherent  mu/rho without coherent (Rayleigh) scattering\n"
    "  build-up depth      the thickness in mean free paths of that mu/rho: the\n"
    "                      depth at which to read a GP build-up factor (the\n"
    "                      ANSI/ANS-6.4.3 convention; radphys dose uses it)\n"
    "  mu_en/rho           mass energy-absorption coefficient, cm^2/g\n"
    "\n"
    "  --material M    as for radphys mu: an element, a compound's short name, a\n"
    "                  row number, an engineering material (carbon-steel), a\n"
    "                  formula (H2O, CaCO3) or a mixture by mass\n"
    "                  (water=0.6,concrete=0.4); radphys mu --list shows the names\n"
    "  --density RHO   g/cm^3, positive; default: the material's nominal density\n"
    "                  (needed for a formula or a mixture, which have none)\n"
    "  --thickness T   um, mm, cm, m, in, ft (bare: cm)\n"
    "  --energy E      eV, keV or MeV (a unit is needed: 1250keV, 1.25MeV)\n"
    "\n"
    "example: radphys shield --material concrete --density 2.3 --thickness 30cm --energy 1.25MeV\n";

// LOAD_SHIELD takes fewer than 100 components.
constexpr size_t kMaxShieldComponents = 99;

// Returns a reference into a's storage, which stays valid as long as a does. A missing option
// becomes a usage error that names it.
const std::string& requireValue(const Arguments& a, const char* option) {
    const std::string* value = a.value(option);
    if (!value) throw UsageError{std::string(option) + " is required"};
    return *value;
}

// The same library codes as in `radphys mu`, but worded as a full clause, because here the text
// begins the message.
const char* failureText(double code) {
    if (code == -10) return "the energy lies below the material's first tabulated energy (about 1 keV)";
    if (code == -9) return "the energy lies outside the tables (they end at 20 MeV)";
    if (code == radphys::kCoefficientRowUnknown) return "the material's row holds no data (rows 1..92 and 120..154 do)";
    return "the library could not attenuate";
}

int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    // All four exports are checked before the arguments, since the path through to output needs
    // each of them.
    RequireExport(reinterpret_cast<const void*>(lib.LOAD_SHIELD), "LOAD_SHIELD");
    RequireExport(reinterpret_cast<const void*>(lib.PHOTONATTEN), "PHOTONATTEN");
    RequireExport(reinterpret_cast<const void*>(lib.PHOTONENGABS), "PHOTONENGABS");
    RequireExport(reinterpret_cast<const void*>(lib.GETMFP), "GETMFP");
    Arguments a = ParseArguments(args, {"--material", "--density", "--thickness", "--energy"}, {"--csv"});
    if (!a.positional.empty()) throw UsageError{"unexpected argument '" + ShownText(a.positional[0]) + "'"};

    const ResolvedMaterial material = ResolveMaterial(requireValue(a, "--material"));
    // The nominal density is used unless --density is given. A formula or mixture has no nominal
    // density (it is not above 0), so for those --density is required.
    double density = material.nominalDensity;
    if (const std::string* typed = a.value("--density")) {
        density = ParsePlainNumber(*typed, "--density");
        if (!(density > 0)) throw UsageError{"--density: must be above 0 (g/cm^3)"};
    } else if (!(density > 0)) {
        throw UsageError{"--density is needed: " + material.description + " has no nominal density"};
    }
    // Slot 0 of each array is taken by the density or the thickness, which leaves 99 slots.
    // Rejecting 99 or more components keeps at least one slot at zero after the list: 98
    // components fill slots 1..98 and slot 99 stays 0, which ends the list.
    if (material.components.size() >= kMaxShieldComponents)
        throw UsageError{"--material: " + material.description + " has more than " +
                         std::to_string(kMaxShieldComponents - 1) + " components"};
    const double thickness = ParseLengthCm(requireValue(a, "--thickness"), "--thickness");
    // A thickness of 0 is allowed and gives a transmission of 1. The negated test also rejects
    // NaN.
    if (!(thickness >= 0)) throw UsageError{"--thickness: must not be negative"};
    const double energyEv = ParseEnergyEv(requireValue(a, "--energy"), "--energy");
    if (!(energyEv > 0)) throw UsageError{"--energy: must be above 0"};

    // The components by mass; the list ends at the first row entry <= 0.
    std::array<double, kMaxShieldComponents + 1> composition{};
    // Both arrays are zero-initialized, so every slot after the last component reads 0 and ends
    // the list. Slots 1 onward carry each component's row, as a double, and its mass fraction.
    std::array<double, kMaxShieldComponents + 1> thicknessAndWeights{};
    composition[0] = density;
    thicknessAndWeights[0] = thickness;
    for (size_t k = 0; k < material.components.size(); ++k) {
        composition[k + 1] = static_cast<double>(material.components[k].row);
        thicknessAndWeights[k + 1] = material.components[k].massFraction;
    }
    // LOAD_SHIELD sets up the shield that the next three calls use: those calls take only the
    // energy, so it has to come first.
    const int32_t loaded = lib.LOAD_SHIELD(composition.data(), thicknessAndWeights.data());
    if (loaded < 0) {
        throw LibraryError(loaded == -11 ? "the library refused the shield's density"
                                         : "the library refused the shield's composition");
    }
    // PHOTONATTEN gives the linear coefficient in 1/cm, which is why it is divided by the density
    // for mu/rho below. GETMFP gives the slab's thickness in mean free paths, and PHOTONENGABS
    // gives mu_en/rho directly.
    const double mu = lib.PHOTONATTEN(energyEv);
    const double paths = lib.GETMFP(energyEv);
    const double muEn = lib.PHOTONENGABS(energyEv);
    // Any negative result is a library code. The first one found is reported, and nothing is
    // printed to stdout.
    for (double result : {mu, paths, muEn}) {
        if (result < 0) {
            std::fprintf(stderr, "radphys shield: %s for %s at %s keV\n", failureText(result),
                         material.description.c_str(), FormatNumber(energyEv / 1000.0).c_str());
            return kExitLibraryError;
        }
    }

    TextTable t({"quantity", "value", "unit"});
    t.addRow({"material", material.description, ""});
    t.addRow({"density", FormatNumber(density), a.value("--density") ? "g/cm3" : "g/cm3 (nominal)"});
    t.addRow({"thickness", FormatNumber(thickness), "cm"});
    t.addRow({"energy", FormatNumber(energyEv / 1000.0, 8), "keV"});
    t.addRow({"mu/rho", FormatNumber(mu / density), "cm2/g"});
    t.addRow({"linear attenuation", FormatNumber(mu), "1/cm"});
    // RequireFiniteResult catches the infinite path length that a mu of 0 would give.
    t.addRow({"mean free path", FormatNumber(RequireFiniteResult(1.0 / mu, "the mean free path")), "cm"});
    t.addRow({"mean free paths", FormatNumber(paths), ""});
    // Only the uncollided beam is counted; 4 mean free paths give exp(-4) ≈ 0.0183.
    t.addRow({"transmission", FormatNumber(std::exp(-paths)), ""});
    const double muRho = mu / density;
    // The same floor as in `radphys mu`: the coherent-free coefficient never falls below half of
    // mu/rho.
    const double muFree = std::max(muRho - CoherentPartOf(material.components, material.hostRow, energyEv), 0.5 * muRho);
    t.addRow({"mu/rho no coherent", FormatNumber(muFree), "cm2/g"});
    // The mean free paths are scaled by the ratio of the two mass coefficients. Example: 4 paths
    // with a ratio of 0.9 give a build-up depth of 3.6.
    t.addRow({"build-up depth", FormatNumber(paths * muFree / muRho), "mean free paths"});
    t.addRow({"mu_en/rho", FormatNumber(muEn), "cm2/g"});
    t.print(stdout, a.has("--csv"));
    return kExitOk;
}

const CommandRegistration registration({"shield", "attenuation of a photon beam by a slab of one material", kHelp,
                                         run});

}  // namespace
