// What to say when a typed material is not what it seems: the names nearest
// to an unknown one ("Portland" -> concrete, "leed" -> lead), and the
// element a capitalised two-letter "formula" most likely meant ("PB" is
// phosphorus boride to the formula reader, lead to the person typing it).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace radphys::host {

// Up to `most` known material names (keys, aliases and element names of the
// material tables, and a few everyday names that lead to one of them),
// nearest first; empty when nothing is close.
std::vector<std::string> NearestMaterialNames(const std::string& text, size_t most = 3);

// ", did you mean lead or leaded?": the suggestions as the end of a sentence,
// or "" when there are none.
std::string SuggestionText(const std::string& text);

// When `text` is a run of capitals without digits or brackets that spells
// an element symbol in the wrong case ("PB", "CU", "CO", "SN"), the refusal
// in words: the element it may mean and how to write the compound instead.
std::optional<std::string> CapitalisedSymbolTrap(const std::string& text);

}  // namespace radphys::host
