// radphys merge: the CSVs of the parts of a model run (radphys model --part
// K/N --csv) joined into the CSV of the whole run.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "detector_parts.h"
#include "model_file.h"

namespace {

// Passed with run to the registration at the end of the file as the command's help text.
const char kHelp[] =
    "usage: radphys merge MODEL PART.csv... [--output FILE]\n"
    "\n"
    "Joins the CSVs that `radphys model MODEL --part K/N --csv` wrote for\n"
    "K = 1..N into the CSV of the whole run (byte for byte what `radphys model\n"
    "MODEL --csv` writes): the header once, then the detectors in the model's\n"
    "order. The parts may be given in any order (a shell's part-*.csv puts\n"
    "part-10 before part-2); N is the number of parts given. Each part is\n"
    "checked against the model: it must hold exactly the detectors of one part,\n"
    "whole, under the run's header. A part missing, given twice, cut short (a\n"
    "job that died), or of another model or split is refused, naming the file,\n"
    "and nothing is written.\n"
    "\n"
    "  --output FILE  write the joined CSV to FILE (default: standard output)\n"
    "\n"
    "example (a Slurm array of 7 tasks, then the join):\n"
    "  radphys model map.yaml --csv --part $SLURM_ARRAY_TASK_ID/7 > part-$SLURM_ARRAY_TASK_ID.csv\n"
    "  radphys merge map.yaml part-*.csv --output map.csv\n";

// Opened in binary mode so the bytes reach the merge untranslated; an unreadable path is reported
// as a usage error that names it.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError{path + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    const Arguments a = ParseArguments(args, {"--output"}, {});
    // At least the model and one part are needed.
    if (a.positional.size() < 2) throw UsageError{"give the model file and the parts' CSVs (radphys merge MODEL PART.csv...)"};
    const VolumeModel m = ReadModelFile(lib, a.positional[0]);
    std::vector<std::pair<std::string, std::string>> parts;
    // Each part is kept with its path so that a refusal can name the file, and every part is read
    // before any merging starts.
    for (size_t k = 1; k < a.positional.size(); ++k) parts.emplace_back(a.positional[k], ReadWhole(a.positional[k]));
    // The whole output is built here, before any file is opened, so a part that is refused leaves
    // nothing written.
    const std::string joined = MergeModelParts(m, parts);
    if (const std::string* path = a.value("--output")) {
        // The output is opened only after the merge has succeeded, and is truncated.
        std::ofstream out(*path, std::ios::binary | std::ios::trunc);
        // The write and the flush are both checked, so a full disk is reported rather than leaving
        // a partial file unnoticed.
        if (!out || !out.write(joined.data(), static_cast<std::streamsize>(joined.size())) || !out.flush()) {
            throw UsageError{*path + ": cannot be written"};
        }
    } else if (std::fwrite(joined.data(), 1, joined.size(), stdout) != joined.size()) {
        std::fprintf(stderr, "radphys merge: standard output could not be written\n");
        return kExitLibraryError;
    }
    return kExitOk;
}

const CommandRegistration registration({"merge", "join the CSVs of a model run's parts (model --part K/N)", kHelp, run});

}  // namespace
