// radphys lines: the photon lines of one nuclide above an energy cut-off.
#include <cmath>
#include <cstdio>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "nuclide_names.h"
#include "shown_text.h"
#include "table_output.h"
#include "units.h"

namespace {

// Annihilation photons (m_e c^2) and how far from it a listed line may lie.
constexpr double kAnnihilationEnergyEv = 510998.95;
constexpr double kAnnihilationWindowEv = 1000.0;

const char kHelp[] =
    "usage: radphys lines NUCLIDE [--gamma | --xray] [--min-energy E] [--csv]\n"
    "\n"
    "The discrete photon lines of one nuclide's own decay, from the compiled-in\n"
    "ENDF/B-VIII.1 decay data: gamma rays, then X-rays and the 511 keV\n"
    "annihilation radiation of positron emitters, each group in ascending\n"
    "energy. Lines of daughters are not included (Cs-137's 661.657 keV line\n"
    "belongs to Ba-137m).\n"
    "  type      gamma, X-ray, or annihilation (511 keV)\n"
    "  energy    keV\n"
    "  yield     photons per decay of the nuclide\n"
    "\n"
    "  --gamma         gamma lines only\n"
    "  --xray          X-ray and annihilation lines only\n"
    "  --min-energy E  keep only lines strictly above E (eV, keV, MeV; a unit is needed),\n"
    "                  rounded to a whole eV; default 0\n"
    "\n"
    "NUCLIDE is a name (Co-60, Co60, Tc-99m, Ir-192m2) or Z A I (27 60 0).\n"
    "\n"
    "example: radphys lines Co-60 --min-energy 10keV\n";

// The library's cut-off is a whole number of eV, at least 0.
int32_t CutoffFromOption(const std::string* text) {
    if (!text) return 0;
    const double ev = std::round(ParseEnergyEv(*text, "--min-energy"));
    if (ev < 0 || ev > 2147483647.0) throw UsageError{"--min-energy: must lie between 0 and 2147483647 eV"};
    return static_cast<int32_t>(ev);
}

int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    RequireExport(reinterpret_cast<const void*>(lib.SETENERGYMIN), "SETENERGYMIN");
    RequireExport(reinterpret_cast<const void*>(lib.GETGAMMA), "GETGAMMA");
    RequireExport(reinterpret_cast<const void*>(lib.GETXRAYS), "GETXRAYS");
    RequireExport(reinterpret_cast<const void*>(lib.GETPHOTONS), "GETPHOTONS");
    Arguments a = ParseArguments(args, {"--min-energy"}, {"--gamma", "--xray", "--csv"});
    size_t next = 0;
    NuclideIdentity id = TakeNuclideArgument(a.positional, next);
    if (next != a.positional.size()) throw UsageError{"unexpected argument '" + ShownText(a.positional[next]) + "'"};
    const bool gammaOnly = a.has("--gamma"), xrayOnly = a.has("--xray");
    if (gammaOnly && xrayOnly) throw UsageError{"--gamma and --xray exclude each other"};
    lib.SETENERGYMIN(CutoffFromOption(a.value("--min-energy")));

    // Line lists are indexed from 1; 1000 elements hold any single nuclide.
    std::vector<double> energies(1000), yields(1000);
    const std::string name = NuclideName(id.z, id.a, id.i);
    int32_t gammaCount = 0;
    int32_t count = 0;
    if (xrayOnly) {
        count = lib.GETXRAYS(energies.data(), yields.data(), id.z, id.a, id.i);
    } else {
        gammaCount = lib.GETGAMMA(energies.data(), yields.data(), id.z, id.a, id.i);
        // GETPHOTONS lists the gamma run first, so its first gammaCount lines
        // are the gamma rays.
        count = gammaOnly ? gammaCount : lib.GETPHOTONS(energies.data(), yields.data(), id.z, id.a, id.i);
    }
    if (count < 0) {
        std::fprintf(stderr, "radphys lines: %s (Z %d, A %d, I %d) is not in the data set\n", name.c_str(), id.z,
                     id.a, id.i);
        return kExitLibraryError;
    }

    TextTable t({"type", "energy (keV)", "yield (per decay)"});
    for (int32_t k = 1; k <= count; ++k) {
        const bool xray = xrayOnly || k > gammaCount;
        // The library lists positron annihilation with the X-rays; no atomic
        // X-ray comes near 511 keV (K lines end below 120 keV), so the line
        // there is annihilation radiation and is called so.
        const bool annihilation = xray && std::fabs(energies[k] - kAnnihilationEnergyEv) < kAnnihilationWindowEv;
        t.addRow({annihilation ? "annihilation" : xray ? "X-ray" : "gamma", FormatNumber(energies[k] / 1000.0, 8),
                  FormatNumber(yields[k], 7)});
    }
    t.print(stdout, a.has("--csv"));
    if (count == 0 && !a.has("--csv")) std::printf("(%s has no such lines above the cut-off)\n", name.c_str());
    return kExitOk;
}

const CommandRegistration registration({"lines", "gamma and X-ray lines of a nuclide", kHelp, run});

}  // namespace
