// radphys: command-line host of libradphys.so.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "radphys.h"

namespace {

std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}

struct MissingExport {
    std::string name;
};

void listCommands(FILE* out) {
    std::fprintf(out,
                 "usage: radphys <command> [arguments]   (radphys <command> --help for details)\n"
                 "       radphys --version\n\n"
                 "commands:\n");
    for (const Command& c : Commands()) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
    std::fprintf(out,
                 "\nexit codes: 0 success, 1 the library reported an error (or the output could not\n"
                 "            be written), 2 bad arguments, 3 libradphys.so not found (set\n"
                 "            RADPHYS_LIBRARY to its path), 130/143 a model run stopped by\n"
                 "            SIGINT/SIGTERM (the detectors finished are written)\n");
}

int printVersion() {
    std::printf("radphys %s\n", RADPHYS_VERSION_STRING);
    RadphysLibrary lib;
    std::string error;
    if (!LoadRadphys(lib, error) || !lib.GETVERSION) {
        std::printf("library: not found (%s)\n", error.c_str());
        return kExitNoLibrary;
    }
    std::printf("library: %s, version %d\n", lib.path.c_str(), lib.GETVERSION());
    return kExitOk;
}

// Output goes through stdio's buffer: a full disk or a closed pipe shows only
// when it is flushed, so the exit code is decided after the flush. SIGPIPE is
// ignored (see main), so a reader that went away (`| head -1`) shows here as
// EPIPE: exit 1 with one line on stderr, as for a full disk.
int finish(int code) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        std::fprintf(stderr, "radphys: cannot write the output: %s\n",
                     error == EPIPE ? "the reader of the pipe has gone (broken pipe)" : std::strerror(error));
        return code == kExitOk ? kExitLibraryError : code;
    }
    return code;
}

int run(int argc, char** argv) {
    if (argc < 2) {
        listCommands(stderr);
        return kExitUsage;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        listCommands(stdout);
        return kExitOk;
    }
    if (name == "--version" || name == "-V" || name == "version") return printVersion();
    const Command* command = nullptr;
    for (const Command& c : Commands())
        if (name == c.name) command = &c;
    if (!command) {
        std::fprintf(stderr, "radphys: unknown command '%s'\n\n", name.c_str());
        listCommands(stderr);
        return kExitUsage;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(command->help, stdout);
            return kExitOk;
        }
    }
    RadphysLibrary lib;
    std::string error;
    if (!LoadRadphys(lib, error)) {
        std::fprintf(stderr, "radphys: cannot load libradphys.so: %s\n", error.c_str());
        return kExitNoLibrary;
    }
    SetActiveLibrary(&lib);
    try {
        return command->run(lib, args);
    } catch (const InputError& e) {
        std::fprintf(stderr, "radphys %s: %s\n(see radphys %s --help)\n", command->name, e.what(), command->name);
        return kExitUsage;
    } catch (const LibraryError& e) {
        std::fprintf(stderr, "radphys %s: %s\n", command->name, e.what());
        return kExitLibraryError;
    } catch (const MissingExport& e) {
        std::fprintf(stderr, "radphys: %s lacks the export %s\n", lib.path.c_str(), e.name.c_str());
        return kExitNoLibrary;
    }
}

}  // namespace

const std::vector<Command>& Commands() { return registry(); }

CommandRegistration::CommandRegistration(const Command& c) {
    auto& r = registry();
    auto at = r.begin();
    while (at != r.end() && std::strcmp(at->name, c.name) < 0) ++at;
    r.insert(at, c);
}

void RequireExport(const void* fn, const char* name) {
    if (!fn) throw MissingExport{name};
}

int main(int argc, char** argv) {
    // A write to a closed pipe fails with EPIPE instead of killing the
    // process without a word (exit 141): finish() reports it as exit 1.
    std::signal(SIGPIPE, SIG_IGN);
    return finish(run(argc, argv));
}
