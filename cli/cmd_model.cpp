// radphys model: the dose rate of volume sources behind shields of real
// shape, at detector points or over a grid, from a YAML model file.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "arguments.h"
#include "coherent_free_attenuation.h"
#include "command.h"
#include "detector_parts.h"
#include "host_error.h"
#include "model_file.h"
#include "model_run_watch.h"
#include "nuclide_names.h"
#include "result_units.h"
#include "source_notes.h"
#include "table_output.h"
#include "units.h"
#include "volume_dose.h"

namespace {

using namespace radphys::host;

const char kHelp[] =
    "usage: radphys model FILE [--csv] [--threads N] [--part K/N] [--limit NAME=N,...]\n"
    "\n"
    "Dose rates of volume sources (point, line, disk, box, cylinder, sphere;\n"
    "filled with a material, they absorb their own photons) behind shields\n"
    "(slab, cylinder-shell, sphere-shell, box) in air or vacuum, at detector\n"
    "points or over a grid: the point kernel with GP build-up integrated over\n"
    "each source to a tolerance (default 0.5 %). FILE is YAML (JSON too):\n"
    "\n"
    "  medium: {material: air, density: 0.00122}   # or: vacuum\n"
    "  buildup: iron          # a material, none, or left out: for each ray and\n"
    "                         # line the material with most mean free paths\n"
    "  response: exposure     # h10 (H*(10), Sv/h, default) | effective-AP, -PA,\n"
    "                         # -LLAT, -RLAT, -ROT, -ISO | tissue | air-kerma | exposure\n"
    "                         # (as for radphys dose --response)\n"
    "  tolerance: 0.005       # relative\n"
    "  sources:\n"
    "    - {shape: cylinder, center: [0, 0, 54], axis: z, radius: 154, length: 108,\n"
    "       material: water, density: 1.0, photons: [[0.4, 3.2e13], [0.8, 5.6e13]]}\n"
    "    - {shape: box, center: [0, 300, 45], dimensions: [60, 60, 90],\n"
    "       material: concrete, nuclides: {Cs-137: 37 GBq}}\n"
    "  shields:\n"
    "    - {shape: slab, axis: x, from: 220, to: 311, material: concrete}\n"
    "    - {shape: cylinder-shell, axis: z, center: [0, 0, 54], inner-radius: 154,\n"
    "       outer-radius: 156.5, length: 110, material: iron}\n"
    "  detectors:\n"
    "    - [311, 0, 54]\n"
    "  # or: detectors: {grid: {x: [-200, 200, 41], y: [-200, 200, 41], z: 100}}\n"
    "  # (grid points inside a source or shield are left out of the map)\n"
    "\n"
    "Lengths in cm (or \"2 m\"), photon energies in MeV (or \"662 keV\") with\n"
    "photons per second for the whole source, activities in Bq (or \"37 GBq\"),\n"
    "densities in g/cm3 (nominal when left out). Nuclides bring their\n"
    "descendants in equilibrium (daughters: false to leave them out), never one\n"
    "that is listed itself. See docs/volume_sources.md.\n"
    "\n"
    "  --csv         a header and one line per detector: x_cm,y_cm,z_cm,\n"
    "                tolerance,uncollided_RESPONSE_UNIT,total_RESPONSE_UNIT (the\n"
    "                last field is the rate with build-up, total_h10_Sv/h),\n"
    "                numbers in full precision\n"
    "  --threads N   threads for the detectors (default: every core)\n"
    "  --part K/N    only the K-th of N equal runs of the detectors, in order\n"
    "                (for a batch array: the CSVs of parts 1..N joined, the\n"
    "                header once, are the whole run's byte for byte; see\n"
    "                radphys merge and docs/distributed.md)\n"
    "  --limit NAME=N[,NAME=N]  raise what a model file may hold: file-size\n"
    "                (16 MB), sources (1000), shields (1000), photon-lines (10000\n"
    "                in all sources), nuclides (1000), detectors (100000 listed),\n"
    "                grid-points (1002001)\n"
    "\n"
    "A long run shows its progress and the time left on a terminal, and says\n"
    "its estimated length when it is over a minute. Ctrl-C or SIGTERM stops it:\n"
    "the detectors finished are written, the output ends with a line saying it\n"
    "was interrupted and how many detectors are missing, and the exit code is\n"
    "130 (SIGINT) or 143 (SIGTERM).\n";

// Scales a fraction to percent: the tolerance 0.005 is formatted as 100 × 0.005 = 0.5, then " %"
// is added.
std::string Percent(double fraction) { return FormatNumber(100 * fraction, 2) + " %"; }

// The output of a stopped run ends with a line that says so (a comment line
// in CSV), and the missing detectors are named on stderr: the rows written
// are the detectors finished, exactly as an uninterrupted run gives them.
int ReportInterrupted(const VolumeModel& m, const VolumeDoseResult& r, int signal, bool csv) {
    // Index k in r.detectors is read as the same detector as m.detectors[k] and
    // m.detectorLabels[k] below.
    std::vector<size_t> missing;
    for (size_t k = 0; k < r.detectors.size(); ++k) {
        if (!r.detectors[k].computed) missing.push_back(k);
    }
    // Any signal other than SIGTERM, including 0, is named SIGINT.
    const char* name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
    // In CSV the line starts with "# " so that it is a comment line; in text it follows a blank
    // line.
    std::printf("%sINTERRUPTED by %s: %zu of %zu detectors computed and written above; %zu missing\n",
                csv ? "# " : "\n", name, r.detectors.size() - missing.size(), r.detectors.size(), missing.size());
    std::string names;
    constexpr size_t kNamed = 10;
    // At most kNamed detectors are named; the rest are only counted, e.g. 25 missing gives ten
    // names, then "and 15 more".
    for (size_t j = 0; j < missing.size() && j < kNamed; ++j) {
        const size_t k = missing[j];
        const Vec3 at = m.detectors[k];
        // Uses the detector's label when the model has one for that index, else its 1-based
        // number.
        names += (j ? "; " : "") + (k < m.detectorLabels.size() ? m.detectorLabels[k] : "detector " + std::to_string(k + 1)) +
                 " at (" + FormatNumber(at.x) + ", " + FormatNumber(at.y) + ", " + FormatNumber(at.z) + ")";
    }
    if (missing.size() > kNamed) names += "; and " + std::to_string(missing.size() - kNamed) + " more";
    std::fprintf(stderr, "radphys model: interrupted by %s; missing: %s\n", name, names.c_str());
    // With signal 0 this is 128 + SIGINT; otherwise 128 plus the signal, giving the 130 or 143
    // that the help text promises.
    return 128 + (signal ? signal : SIGINT);
}

// Every export that the run uses is checked before the arguments or the model file are read.
int runModel(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    for (auto [fn, name] : {std::pair{reinterpret_cast<const void*>(lib.GETPHOTONS), "GETPHOTONS"},
                            {reinterpret_cast<const void*>(lib.GETELEM_ATTEN), "GETELEM_ATTEN"},
                            {reinterpret_cast<const void*>(lib.GETABSORB), "GETABSORB"},
                            {reinterpret_cast<const void*>(lib.GETEXPOSURE), "GETEXPOSURE"},
                            {reinterpret_cast<const void*>(lib.DECAY), "DECAY"},
                            {reinterpret_cast<const void*>(lib.RESETMEM), "RESETMEM"},
                            {reinterpret_cast<const void*>(lib.HALFLIFE), "HALFLIFE"}}) {
        RequireExport(fn, name);
    }
    const Arguments a = ParseArguments(args, {"--threads", "--limit", "--part"}, {"--csv"});
    if (a.positional.size() != 1) throw UsageError{"give one model file (radphys model FILE)"};
    int threads = 0;
    // threads stays 0 when the option is absent and is handed on as 0 to VolumeDose; only the
    // count shown to the watch is resolved below.
    if (const std::string* v = a.value("--threads")) {
        threads = ParseInteger(*v, "--threads");
        if (threads < 1 || threads > 1024) throw UsageError{"--threads: a whole number from 1 to 1024"};
    }
    const bool csv = a.has("--csv");
    ModelLimits limits;
    if (const std::string* v = a.value("--limit")) {
        size_t from = 0;
        // The list is split at commas, one NAME=N per SetModelLimit call:
        // "sources=2000,shields=50" gives "sources=2000" (from 0 up to the comma at 12), then
        // "shields=50" from 13 to the end, where no comma is found and the loop breaks.
        while (from <= v->size()) {
            const size_t comma = v->find(',', from);
            SetModelLimit(limits, v->substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    // The limits apply while the file is read, so they must be set before this call.
    VolumeModel m = ReadModelFile(lib, a.positional[0], limits);
    std::string partNote;
    // KeepPart removes every detector outside the part from m, so the run, the output and the
    // interrupt report below all see only that part.
    if (const std::string* v = a.value("--part")) {
        const auto [part, parts] = ParsePartText(*v);
        const DetectorPart p = PartOf(m.detectors.size(), part, parts);
        KeepPart(m, p);
        // p.begin is 0-based and p.end is exclusive, so the note is 1-based inclusive: begin 14
        // and end 28 of 100 read "detectors 15 to 28 of 100".
        partNote = "part " + std::to_string(part) + "/" + std::to_string(parts) + ": " +
                   (p.begin == p.end ? std::string("no detectors")
                                     : "detectors " + std::to_string(p.begin + 1) + " to " + std::to_string(p.end)) +
                   " of " + std::to_string(p.total) + "\n";
    }
    VolumeDoseResult r;
    int stoppedBy = 0;
    {
        // hardware_concurrency may return 0, so the count is held at least 1.
        const int used = threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        // The watch is told at most as many threads as there are detectors, and never more than
        // 1024: 16 cores and 5 detectors give 5.
        ModelRunWatch watch(m.detectors.size(), std::min<int>(used, static_cast<int>(std::min<size_t>(m.detectors.size(), 1024))));
        RunControl control;
        // The run's stop flag is the one the watch provides, and each finished detector is
        // reported back to the watch, which gives the progress.
        control.stop = watch.stopFlag();
        control.spreadOrder = true;
        control.detectorDone = [&watch](size_t, const DetectorDose&) { watch.detectorDone(); };
        r = VolumeDose(lib, m, threads, control);
        watch.finish();
        // A signal is kept only when the result says the run was interrupted.
        stoppedBy = r.interrupted ? watch.signal() : 0;
    }
    // In CSV mode every note goes to stderr, so stdout holds only the header and the rows that
    // radphys merge joins.
    FILE* notes = csv ? stderr : stdout;
    std::fputs(partNote.c_str(), notes);
    const std::string unit = ResponseUnit(m.response);
    // The response key and its unit name the rate columns, e.g. "h10_Sv/h" in "total_h10_Sv/h".
    const std::string rateColumn = std::string(ResponseKey(m.response)) + "_" + unit;

    if (!csv) {
        // The c_str of the temporary medium text stays valid until printf returns, because the
        // temporary lives to the end of the full expression.
        std::printf("model: %s: %zu source(s), %zu shield(s), %s\n", a.positional[0].c_str(), m.sources.size(),
                    m.shields.size(),
                    m.vacuum ? "vacuum"
                             : ("medium " + m.medium.name + " at " + FormatNumber(m.medium.density) + " g/cm3").c_str());
        for (size_t k = 0; k < m.sources.size(); ++k) {
            const VolumeSource& s = m.sources[k];
            double photons = 0;
            // A source's photons/s is the sum over the lines the run reports for it.
            for (const PhotonLine& l : r.sources[k].lines) photons += l.photonsPerSecond;
            std::string members;
            for (const SourceMember& n : r.sources[k].members) {
                members += (members.empty() ? "" : ", ") + NuclideName(n.id.z, n.id.a, n.id.i) + " " +
                           FormatNumber(n.becquerel, 4) + " Bq" + (n.daughter ? " (in equilibrium)" : "");
            }
            std::printf("%s: %s, %zu line(s), %s photons/s%s%s\n", s.label.c_str(),
                        s.filled ? (s.material.name + " at " + FormatNumber(s.material.density) + " g/cm3").c_str()
                                 : "void",
                        r.sources[k].lines.size(), FormatNumber(photons, 4).c_str(), members.empty() ? "" : "; ",
                        members.c_str());
        }
        for (const ShieldPiece& s : m.shields) {
            std::printf("%s: %s at %s g/cm3\n", s.label.c_str(), s.material.name.c_str(),
                        FormatNumber(s.material.density).c_str());
        }
        // The text describes the build-up rule that was chosen: none, the material asked for, or
        // chosen per ray and line.
        const char* rule = m.buildup.kind == BuildupChoice::kNone
                               ? "none"
                               : (m.buildup.kind == BuildupChoice::kMaterial
                                      ? "as asked"
                                      : "per ray and line, the material with the largest share of the mean free paths");
        std::printf("build-up: %s\n", rule);
        std::printf("attenuation: %s, in the uncollided and the total rate\n", kAttenuationConvention);
        std::printf("response: %s: %s, %s (exposure build-up factors); tolerance %s; %d thread(s)\n\n",
                    ResponseKey(m.response), ResponseDescription(m.response), unit.c_str(),
                    Percent(m.tolerance).c_str(), r.threads);
    }

    // Only detectors that were computed are counted, in both output modes.
    int unconverged = 0;
    if (csv) {
        TextTable t(ModelCsvColumns(m.response));
        for (const DetectorDose& d : r.detectors) {
            // Detectors that an interrupt left uncomputed are skipped, so the rows written are
            // those that finished, in model order.
            if (!d.computed) continue;
            unconverged += !d.converged;
            // CSV is read by programs: every number in full precision.
            t.addRow({RoundTripNumber(d.at.x), RoundTripNumber(d.at.y), RoundTripNumber(d.at.z),
                      RoundTripNumber(d.toleranceReached), RoundTripNumber(d.uncollided), RoundTripNumber(d.total)});
        }
        t.print(stdout, true);
    } else {
        // The text table puts the total first and adds the build-up material, unlike the fixed CSV
        // columns from ModelCsvColumns.
        TextTable t({"x_cm", "y_cm", "z_cm", "total_" + rateColumn, "uncollided_" + rateColumn, "tolerance",
                     "buildup"});
        for (const DetectorDose& d : r.detectors) {
            if (!d.computed) continue;
            unconverged += !d.converged;
            // A detector that did not converge is marked "(!)" after its tolerance.
            t.addRow({FormatNumber(d.at.x), FormatNumber(d.at.y), FormatNumber(d.at.z), FormatNumber(d.total, 5),
                      FormatNumber(d.uncollided, 5), Percent(d.toleranceReached) + (d.converged ? "" : " (!)"),
                      d.buildupMaterial});
        }
        t.print(stdout, false);
    }
    // The warning always goes to stderr, in either mode, after the table.
    if (unconverged > 0) {
        std::fprintf(stderr,
                     "warning: %d detector(s) did not reach the tolerance of %s within %lld rays per source; the "
                     "tolerance column gives the change between the last two refinements\n",
                     unconverged, Percent(m.tolerance).c_str(), m.rayBudget);
    }
    // Counted while the model was read; the points are not in the table at all.
    if (m.gridPointsLeftOut > 0) {
        std::fprintf(notes, "note: %zu grid point(s) inside a source or a shield left out\n", m.gridPointsLeftOut);
    }
    for (size_t k = 0; k < r.sources.size(); ++k) {
        // Lines at or below 1 keV that the run dropped are reported per source.
        if (r.sources[k].droppedLines > 0) {
            std::fprintf(notes, "note: %s: %d line(s) at or below 1 keV left out\n", m.sources[k].label.c_str(),
                         r.sources[k].droppedLines);
        }
    }
    for (const std::string& n : VolumeModelNotes(m, r)) std::fprintf(notes, "note: %s\n", n.c_str());
    // The interrupt report comes after every note and replaces kExitOk with the signal-based exit
    // code.
    if (r.interrupted) return ReportInterrupted(m, r, stoppedBy, csv);
    return kExitOk;
}

// InputError is passed up unchanged; any other runtime_error is printed under the command's name
// and becomes the library-error exit code.
int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    try {
        return runModel(lib, args);
    } catch (const InputError& e) {
        throw;
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "radphys model: %s\n", e.what());
        return kExitLibraryError;
    }
}

// Ties the command name, its summary, the help text and run together.
const CommandRegistration registration({"model", "dose rates of volume sources behind shaped shields (YAML model)",
                                         kHelp, run});

}  // namespace
