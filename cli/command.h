// Subcommands of the radphys CLI. Each lives in its own cmd_*.cpp file and
// registers itself with a static CommandRegistration.
#pragma once

#include <string>
#include <vector>

#include "host_error.h"
#include "library.h"

// The subcommands use the host-support library's loader, units, names and
// materials throughout.
using namespace radphys::host;

// Exit codes shared by every subcommand.
enum ExitCode : int {
    kExitOk = 0,
    kExitLibraryError = 1,  // the library returned an error code
    kExitUsage = 2,         // bad arguments (unknown nuclide, unit, option)
    kExitNoLibrary = 3,     // libradphys.so could not be loaded or lacks an export
};

struct Command {
    const char* name;
    const char* summary;  // one line for the list of subcommands
    const char* help;     // full --help text: usage, units, example
    int (*run)(const RadphysLibrary& lib, const std::vector<std::string>& args);
};

const std::vector<Command>& Commands();

struct CommandRegistration {
    explicit CommandRegistration(const Command& c);
};

// Throw to stop a subcommand with a message and the usage exit code; the
// host-support library's parsers throw the same type.
using UsageError = radphys::host::InputError;

// Throw when a needed export is missing from the loaded library.
void RequireExport(const void* fn, const char* name);
