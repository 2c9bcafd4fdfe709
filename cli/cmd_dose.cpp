// radphys dose: the dose rate of a point source, bare at 1 m (one nuclide, the
// library's dose-rate constant) or through slab shields with build-up (the
// point kernel of the host-support library).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "arguments.h"
#include "buildup_gp.h"
#include "coherent_free_attenuation.h"
#include "command.h"
#include "equilibrium_daughters.h"
#include "dose_constant.h"
#include "finite_results.h"
#include "host_error.h"
#include "inventory_csv.h"
#include "shown_text.h"
#include "material_densities.h"
#include "material_composition.h"
#include "material_resolver.h"
#include "materials.h"
#include "nuclide_names.h"
#include "photon_source.h"
#include "point_kernel.h"
#include "result_units.h"
#include "shield_thickness.h"
#include "source_notes.h"
#include "table_output.h"
#include "units.h"

namespace {

using namespace radphys::host;

// Help for both forms. The form itself is chosen by isShieldedForm, not by the options listed
// here: a NUCLIDE=ACTIVITY or ENERGY=PHOTONS source, or --from, selects the shielded form, and a
// bare nuclide selects the constant form.
const char kHelp[] =
    "usage: radphys dose SOURCE...|--from INVENTORY.csv [--distance D]... [--layer MATERIAL:THICKNESS[:DENSITY]]...\n"
    "                    [--medium air[:DENSITY]|vacuum] [--buildup MATERIAL|broder|none]\n"
    "                    [--response h10|effective-AP|...|tissue|air-kerma|exposure]\n"
    "                    [--no-daughters]\n"
    "                    [--target RATE --solve-layer N] [--hvl MATERIAL[:DENSITY]] [--unit U] [--csv]\n"
    "       radphys dose NUCLIDE [--activity A] [--min-energy E] [--equilibrium] [--unit U] [--csv]\n"
    "\n"
    "Dose rate of a point source at a distance, through slab layers, with the\n"
    "exposure build-up factor of one material (point kernel):\n"
    "  rate = sum over photon lines of S/(4 pi r^2) exp(-mfp) B(E, mfp) R(E)\n"
    "  mfp  = sum of rho t mu/rho over the layers, plus the medium over the rest\n"
    "  mu/rho without coherent scattering, as the build-up factors were made (the\n"
    "  ANSI/ANS-6.4.3 convention); also with --buildup none and in the uncollided\n"
    "  column, so that total = uncollided x B line by line\n"
    "\n"
    "  SOURCE            NUCLIDE=ACTIVITY (Cs-137=1GBq, Co-60=10mCi; Bq, Ci with\n"
    "                    prefixes) or ENERGY=PHOTONS_PER_S (1MeV=3e10); repeatable.\n"
    "                    A nuclide brings its descendants in equilibrium (Cs-137:\n"
    "                    Ba-137m; Ra-226: Rn-222 to Po-214; see docs/shielding.md)\n"
    "  --from FILE       the nuclides of an inventory file (NUCLIDE,AMOUNT[,UNIT]\n"
    "                    per line, as radphys decay --from), with any SOURCE given\n"
    "  --distance D      source to detector (mm, cm, m; bare: cm; default 1m);\n"
    "                    repeatable: one result line per distance\n"
    "  --min-energy E    count only lines strictly above E (default 0: every\n"
    "                    line above 1 keV, X-rays included)\n"
    "  --layer M:T[:RHO] a slab of material M (as for radphys mu: a name, a\n"
    "                    formula such as CaCO3, a mixture water=0.6,concrete=0.4),\n"
    "                    thickness T (bare: cm), density RHO in g/cm3 (default:\n"
    "                    nominal; a formula or mixture needs it);\n"
    "                    repeatable, from the source outwards\n"
    "  --medium M        air (default, 0.001205 g/cm3; air:RHO to change) or vacuum:\n"
    "                    what fills the rest of the distance\n"
    "  --buildup M       build-up factor of material M, or none; default: for\n"
    "                    each line, the material with the largest share of its\n"
    "                    mean free paths (GP data, or by equivalent Z without)\n"
    "  --response R      the quantity (see docs/shielding.md):\n"
    "                    h10 (default): ambient dose equivalent H*(10), Sv/h, ICRP 74;\n"
    "                      what survey meters read and area limits are written in\n"
    "                    effective-AP, -PA, -LLAT, -RLAT, -ROT, -ISO: effective dose,\n"
    "                      Sv/h, ICRP 116, for that irradiation geometry\n"
    "                    tissue: soft-tissue kerma in free air written in Sv/h (the\n"
    "                      weighting of the library's dose-rate constant; 2-8 %\n"
    "                      below H*(10) above 0.6 MeV, 15-40 % below at 60-300 keV;\n"
    "                      not a protection quantity)\n"
    "                    air-kerma (Gy/h) or exposure (R/h)\n"
    "                    Lines below 10 keV add nothing to h10 and effective-*;\n"
    "                    the exposure build-up factor serves every response\n"
    "  --no-daughters    the nuclides' own lines only\n"
    "  --equilibrium     the daughters in equilibrium (the default of this form)\n"
    "  --target RATE     with --solve-layer N: the thickness of layer N that brings\n"
    "                    the rate to RATE (uSv/h, mGy/h, mR/h ...)\n"
    "  --hvl M[:RHO]     half- and tenth-value layers of M for this source: the\n"
    "                    first, the second and the equilibrium (deep) ones with\n"
    "                    build-up, and the first narrow-beam ones\n"
    "  --unit U          unit of the rates: Sv/h with prefixes, mrem/h, rem/h, per\n"
    "                    s, min, h, d or y (h10, effective-*, tissue); Gy/h, mrad/h ...\n"
    "                    (air-kerma);\n"
    "                    R/h, mR/h, uR/h (exposure)\n"
    "  --csv             comma-separated in full precision: a header, one line per\n"
    "                    photon energy, and a last line 'total,...' whose last field\n"
    "                    is the rate with build-up; the rate columns are named\n"
    "                    total_RESPONSE_UNIT (total_h10_Sv/h, total_air-kerma_Gy/h)\n"
    "\n"
    "Single-nuclide form: the dose-rate constant at 1 m, unshielded, in vacuum,\n"
    "of the nuclide's own lines (no daughters: Cs-137 alone is almost nothing),\n"
    "every line counted unless --min-energy cuts (as the source form and\n"
    "Python's dose_rate count them), with the value above 20 keV beside it\n"
    "(softer X-rays seldom get out of a capsule). The source form with\n"
    "--medium vacuum --no-daughters --response tissue gives the same number.\n"
    "The constant is the library's tissue weighting (soft-tissue kerma), not H*(10).\n"
    "  --activity A     activity with unit: Bq, kBq, MBq, GBq, TBq, Ci, mCi, uCi\n"
    "  --min-energy E   count only lines strictly above E (eV, keV, MeV; default\n"
    "                   0: every line; 20keV for what a capsule lets out); the\n"
    "                   source form takes it too\n"
    "  --equilibrium    add the descendants in equilibrium with the nuclide at\n"
    "                   their share of its activity (Cs-137: Ba-137m)\n"
    "  --unit U         unit of the dose rate and the constant: Sv/h with prefixes,\n"
    "                   mrem/h, rem/h, per s, min, h, d or y (default: Sv/h per Bq\n"
    "                   and uSv/h per MBq)\n"
    "  --csv            comma-separated, numbers in full precision\n"
    "\n"
    "examples: radphys dose Cs-137=1GBq --distance 1m --layer lead:5cm\n"
    "          radphys dose Co-60=1GBq --layer concrete:30cm --response air-kerma\n"
    "          radphys dose Cs-137=1GBq --distance 2m --response effective-AP\n"
    "          radphys dose Co-60=1GBq --layer lead:1cm --target 10uSv/h --solve-layer 1\n";

// ---- the single-nuclide form: the library's dose-rate constant ----------------

int runConstant(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    // Each export this form calls is checked before any argument is read, so a library that lacks
    // one fails at once and not halfway through the output.
    RequireExport(reinterpret_cast<const void*>(lib.GETDOSE), "GETDOSE");
    RequireExport(reinterpret_cast<const void*>(lib.GETSV), "GETSV");
    RequireExport(reinterpret_cast<const void*>(lib.GETMCNPWT), "GETMCNPWT");
    RequireExport(reinterpret_cast<const void*>(lib.SETENERGYMIN), "SETENERGYMIN");
    // Only the single-nuclide options are accepted here; shielded options such as --layer end in
    // an unknown-option UsageError in this form.
    Arguments a = ParseArguments(args, {"--activity", "--min-energy", "--unit"}, {"--csv", "--equilibrium"});
    const bool csv = a.has("--csv");
    // The rate in the unit asked for; without --unit the rows keep their
    // customary units (Sv/h per Bq, uSv/h per MBq).
    const std::string* unitText = a.value("--unit");
    // Without --unit, the per-Bq row and the dose rate stay in the base dose-rate unit with a
    // factor of 1.
    const ResultUnit unit = unitText ? ParseResultUnit(*unitText, ResultQuantity::DoseRate, "--unit")
                                     : ResultUnit{ResultBaseUnit(ResultQuantity::DoseRate), 1.0, false, false};
    // Without --unit the per-MBq rows use uSv/h, with perBase 1e6 converting Sv/h to uSv/h. With
    // --unit, all rows share the unit the user named.
    const ResultUnit perMBqUnit = unitText ? unit : ResultUnit{"uSv/h", 1e6, false, false};
    // --csv prints every digit so a program reads the exact double; the table for people uses
    // FormatNumber's default digits.
    auto number = [csv](double v) { return csv ? RoundTripNumber(v) : FormatNumber(v); };
    size_t next = 0;
    NuclideIdentity id = TakeNuclideArgument(a.positional, next);
    // Exactly one nuclide is taken; a second positional, such as a stray activity, is refused and
    // not ignored.
    if (next != a.positional.size()) throw UsageError{"unexpected argument '" + ShownText(a.positional[next]) + "'"};
    // Without --activity the dose rate row is for 1 Bq, which makes it equal to the per-Bq
    // constant.
    double activity = 1.0;
    if (const std::string* v = a.value("--activity")) activity = ParseActivityBq(*v, "--activity");
    if (activity < 0) throw UsageError{"the activity must not be negative"};
    // Every line counts unless a cut is asked for: the library's own
    // default, Python's, and the source form's, so that one question has one
    // answer. The value above 20 keV (what a capsule lets out) stands beside it.
    double cutEv = 0;
    if (const std::string* v = a.value("--min-energy")) {
        cutEv = ParseEnergyEv(*v, "--min-energy");
        // The cut is handed to SETENERGYMIN as an int32_t in eV, so values above 2147483647 eV are
        // refused; any fraction of an eV is truncated by the cast.
        if (cutEv < 0 || cutEv > 2147483647.0) throw UsageError{"the minimum energy must lie between 0 and 2.1 GeV"};
    }

    const std::string name = NuclideName(id.z, id.a, id.i);
    // A negative GETDOSE marks a nuclide the library does not have; this is reported on stderr
    // with the library-error exit code, not as a usage error.
    if (lib.GETDOSE(id.z, id.a, id.i) < 0) {
        std::fprintf(stderr, "radphys dose: %s is not in the data set\n", name.c_str());
        return kExitLibraryError;
    }
    // d carries the constant with the given cut, the constant with all lines, the daughters'
    // contribution and the name of the main daughter; they are used below as perBq, perBqOther and
    // the daughter note.
    const DoseConstant d = DoseRateConstant(lib, id, cutEv);
    // The other figure beside the counted one: above 20 keV when all lines
    // count, all lines when a cut is given.
    const bool otherIsCut = cutEv == 0;
    double perBq = d.withCut;
    double perBqOther = otherIsCut ? DoseRateConstant(lib, id, kDoseConstantCutEv).withCut : d.allLines;
    const double otherCutEv = otherIsCut ? kDoseConstantCutEv : 0.0;
    // The cut is set in the library before GETSV and GETMCNPWT, so the dose rate and the photon
    // count use the same lines as the counted constant.
    lib.SETENERGYMIN(static_cast<int32_t>(cutEv));
    double rate = CheckedExportResult("GETSV", lib.GETSV(id.z, id.a, id.i, activity),
                                      "the dose rate of " + FormatNumber(activity) + " Bq of " + name);
    // The photon count also honours the cut, which is why its row is labelled with the counted
    // range.
    double photons = CheckedExportResult("GETMCNPWT", lib.GETMCNPWT(id.z, id.a, id.i), "the photons of " + name);
    // --equilibrium: the descendants in equilibrium add their lines at their
    // share of the parent's activity, as in the shielded form.
    std::string withDaughters;
    // Each descendant adds its constant, its rate and its photons scaled by its activity ratio.
    // For Cs-137 the one member is Ba-137m, at its branching share of the parent's activity.
    if (a.has("--equilibrium")) {
        const std::vector<EquilibriumMember> members = EquilibriumDescendants(lib, id);
        // The cut is set again after EquilibriumDescendants, so the daughters' counted values are
        // taken under the counted cut whatever that call left set.
        lib.SETENERGYMIN(static_cast<int32_t>(cutEv));
        for (const EquilibriumMember& m : members) {
            perBq += m.activityRatio * lib.GETDOSE(m.id.z, m.id.a, m.id.i);
            rate += CheckedExportResult("GETSV", lib.GETSV(m.id.z, m.id.a, m.id.i, m.activityRatio * activity),
                                        "the dose rate of " + NuclideName(m.id.z, m.id.a, m.id.i));
            photons += m.activityRatio * lib.GETMCNPWT(m.id.z, m.id.a, m.id.i);
            if (!withDaughters.empty()) withDaughters += ' ';
            withDaughters += NuclideName(m.id.z, m.id.a, m.id.i);
        }
        // The daughters' share of the second figure needs the other cut (20 keV when none was
        // given, else 0), so their GETDOSE is called again under it.
        lib.SETENERGYMIN(static_cast<int32_t>(otherCutEv));
        for (const EquilibriumMember& m : members) perBqOther += m.activityRatio * lib.GETDOSE(m.id.z, m.id.a, m.id.i);
    }
    // The cut is set back to 0 before the output, so the library keeps no cut from this command.
    lib.SETENERGYMIN(0);

    // The cut is shown in keV: --min-energy 20keV arrives as 20000 eV and prints as "20 keV".
    const std::string cut = FormatNumber(cutEv / 1000.0) + " keV";
    const std::string counted = cutEv > 0 ? "above " + cut : "all lines";
    const std::string other = otherIsCut ? "above " + FormatNumber(otherCutEv / 1000.0) + " keV" : "all lines";
    // perMBq turns a per-Bq constant in base units into the per-MBq unit. Without --unit it is 1e6
    // × 1e6 = 1e12, so 1e-13 Sv/h per Bq prints as 0.1 uSv/h per MBq.
    const double perMBq = 1e6 * perMBqUnit.perBase;
    TextTable t({"quantity", "value", "unit"});
    t.addRow({"nuclide", name, ""});
    // The daughters row says whether descendants were added, so the constant is not taken for the
    // full rate of a parent whose dose comes from its daughters.
    if (a.has("--equilibrium"))
        t.addRow({"with daughters", withDaughters.empty() ? "none" : withDaughters, "in equilibrium"});
    else
        t.addRow({"daughters", "left out", "own lines only; --equilibrium adds them"});
    t.addRow({"energy cut", cut, cutEv > 0 ? "lines at or below it left out" : "none: every line counts"});
    t.addRow({"geometry", "1 m, vacuum", "unshielded point source, no air"});
    // The constant's weighting is soft-tissue kerma, not a dose quantity a
    // meter reads: say so where the numbers are.
    t.addRow({"quantity", "tissue", "soft-tissue kerma in Sv/h (the library's weighting; not H*(10))"});
    // The first constant row uses the unit named by --unit (or Sv/h), per Bq; the next two use the
    // per-MBq unit for the counted range and for the other range.
    t.addRow({"dose-rate constant", number(perBq * unit.perBase), unit.shown + " at 1 m per Bq (" + counted + ")"});
    t.addRow({"dose-rate constant", number(perBq * perMBq), perMBqUnit.shown + " at 1 m per MBq (" + counted + ")"});
    t.addRow({"dose-rate constant", number(perBqOther * perMBq), perMBqUnit.shown + " at 1 m per MBq (" + other + ")"});
    t.addRow({"activity", number(activity), "Bq"});
    // The rate at the given activity uses unit.perBase, the same factor as the per-Bq row, so with
    // 1 Bq the two numbers match.
    t.addRow({"dose rate", number(rate * unit.perBase), unit.shown + " at 1 m (" + counted + ")"});
    t.addRow({"photons per decay", number(photons), "(" + counted + ")"});
    t.print(stdout, csv);
    // The constant is what the library defines, but it is rarely the number a
    // user is after: say what it leaves out and where the fuller answer is.
    if (!a.has("--equilibrium")) {
        // The daughter note appears only when the daughters' contribution exceeds the parent's own
        // counted constant and a main daughter is named. d.daughters × 1e12 is the same Sv/h per
        // Bq to uSv/h per MBq conversion as perMBq.
        if (d.daughters > perBq && !d.mainDaughter.empty()) {
            std::fprintf(stderr,
                         "note: %s's dose comes from its daughters, which this constant leaves out: %s and any others "
                         "in equilibrium add %s uSv/h per MBq of %s; --equilibrium or 'radphys dose %s=ACTIVITY' "
                         "includes them\n",
                         name.c_str(), d.mainDaughter.c_str(), FormatNumber(d.daughters * 1e12, 4).c_str(),
                         name.c_str(), name.c_str());
        }
        // Without --equilibrium this note always follows the table. It names the source-form
        // options that reproduce the number, and appends the --min-energy option only when a cut
        // was given.
        std::fprintf(stderr,
                     "note: %s's own photon lines (%s), unshielded at 1 m in vacuum; 'radphys dose %s=ACTIVITY "
                     "--medium vacuum --no-daughters%s' gives the same, and without those options adds its "
                     "daughters in equilibrium and the air\n",
                     name.c_str(), counted.c_str(), name.c_str(),
                     cutEv > 0 ? (" --min-energy " + FormatNumber(cutEv / 1000.0) + "keV").c_str() : "");
    }
    return kExitOk;
}

// ---- the shielded form ------------------------------------------------------

std::vector<std::string> splitColon(const std::string& text) {
    // Splits at every ':' and keeps empty parts: "lead:5cm" gives {"lead", "5cm"}, "a::b" gives
    // three parts, and an empty text gives one empty part, so parts[0] always exists.
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(':', from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// A material whose build-up factors a ray takes: one coefficient row.
int32_t buildupRow(const std::string& text) {
    // The lambda is called at once so that a failed resolution is turned into a UsageError
    // prefixed with --buildup, while typed can stay const.
    const ResolvedMaterial typed = [&] {
        try {
            return ResolveMaterial(text);
        } catch (const InputError& e) {
            throw UsageError{"--buildup: " + std::string(e.what())};
        }
    }();
    // Only a material of exactly one component with mass fraction 1.0 is accepted; a mixture or a
    // compound with several components is refused, however dominant its main part.
    if (typed.components.size() != 1 || typed.components[0].massFraction != 1.0)
        throw UsageError{"--buildup: " + typed.description + " is not one material of the tables; name one "
                         "(iron for a steel, lead, concrete), or leave --buildup out and a mixture takes GP "
                         "parameters by its equivalent atomic number"};
    // The result is that component's coefficient row, which the build-up choice carries.
    return typed.components[0].row;
}

std::optional<double> densityOf(const std::vector<std::string>& parts, size_t at, const std::string& what) {
    // A missing density part gives nullopt, leaving the choice of a nominal density to the caller.
    if (parts.size() <= at) return std::nullopt;
    const double rho = ParsePlainNumber(parts[at], what + " density");
    // The !(rho > 0) test refuses zero and negative values, and NaN too.
    if (!(rho > 0)) throw UsageError{what + ": the density must be positive (g/cm3)"};
    return rho;
}

// "lead:5cm", "concrete:30cm:2.35"
Layer parseLayer(const RadphysLibrary& lib, const std::string& text, size_t number, std::string& reading) {
    // The layer number in messages counts from 1 in the order the --layer options were given.
    const std::string what = "--layer " + std::to_string(number);
    const std::vector<std::string> parts = splitColon(text);
    // Two or three parts only: "lead:5cm" or "concrete:30cm:2.35". A fourth colon-separated part
    // is refused and not ignored.
    if (parts.size() < 2 || parts.size() > 3) {
        throw UsageError{what + ": write MATERIAL:THICKNESS or MATERIAL:THICKNESS:DENSITY, as lead:5cm (got '" +
                         text + "')"};
    }
    Layer l;
    // Any material radphys mu reads: a name takes its nominal density when
    // none is given; a formula or a mixture needs one.
    const std::optional<double> density = densityOf(parts, 2, what);
    // Without an explicit density the material is resolved here only to check that it has a
    // nominal density, so a formula or a mixture with no density gets a message naming the form to
    // write. The material actually used comes from ResolveShieldMaterial below.
    if (!density) {
        ResolvedMaterial typed;
        try {
            typed = ResolveMaterial(parts[0]);
        } catch (const InputError& e) {
            throw UsageError{what + ": " + e.what()};
        }
        if (!(typed.nominalDensity > 0))
            throw UsageError{what + ": " + typed.description + " has no nominal density: write " + parts[0] + ":" +
                             parts[1] + ":DENSITY (g/cm3)"};
    }
    const ResolvedShieldMaterial resolved = ResolveShieldMaterial(lib, parts[0], density, what);
    l.material = resolved.material;
    // A formula or a mixture shows how it was read; a name speaks for itself.
    reading = resolved.material.components.size() > 1 || resolved.reading.rfind("formula", 0) == 0
                  ? resolved.reading
                  : "";
    l.thicknessCm = ParseLengthCm(parts[1], what + " thickness");
    // A thickness of zero is allowed, which lets --solve-layer size a layer that starts empty; the
    // !(>= 0) test refuses negatives and NaN.
    if (!(l.thicknessCm >= 0)) throw UsageError{what + ": the thickness must not be negative"};
    return l;
}

// Cs-137=1GBq or 1MeV=3e10
void parseSource(const std::string& text, std::vector<NuclideActivity>& nuclides, std::vector<PhotonLine>& lines) {
    const size_t eq = text.find('=');
    // The text is split at its first '=', which needs text on both sides: "=1GBq", "Cs-137=" and a
    // text with no '=' are refused with the two forms spelled out.
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
        throw UsageError{"source '" + ShownText(text) + "': write NUCLIDE=ACTIVITY (Cs-137=1GBq) or ENERGY=PHOTONS_PER_S (1MeV=3e10)"};
    }
    const std::string left = text.substr(0, eq), right = text.substr(eq + 1);
    // The nuclide reading is tried first. Only a left side that is not a nuclide name is read as
    // an energy, so "1MeV=3e10" is a photon line and "Cs-137=1GBq" is a nuclide.
    if (const std::optional<NuclideIdentity> id = ParseNuclideName(left)) {
        const double bq = ParseActivityBq(right, "activity of " + left);
        // Zero activity is accepted and keeps its nuclide in the list; a negative or NaN activity
        // is refused.
        if (!(bq >= 0)) throw UsageError{"source '" + ShownText(text) + "': the activity must not be negative"};
        nuclides.push_back({*id, bq});
        return;
    }
    double energy = 0;
    try {
        // An energy parse failure is replaced by one message saying the left side is neither a
        // nuclide nor an energy, which covers a misspelled nuclide too.
        energy = ParseEnergyEv(left, "source energy");
    } catch (const InputError&) {
        throw UsageError{"source '" + ShownText(text) + "': '" + ShownText(left) + "' is neither a nuclide (Cs-137) nor an energy (662keV)"};
    }
    const double photons = ParsePlainNumber(right, "photons per second of " + left);
    // The energy must be positive, while a line of zero photons per second is still added.
    if (!(energy > 0)) throw UsageError{"source '" + ShownText(text) + "': the energy must be positive"};
    if (!(photons >= 0)) throw UsageError{"source '" + ShownText(text) + "': photons per second must not be negative"};
    lines.push_back({energy, photons});
}

Response parseResponse(const std::string& text) {
    // An unknown name is refused with the full list of choices from ResponseChoices.
    if (const std::optional<Response> r = ResponseFromName(text)) return *r;
    throw UsageError{"--response: '" + ShownText(text) + "' is not one of " + ResponseChoices()};
}

// The dimension --target is parsed in: air kerma as an absorbed-dose rate, exposure as an exposure
// rate, and every other response as a dose-equivalent rate.
Dimension rateDimension(Response r) {
    switch (r) {
        case Response::kAirKerma: return Dimension::AbsorbedDoseRate;
        case Response::kExposure: return Dimension::ExposureRate;
        default: return Dimension::DoseEquivalentRate;
    }
}

// The result unit of a response's rate, for --unit.
ResultQuantity rateQuantity(Response r) {
    switch (r) {
        case Response::kAirKerma: return ResultQuantity::KermaRate;
        case Response::kExposure: return ResultQuantity::ExposureRate;
        default: return ResultQuantity::DoseRate;
    }
}

// The rate in the unit the user named, or else in one a person reads without
// counting zeros.
std::string readableRate(double value, Response r, const std::optional<ResultUnit>& named) {
    // A unit named with --unit is always used as given, with four significant digits.
    if (named) return FormatNumber(value * named->perBase, 4) + " " + named->shown;
    const char* base = ResponseUnit(r);  // "Sv/h", "Gy/h", "R/h"
    const std::string unit(base);
    // The stem is the part before the slash, "Sv" of "Sv/h", so prefixes attach to it and "/h" is
    // put back.
    const std::string stem = unit.substr(0, unit.find('/'));
    const double a = std::fabs(value);
    struct Prefix {
        double factor;
        const char* name;
    };
    const Prefix prefixes[] = {{1, ""}, {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}};
    // The first prefix whose factor the magnitude reaches wins, and nano takes everything smaller,
    // including zero and NaN. For example, 3.2e-5 Sv/h is below 1 and below 1e-3 but reaches 1e-6,
    // so it prints as 32 uSv/h.
    for (const Prefix& p : prefixes) {
        if (a >= p.factor || p.factor == 1e-9) {
            return FormatNumber(value / p.factor, 4) + " " + p.name + stem + "/h";
        }
    }
    return FormatNumber(value) + " " + unit;
}

// Pulls every "--layer X" / "--layer=X" out of the arguments (the option
// repeats), leaving the rest for the common parser.
std::vector<std::string> takeRepeated(std::vector<std::string>& args, const std::string& option) {
    // Both "--layer X" and "--layer=X" are collected, in the order given, which is the
    // source-outwards order of the layers. The argument after a bare option is always taken as its
    // value, even if it begins with dashes.
    std::vector<std::string> values, rest;
    for (size_t k = 0; k < args.size(); ++k) {
        if (args[k] == option) {
            if (k + 1 >= args.size()) throw UsageError{option + " needs a value"};
            values.push_back(args[++k]);
        } else if (args[k].rfind(option + "=", 0) == 0) {
            values.push_back(args[k].substr(option.size() + 1));
        } else {
            rest.push_back(args[k]);
        }
    }
    // args is replaced by what is left, so ParseArguments never sees the repeated option, which it
    // would refuse as given twice.
    args = rest;
    return values;
}

std::string describeLayer(const Layer& l) {
    return l.material.name + " " + FormatNumber(l.thicknessCm) + " cm at " + FormatNumber(l.material.density) + " g/cm3";
}

// The value layers of a material for this source, each named for what it is.
void printValueLayers(FILE* out, const ValueLayers& v, const ShieldMaterial& m, Response response) {
    // Thicknesses are shown with four significant digits.
    auto cm = [](double x) { return FormatNumber(x, 4); };
    // The closing sentence is chosen by comparing the deep TVL with the first one. A larger deep
    // TVL means the layers grow with depth, so scaling the first TVL comes out too thin; otherwise
    // that scaling errs thick.
    std::fprintf(out,
                 "value layers of %s at %s g/cm3 for this source (%s; a slab in vacuum, build-up of the slab):\n"
                 "  first        HVL %s cm, TVL %s cm   (the slab that halves / tenths the open rate)\n"
                 "  second       HVL %s cm, TVL %s cm   (the next one, behind the first)\n"
                 "  equilibrium  HVL %s cm, TVL %s cm   (deep: once the rate is down to %s)\n"
                 "  narrow beam  HVL %s cm, TVL %s cm   (first, uncollided photons only)\n"
                 "%s\n",
                 m.name.c_str(), FormatNumber(m.density).c_str(), ResponseName(response), cm(v.halfCm).c_str(),
                 cm(v.tenthCm).c_str(), cm(v.secondHalfCm).c_str(), cm(v.secondTenthCm).c_str(),
                 cm(v.deepHalfCm).c_str(), cm(v.deepTenthCm).c_str(), FormatNumber(kDeepTransmission).c_str(),
                 cm(v.narrowHalfCm).c_str(), cm(v.narrowTenthCm).c_str(),
                 v.deepTenthCm > v.tenthCm
                     ? "the value layers grow with depth here (the spectrum hardens): log10 F x TVL1 is too thin "
                       "for a reduction by F, TVL1 + (log10 F - 1) x TVLe errs thick; --target RATE "
                       "--solve-layer N gives the thickness itself"
                     : "the value layers shrink with depth here (build-up grows ever slower): log10 F x TVL1 errs "
                       "thick; --target RATE --solve-layer N gives the thickness itself");
}

int runShielded(const RadphysLibrary& lib, std::vector<std::string> args) {
    // Every export the shielded form may call is checked before parsing, so a library missing one
    // fails before any output.
    for (auto [fn, name] : {std::pair{reinterpret_cast<const void*>(lib.GETPHOTONS), "GETPHOTONS"},
                            {reinterpret_cast<const void*>(lib.GETELEM_ATTEN), "GETELEM_ATTEN"},
                            {reinterpret_cast<const void*>(lib.GETABSORB), "GETABSORB"},
                            {reinterpret_cast<const void*>(lib.GETEXPOSURE), "GETEXPOSURE"},
                            {reinterpret_cast<const void*>(lib.LOAD_BUILDUPT), "LOAD_BUILDUPT"},
                            {reinterpret_cast<const void*>(lib.GETBUILDUP), "GETBUILDUP"},
                            {reinterpret_cast<const void*>(lib.DECAY), "DECAY"},
                            {reinterpret_cast<const void*>(lib.RESETMEM), "RESETMEM"},
                            {reinterpret_cast<const void*>(lib.HALFLIFE), "HALFLIFE"},
                            {reinterpret_cast<const void*>(lib.GETBEQ), "GETBEQ"}}) {
        RequireExport(fn, name);
    }
    // --layer and --distance are taken out before ParseArguments, which refuses a value option
    // given twice, and both of them repeat.
    const std::vector<std::string> layerTexts = takeRepeated(args, "--layer");
    // Several distances are one run each: one result per distance.
    const std::vector<std::string> distanceTexts = takeRepeated(args, "--distance");
    Arguments a = ParseArguments(
        args, {"--from", "--medium", "--buildup", "--response", "--target", "--solve-layer", "--hvl", "--unit",
               "--min-energy"},
        {"--csv", "--no-daughters", "--equilibrium"});
    const bool csv = a.has("--csv");

    std::vector<NuclideActivity> nuclides;
    std::vector<PhotonLine> explicitLines;
    // Rows in Bq keep their typed activity; every other row is converted from its grams by GETBEQ.
    // A row whose activity is not positive and finite is dropped without a message.
    if (const std::string* from = a.value("--from")) {
        // An inventory file: each row's activity (a mass through GETBEQ).
        for (const InventoryRow& r : ReadInventoryCsv(lib, *from)) {
            const double bq = r.typedUnit == "Bq" ? r.typed : lib.GETBEQ(r.id.z, r.id.a, r.id.i, r.grams);
            if (bq > 0 && std::isfinite(bq)) nuclides.push_back({r.id, bq});
        }
    }
    // Positional sources add to whatever the file gave, so a file and extra NUCLIDE=ACTIVITY
    // arguments combine into one source.
    for (const std::string& s : a.positional) parseSource(s, nuclides, explicitLines);
    // Checked only after both the file and the positional sources are read, so a file whose rows
    // were all dropped fails here when no other source is given.
    if (nuclides.empty() && explicitLines.empty()) throw UsageError{"the source emits nothing"};

    Geometry g;
    std::vector<double> distances;
    std::vector<std::string> bareDistances;
    for (const std::string& text : distanceTexts) {
        // A distance without a unit is kept as centimetres and recorded, so that a note can say
        // how it was read.
        const Quantity q = ParseQuantity(text, Dimension::Length, "--distance");
        if (!(q.value > 0)) throw UsageError{"--distance: the distance must be positive, not '" + text + "'"};
        if (q.bare) bareDistances.push_back(text);
        distances.push_back(q.value);
    }
    // Without --distance the single distance is 100 cm, the 1 m the help gives as the default.
    if (distances.empty()) distances.push_back(100.0);
    g.distanceCm = distances.front();
    // layerReadings is parallel to g.layers; parseLayer fills the entry at the same index.
    std::vector<std::string> layerReadings(layerTexts.size());
    for (size_t k = 0; k < layerTexts.size(); ++k)
        g.layers.push_back(parseLayer(lib, layerTexts[k], k + 1, layerReadings[k]));
    g.medium = DryAir(lib);
    if (const std::string* v = a.value("--medium")) {
        const std::vector<std::string> parts = splitColon(*v);
        // Only a bare "vacuum" sets the vacuum flag. Any other text, "vacuum:0.1" included, is
        // resolved as a material with an optional density.
        if (parts[0] == "vacuum" && parts.size() == 1) {
            g.vacuum = true;
        } else if (parts.size() <= 2) {
            g.medium = ResolveShieldMaterial(lib, parts[0], densityOf(parts, 1, "--medium"), "--medium").material;
        } else {
            throw UsageError{"--medium: write air, air:DENSITY, another MATERIAL[:DENSITY], or vacuum"};
        }
    }
    // "auto" and "largest-share" name the same per-line choice; any other text must be a
    // single-row material, checked by buildupRow.
    if (const std::string* v = a.value("--buildup")) {
        if (*v == "none") {
            g.buildup = {BuildupChoice::kNone, 0};
        } else if (*v == "broder") {
            g.buildup = {BuildupChoice::kBroder, 0};
        } else if (*v == "auto" || *v == "largest-share") {
            g.buildup = {BuildupChoice::kAuto, 0};
        } else {
            // A material without GP data of its own takes them by equivalent Z.
            g.buildup = {BuildupChoice::kMaterial, buildupRow(*v)};
        }
    }
    if (const std::string* v = a.value("--response")) g.response = parseResponse(*v);
    std::optional<ResultUnit> rateUnit;
    // The unit is parsed after --response because the units it may name depend on the response,
    // for example Gy/h for air kerma.
    if (const std::string* v = a.value("--unit")) rateUnit = ParseResultUnit(*v, rateQuantity(g.response), "--unit");
    // Daughters in equilibrium are this form's default; --equilibrium says so.
    if (a.has("--equilibrium") && a.has("--no-daughters"))
        throw UsageError{"--equilibrium and --no-daughters contradict each other"};
    const bool daughters = !a.has("--no-daughters");

    const std::string* targetText = a.value("--target");
    const std::string* solveText = a.value("--solve-layer");
    // The two options are accepted only as a pair: one without the other is a usage error.
    if ((targetText == nullptr) != (solveText == nullptr)) {
        throw UsageError{"--target and --solve-layer go together: the rate to reach and the layer to size"};
    }

    // Solving and value layers use the geometry at one distance, so either one with several
    // distances is refused.
    if (distances.size() > 1 && (targetText || a.value("--hvl")))
        throw UsageError{"--target and --hvl go with one --distance (" + std::to_string(distances.size()) + " given)"};
    double cutEv = 0;
    if (const std::string* v = a.value("--min-energy")) {
        cutEv = ParseEnergyEv(*v, "--min-energy");
        // The cut is limited to the int32_t range, as in the constant form, so one --min-energy
        // means the same in both forms.
        if (!(cutEv >= 0) || cutEv > 2147483647.0) throw UsageError{"--min-energy: between 0 and 2.1 GeV"};
    }

    // The source is collected before the cut, so lines from nuclides, their daughters and explicit
    // energies are all filtered together below.
    PhotonSource source = CollectPhotonSource(lib, nuclides, explicitLines, daughters);
    // --min-energy: lines at or below the cut are left out, as the
    // single-nuclide form's cut does.
    int cutLines = 0;
    if (cutEv > 0) {
        std::vector<PhotonLine> kept;
        // Lines strictly above the cut are kept. The void cast lets the counting branch share a
        // type with push_back, so one conditional expression either keeps a line or counts it.
        for (const PhotonLine& l : source.lines) (l.energyEv > cutEv ? kept.push_back(l) : void(++cutLines));
        source.lines = kept;
    }
    // With --csv, notes go to stderr so that stdout holds only the CSV; otherwise everything goes
    // to stdout.
    FILE* notes = csv ? stderr : stdout;

    // What was asked, in words.
    std::string described;
    // Members marked as daughters are labelled as in equilibrium, so the listed source shows what
    // was added beyond the given nuclides.
    for (const SourceMember& m : source.members) {
        described += (described.empty() ? "" : ", ") + NuclideName(m.id.z, m.id.a, m.id.i) + " " +
                     FormatNumber(m.becquerel, 4) + " Bq" + (m.daughter ? " (in equilibrium)" : "");
    }
    for (const PhotonLine& l : explicitLines) {
        described += (described.empty() ? "" : ", ") + FormatNumber(l.energyEv / 1000.0) + " keV " +
                     FormatNumber(l.photonsPerSecond, 4) + " photons/s";
    }
    std::fprintf(notes, "source: %s\n", described.c_str());
    std::fprintf(notes, "counted: %zu photon line(s) %s, %s\n", source.lines.size(),
                 cutEv > 0 ? ("above " + FormatNumber(cutEv / 1000.0) + " keV (--min-energy)").c_str()
                           : "above 1 keV (X-rays included; no energy cut)",
                 nuclides.empty() ? "no nuclides"
                 : daughters     ? "daughters in equilibrium (--no-daughters: the nuclides' own lines only)"
                                 : "the nuclides' own lines only (no daughters)");
    for (const std::string& text : bareDistances)
        std::fprintf(notes, "note: --distance %s has no unit and is read as %s cm\n", text.c_str(), text.c_str());

    // The layer number is 1-based and must name a layer given with --layer.
    if (solveText) {
        const int layer = ParseInteger(*solveText, "--solve-layer");
        if (layer < 1 || static_cast<size_t>(layer) > g.layers.size()) {
            throw UsageError{"--solve-layer: there is no layer " + *solveText + " (" + std::to_string(g.layers.size()) +
                             " given with --layer)"};
        }
        const Quantity target = ParseQuantity(*targetText, rateDimension(g.response), "--target");
        if (!(target.value > 0)) throw UsageError{"--target: the target rate must be positive"};
        Layer& solved = g.layers[static_cast<size_t>(layer - 1)];
        const double t = ThicknessForTarget(lib, source.lines, g, static_cast<size_t>(layer - 1), target.value);
        // The solved thickness is written into the layer, so the dose results below are computed
        // through it. A result of 0 leaves the layer empty, and the rate printed for that case is
        // the rate without it.
        solved.thicknessCm = t;
        if (t == 0) {
            // Nothing to size: say so rather than "0 cm brings the rate to".
            std::fprintf(notes, "target already met: without layer %d (%s) the rate is %s, at or below %s\n", layer,
                         solved.material.name.c_str(),
                         readableRate(PointKernelDose(lib, source.lines, g).total, g.response, rateUnit).c_str(),
                         readableRate(target.value, g.response, rateUnit).c_str());
        } else {
            std::fprintf(notes, "solved: layer %d (%s) %s cm brings the rate to %s\n", layer,
                         solved.material.name.c_str(), FormatNumber(t, 5).c_str(),
                         readableRate(target.value, g.response, rateUnit).c_str());
        }
    }

    // One result per distance; the geometry otherwise as given.
    std::vector<DoseResult> results;
    // g.distanceCm is overwritten for each distance, with the layers and the medium unchanged, and
    // is set back to the first distance afterwards.
    for (double d : distances) {
        g.distanceCm = d;
        results.push_back(PointKernelDose(lib, source.lines, g));
    }
    // The first result supplies the line table for a single distance, the build-up note and the
    // soft-line and response notes, even when several distances were given.
    const DoseResult& r = results.front();
    g.distanceCm = distances.front();

    {
        // A single distance is named in the geometry line; with several, the distances are in the
        // result table instead.
        std::string geometry = distances.size() == 1 ? "distance " + FormatNumber(g.distanceCm) + " cm" : "";
        for (size_t k = 0; k < g.layers.size(); ++k) {
            geometry += std::string(geometry.empty() ? "" : "; ") + "layer " + std::to_string(k + 1) + ": " +
                        describeLayer(g.layers[k]);
            if (!layerReadings[k].empty()) geometry += ", read as " + layerReadings[k];
        }
        double layerCm = 0;
        for (const Layer& l : g.layers) layerCm += l.thicknessCm;
        // With one distance, the medium covers what the layers leave: 100 cm with 5 cm of lead
        // prints "over 95 cm".
        const std::string rest = distances.size() == 1 ? " over " + FormatNumber(g.distanceCm - layerCm) + " cm"
                                                       : " over the rest of each distance";
        geometry += std::string(geometry.empty() ? "" : "; ") +
                    (g.vacuum ? "vacuum" : "medium: " + g.medium.name + " at " + FormatNumber(g.medium.density) +
                                               " g/cm3" + rest);
        std::fprintf(notes, "geometry: %s\n", geometry.c_str());
        std::fprintf(notes, "build-up: %s (%s)\n", r.buildupMaterial.c_str(), r.buildupReason.c_str());
        std::fprintf(notes, "attenuation: %s, in the uncollided and the total rate\n", kAttenuationConvention);
        std::fprintf(notes, "response: %s: %s, %s (exposure build-up factors)\n%s", ResponseKey(g.response),
                     ResponseDescription(g.response), ResponseUnit(g.response), csv ? "" : "\n");
    }

    // Results come in the response's base unit; perBase converts them into the --unit unit for
    // every column.
    const std::string unit = rateUnit ? rateUnit->shown : std::string(ResponseUnit(g.response));
    const double perBase = rateUnit ? rateUnit->perBase : 1.0;
    // CSV is read by programs: every number in full precision.
    auto number = [csv](double v, int digits) { return csv ? RoundTripNumber(v) : FormatNumber(v, digits); };
    // The rate columns name the response and the unit: Sv/h alone would not
    // tell H*(10) from effective dose or tissue kerma.
    const std::string rateColumn = std::string(ResponseKey(g.response)) + "_" + unit;
    if (distances.size() == 1) {
        // The per-line table is printed for a single distance only. A line that the layers stop
        // shows "stopped" in place of its mean free paths.
        TextTable t({"energy_keV", "photons_per_s", "mfp", "buildup", "uncollided_" + rateColumn, "total_" + rateColumn});
        for (const LineDose& d : r.lines) {
            t.addRow({number(d.energyEv / 1000.0, 7), number(d.photonsPerSecond, 5),
                      d.absorbed ? "stopped" : number(d.mfp, 5), number(d.buildup, 5),
                      number(d.uncollided * perBase, 5), number(d.total * perBase, 5)});
        }
        double photons = 0;
        // The total photon count sums the lines kept after the cut, the same lines as the rows
        // above it.
        for (const PhotonLine& l : source.lines) photons += l.photonsPerSecond;
        t.addRow({"total", number(photons, 5), "", "", number(r.uncollided * perBase, 5), number(r.total * perBase, 5)});
        t.print(stdout, csv);
        // The summary sentence is left out of CSV, which must hold only the header, the line rows
        // and the total row.
        if (!csv) {
            std::printf("\n%s: %s with build-up, %s uncollided, at %s cm\n", ResponseName(g.response),
                        readableRate(r.total, g.response, rateUnit).c_str(),
                        readableRate(r.uncollided, g.response, rateUnit).c_str(), FormatNumber(g.distanceCm).c_str());
        }
    } else {
        // One line per distance.
        TextTable t({"distance_cm", "buildup", "uncollided_" + rateColumn, "total_" + rateColumn});
        for (size_t k = 0; k < distances.size(); ++k) {
            t.addRow({number(distances[k], 7), results[k].buildupMaterial, number(results[k].uncollided * perBase, 5),
                      number(results[k].total * perBase, 5)});
        }
        t.print(stdout, csv);
    }
    // Across several distances, each note reports the largest count among the results, so it
    // covers the deepest case.
    int below = 0, beyond = 0, absorbed = 0, extrapolated = 0;
    for (const DoseResult& x : results) {
        below = std::max(below, x.linesBelowBuildupData);
        beyond = std::max(beyond, x.linesBeyondBuildupData);
        extrapolated = std::max(extrapolated, x.linesExtrapolatedBuildup);
        absorbed = std::max(absorbed, x.linesAbsorbed);
    }
    if (source.droppedLines > 0) {
        std::fprintf(notes, "note: %d line(s) at or below 1 keV (%s photons/s) left out: no material lets them through\n",
                     source.droppedLines, FormatNumber(source.droppedPhotonsPerSecond, 4).c_str());
    }
    if (cutLines > 0) {
        std::fprintf(notes, "note: %d line(s) at or below %s keV left out (--min-energy)\n", cutLines,
                     FormatNumber(cutEv / 1000.0).c_str());
    }
    // Soft X-rays count unless cut: say how much of the rate they carry, so
    // that a rate for a capsule that stops them is not read as theirs.
    if (cutEv < kDoseConstantCutEv && r.total > 0) {
        double soft = 0, lowest = 0, highest = 0;
        for (const LineDose& d : r.lines) {
            if (d.energyEv > kDoseConstantCutEv || !(d.total > 1e-4 * r.total)) continue;
            soft += d.total;
            lowest = lowest == 0 ? d.energyEv : std::min(lowest, d.energyEv);
            highest = std::max(highest, d.energyEv);
        }
        if (soft >= 0.01 * r.total) {
            std::fprintf(notes,
                         "note: lines at or below 20 keV (%s to %s keV here) give %s %% of this rate; a "
                         "capsule or container usually stops them: --min-energy 20keV leaves them out\n",
                         FormatNumber(lowest / 1000.0, 3).c_str(), FormatNumber(highest / 1000.0, 3).c_str(),
                         FormatNumber(100.0 * soft / r.total, 2).c_str());
        }
    }
    // The build-up notes come in order of depth: extrapolated beyond 40 mfp, clamped beyond 100
    // mfp, then lines below the build-up data.
    if (extrapolated > 0) {
        std::fprintf(notes,
                     "note: %d line(s) deeper than 40 mfp (the end of the GP fit) use Harima's extrapolation of "
                     "the fit, up to 100 mfp\n",
                     extrapolated);
    }
    if (beyond > 0) {
        std::fprintf(notes,
                     "note: %d line(s) deeper than 100 mfp use the build-up factor at 100 mfp: no published method "
                     "extrapolates further (their uncollided fraction is below 4e-44)\n",
                     beyond);
    }
    if (below > 0) {
        std::fprintf(notes, "note: %d line(s) below the lowest build-up energy of %s use B = 1\n", below,
                     r.buildupMaterial.c_str());
    }
    if (absorbed > 0) {
        std::fprintf(notes, "note: %d line(s) below a layer's first tabulated energy are stopped\n", absorbed);
    }
    if (source.lines.empty()) std::fprintf(notes, "note: the source has no photon lines above 1 keV\n");
    // The photons of lines below the response data are summed for the note, which states how much
    // of the source the response could not weigh.
    double belowResponse = 0;
    for (const LineDose& d : r.lines) belowResponse += d.belowResponseData ? d.photonsPerSecond : 0;
    std::vector<std::string> sourceNotes = SourceNotes(source);
    if (r.linesBelowResponseData > 0)
        sourceNotes.push_back(BelowResponseNote(g.response, r.linesBelowResponseData, belowResponse));
    for (const std::string& n : sourceNotes) std::fprintf(notes, "note: %s\n", n.c_str());

    // The value layers use the source's lines after the cut and the chosen response, for a slab of
    // the named material on its own; the layers and distance given above do not enter them.
    if (const std::string* v = a.value("--hvl")) {
        const std::vector<std::string> parts = splitColon(*v);
        if (parts.size() > 2) throw UsageError{"--hvl: write MATERIAL or MATERIAL:DENSITY"};
        const ShieldMaterial m = ResolveShieldMaterial(lib, parts[0], densityOf(parts, 1, "--hvl"), "--hvl").material;
        printValueLayers(notes, HalfAndTenthValueLayers(lib, source.lines, m, g.response), m, g.response);
    }
    return kExitOk;
}

// Chooses the form. --from in either spelling, or any non-option argument containing '=', means
// the shielded form; all else is the constant form. "Cs-137 --activity 1GBq" is the constant form,
// while "Cs-137=1GBq" is the shielded form.
bool isShieldedForm(const std::vector<std::string>& args) {
    for (const std::string& s : args) {
        if (s == "--from" || s.rfind("--from=", 0) == 0) return true;
        // Arguments beginning with two dashes are skipped, so "--unit=uSv/h" does not select the
        // shielded form; an option's separate value is still examined.
        if (s.rfind("--", 0) == 0) continue;
        if (s.find('=') != std::string::npos) return true;
    }
    return false;
}

// Input mistakes in the shielded form are rethrown as usage errors. Any other std::runtime_error
// is printed under the command's name and exits with kExitLibraryError. The constant form runs
// outside this try, so its exceptions pass up unchanged.
int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    if (!isShieldedForm(args)) return runConstant(lib, args);
    try {
        return runShielded(lib, args);
    } catch (const InputError& e) {
        throw UsageError{e.what()};
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "radphys dose: %s\n", e.what());
        return kExitLibraryError;
    }
}

// The namespace-scope object hands the name "dose", the summary, the help text and run to
// CommandRegistration during static initialisation.
const CommandRegistration registration({"dose", "dose rate of a point source, bare or through shields with build-up",
                                         kHelp, run});

}  // namespace
