// The separators people type inside names ("lead-glass", "Lead glass",
// "Cs 137", "Tc_99m") and where they may be forgiven.
//
// A name is a name: a separator ('-', '_' or white space; a run of white
// space with at most one '-' or '_') is dropped only where it stands between
// two letters or between a letter and a digit. Between two digits, or before or after the name, it would
// join or sign numbers ("1_2_0" is not 120, "-1" not 1, "8-2" not 82), so
// there it is kept and the name does not match anything.
#pragma once

#include <optional>
#include <string>

namespace radphys::host {

// `text` without its forgivable separators (white space at either end
// trimmed first); nullopt when a separator stands where it cannot be
// forgiven.
std::optional<std::string> WithoutSeparators(const std::string& text);

// True when `text` (white space at either end trimmed) holds no letter: a
// number, however it is signed or split, not a name.
bool HasNoLetter(const std::string& text);

}  // namespace radphys::host
