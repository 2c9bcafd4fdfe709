// A small option parser shared by the subcommands: positional arguments,
// options that take a value (--end 10y or --end=10y) and plain flags.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;

    bool has(const std::string& option) const { return flags.count(option) || values.count(option); }
    const std::string* value(const std::string& option) const {
        auto it = values.find(option);
        return it == values.end() ? nullptr : &it->second;
    }
};

// Throws UsageError on an unknown option, a missing value, or an option with
// a value given twice (a command that takes several collects them itself
// first). Negative numbers ("-5") are positional, not options.
Arguments ParseArguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                         const std::set<std::string>& flagOptions);
