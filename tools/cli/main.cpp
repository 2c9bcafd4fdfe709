// radphys: command-line host of libradphys.so.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command.h"

namespace {

// This is a function-local static, so the vector exists on first use. That matters because
// registrations in other files call it during static initialisation, before main.
std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}

// RequireExport throws this type, and main turns it into the missing-library exit code together
// with the library path.
struct MissingExport {
    std::string name;
};

void listCommands(FILE* out) {
    std::fprintf(out,
                 "usage: radphys <command> [arguments]   (radphys <command> --help for details)\n\n"
                 "commands:\n");
    // The registry is kept sorted by name as commands register, so this listing comes out
    // alphabetical.
    for (const Command& c : Commands()) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
    std::fprintf(out,
                 "\nexit codes: 0 success, 1 the library reported an error, 2 bad arguments,\n"
                 "            3 libradphys.so not found (set RADPHYS_LIBRARY to its path)\n");
}

}  // namespace

const std::vector<Command>& Commands() { return registry(); }

// The new command is inserted before the first entry whose name is not smaller, which keeps
// ascending strcmp order. A duplicate name lands before the older entry. Because main keeps the
// last match, the command registered first wins.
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
    if (argc < 2) {
        listCommands(stdout);
        return kExitOk;
    }
    std::string name = argv[1];
    // An empty argv[1] or any unknown word falls through to the registry lookup below.
    if (name == "--help" || name == "-h" || name == "help") {
        listCommands(stdout);
        return kExitOk;
    }
    const Command* command = nullptr;
    for (const Command& c : Commands())
        if (name == c.name) command = &c;
    if (!command) {
        std::fprintf(stderr, "radphys: unknown command '%s'\n\n", name.c_str());
        listCommands(stderr);
        return kExitUsage;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    // Help is answered before the library is loaded, so it works even when libradphys.so cannot be
    // found.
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
        // Only UsageError and MissingExport are caught here. Every other exception leaves main
        // uncaught.
        return command->run(lib, args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "radphys %s: %s\n(see radphys %s --help)\n", command->name,
                     e.what(), command->name);
        return kExitUsage;
    } catch (const MissingExport& e) {
        std::fprintf(stderr, "radphys: %s lacks the export %s\n", lib.path.c_str(), e.name.c_str());
        return kExitNoLibrary;
    }
}
