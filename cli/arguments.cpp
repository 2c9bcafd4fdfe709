/*
 * Reads the argument list once, from left to right. Anything that does not begin with two dashes
 * followed by at least one more character is positional, so "-5" and a bare "--" are kept as
 * arguments. An option is split at its first '=' into a name and an inline value. A value option
 * takes that inline value or else the next argument. A flag is accepted only without '='.
 */
#include "arguments.h"

#include <cctype>

#include "command.h"

Arguments ParseArguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                         const std::set<std::string>& flagOptions) {
    Arguments out;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // The size test needs more than two characters, so "--" on its own fails it and stays
        // positional.
        bool looksLikeOption = a.size() > 2 && a[0] == '-' && a[1] == '-';
        if (!looksLikeOption) {
            out.positional.push_back(a);
            continue;
        }
        std::string name = a, value;
        bool inlineValue = false;
        if (size_t eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        if (valueOptions.count(name)) {
            if (!inlineValue) {
                if (k + 1 >= args.size()) throw UsageError{"option " + name + " needs a value"};
                value = args[++k];
            }
            // A repeated option would keep only its last value in silence.
            if (const auto given = out.values.find(name); given != out.values.end())
                throw UsageError{name + " is given twice ('" + given->second + "' and '" + value +
                                 "'): give it once"};
            out.values[name] = value;
        } else if (flagOptions.count(name) && !inlineValue) {
            out.flags.insert(name);
        } else {
            throw UsageError{"unknown option " + a};
        }
    }
    return out;
}
