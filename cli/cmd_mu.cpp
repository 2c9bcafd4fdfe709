// radphys mu: mass attenuation and energy-absorption coefficients of an
// element, compound or mixture.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "arguments.h"
#include "coherent_free_attenuation.h"
#include "command.h"
#include "material_composition.h"
#include "materials.h"
#include "shown_text.h"
#include "status_codes.h"
#include "table_output.h"
#include "units.h"

namespace {

// The help text of `radphys mu`; it is handed to the registration at the end of the file together
// with run.
const char kHelp[] =
    "usage: radphys mu MATERIAL ENERGY... [--csv]\n"
    "       radphys mu --list [--csv]\n"
    "\n"
    "Photon interaction coefficients from the compiled-in NIST tables (Hubbell and\n"
    "Seltzer, 1 keV to 20 MeV), log-log interpolated between NIST's energies:\n"
    "  energy      keV\n"
    "  mu/rho      mass attenuation coefficient, cm^2/g (NIST: with coherent scattering)\n"
    "  mu/rho no coherent   the same without coherent (Rayleigh) scattering, the\n"
    "              ANSI/ANS-6.4.3 convention that goes with its build-up factors:\n"
    "              the depths of dose, model and the thickness solver use it\n"
    "  mu_en/rho   mass energy-absorption coefficient, cm^2/g\n"
    "Multiply by the density (g/cm^3) for the linear coefficient in 1/cm. At an\n"
    "absorption edge's own energy the value just below the edge is given.\n"
    "\n"
    "MATERIAL is an element symbol or name (Pb, lead, Fe, iron), a compound or\n"
    "mixture by its short name (water, air, concrete, concrete_barite, tissue,\n"
    "bone, polyethylene, pmma, lead_glass, ...), or a coefficient row number\n"
    "(1..92 the elements by atomic number, 120..154 the compounds); two ordinary\n"
    "concretes: concrete-ans (ANSI/ANS-6.4.3's, 2.3 g/cm3: plain 'concrete' is\n"
    "this one) and concrete-nist (NIST's 'Concrete, Ordinary', row 132); an engineering\n"
    "material (carbon-steel, stainless-steel, soil); a chemical formula, symbols\n"
    "written with case (H2O, CaCO3, Ca(OH)2, Pb3O4, CuSO4*5H2O; CO is carbon\n"
    "monoxide, Co cobalt), from IUPAC standard atomic weights; or a mixture by\n"
    "mass of any of these (water=0.6,concrete=0.4 or H=0.112,O=0.888). A formula\n"
    "or mixture takes the mass-weighted sum of its elements' coefficients.\n"
    "ENERGY needs a unit: eV, keV, MeV (any case: KeV, kev). Energies outside the\n"
    "tables (1 keV to 20 MeV) are reported and the others still printed (exit 1).\n"
    "\n"
    "  --list   list every material with its row and short name\n"
    "\n"
    "example: radphys mu lead 662keV 1.25MeV\n";

// Turns a negative status from GETELEM_ATTEN or GETELEM_ATTEN_ENG into the end of a sentence that
// begins "<energy> keV for <material>". The code arrives as a double because these exports return
// their errors in place of the coefficient, and any code not listed here falls through to a
// general refusal.
const char* failureText(double code) {
    if (code == -10) return "lies below the material's first tabulated energy (about 1 keV)";
    if (code == -9) return "lies outside the tables (they end at 20 MeV)";
    if (code == radphys::kCoefficientRowUnknown) return "cannot be used: the row holds no data (rows 1..92 and 120..154 do)";
    return "was refused by the library";
}

// Lists the coefficient rows first and the engineering materials after them; the engineering
// materials have no row and show "-". The ANSI concrete entry also shows "-" in place of its row
// number.
int listMaterials(bool csv) {
    TextTable t({"row", "name", "material"});
    for (const MaterialRow& m : MaterialRows())
        t.addRow({m.row == radphys::host::kConcreteAnsRow ? "-" : std::to_string(m.row), m.key, m.description});
    for (const EngineeringMaterial& m : EngineeringMaterials()) t.addRow({"-", m.key, m.description});
    t.print(stdout, csv);
    return kExitOk;
}

int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    Arguments a = ParseArguments(args, {}, {"--csv", "--list"});
    const bool csv = a.has("--csv");
    // --list is handled before RequireExport, so the listing needs no library export. It rejects
    // any material or energy given with it instead of ignoring them.
    if (a.has("--list")) {
        if (!a.positional.empty()) throw UsageError{"--list takes no material or energy"};
        return listMaterials(csv);
    }
    RequireExport(reinterpret_cast<const void*>(lib.GETELEM_ATTEN), "GETELEM_ATTEN");
    RequireExport(reinterpret_cast<const void*>(lib.GETELEM_ATTEN_ENG), "GETELEM_ATTEN_ENG");
    // Position 0 is the material and 1 onward are the energies, so fewer than two positionals
    // means that no energy was given.
    if (a.positional.size() < 2) throw UsageError{"give a material and at least one energy"};
    const ResolvedMaterial material = ResolveMaterial(a.positional[0]);

    // Every energy is read before anything is computed: a typing error stops
    // the command (exit 2); an energy the tables do not cover is reported and
    // the others are still printed (exit 1).
    std::vector<double> energies;
    for (size_t k = 1; k < a.positional.size(); ++k) {
        const double energyEv = ParseEnergyEv(a.positional[k], "energy");
        // The negated test also rejects NaN, which `energyEv <= 0` would let through.
        if (!(energyEv > 0)) throw InputError("energy: must be above 0: '" + ShownText(a.positional[k]) + "'");
        energies.push_back(energyEv);
    }
    TextTable t({"energy (keV)", "mu/rho (cm2/g)", "mu/rho no coherent (cm2/g)", "mu_en/rho (cm2/g)"});
    int result = kExitOk;
    for (const double energyEv : energies) {
        // Mass coefficients add by mass fraction (the mixture rule).
        double mu = 0, muEn = 0, failed = 0;
        int32_t failedRow = 0;
        // Each component's two coefficients are fetched for this energy and weighted by its mass
        // fraction. Example: fractions 0.6 and 0.4 with mu/rho 0.08 and 0.07 give 0.048 + 0.028 =
        // 0.076 cm2/g. The first negative result stops the sum, because a partial sum would
        // understate the material.
        for (const MaterialComponent& c : material.components) {
            const double m = lib.GETELEM_ATTEN(c.row, energyEv), e = lib.GETELEM_ATTEN_ENG(c.row, energyEv);
            if (m < 0 || e < 0) {
                // Only the first failing component is reported; if both exports fail for it, the
                // attenuation code is the one shown.
                failed = m < 0 ? m : e;
                failedRow = c.row;
                break;
            }
            mu += c.massFraction * m;
            muEn += c.massFraction * e;
        }
        // failed stays 0 on success and every failure code is negative. A failed energy is left
        // out of the table, but the loop goes on, so the other energies still print and the exit
        // code becomes kExitLibraryError.
        if (failed < 0) {
            std::fprintf(stderr, "radphys mu: %s keV for %s %s\n", FormatNumber(energyEv / 1000.0, 8).c_str(),
                         DescribeMaterialRow(failedRow).c_str(), failureText(failed));
            result = kExitLibraryError;
            continue;
        }
        // Without coherent scattering: what depths paired with build-up use.
        const double coherent = CoherentPartOf(material.components, material.hostRow, energyEv);
        // The coherent part is subtracted, but the result is floored at half the total, so it
        // never reaches zero or goes negative. Example: mu 0.08 with a coherent part of 0.05 gives
        // max(0.03, 0.04) = 0.04.
        const double muFree = std::max(mu - coherent, 0.5 * mu);
        t.addRow({FormatNumber(energyEv / 1000.0, 8), FormatNumber(mu), FormatNumber(muFree), FormatNumber(muEn)});
    }
    // The two header lines are left out of CSV, so that output is the table alone.
    if (!csv) {
        std::printf("%s\n", material.description.c_str());
        std::printf("mu/rho: NIST, with coherent scattering; no coherent: without it, the ANSI/ANS-6.4.3 convention\n");
    }
    // The table is printed only after every energy is done, so any failure lines on stderr come
    // before it.
    t.print(stdout, csv);
    return result;
}

// A namespace-scope object whose constructor registers "mu" with its summary, help text and run
// when the program starts.
const CommandRegistration registration({"mu", "mass attenuation and energy-absorption coefficients (NIST)", kHelp,
                                         run});

}  // namespace
