// Nuclide names as people write them: "Co-60", "Co60", "co-60", "Tc-99m",
// "Ir-192m2", and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct NuclideIdentity {
    int32_t z, a, i;
};

// Parses a name such as "Cs-137" or "Ir-192m2"; nullopt when malformed or the
// element symbol is unknown. Does not check that the nuclide exists.
std::optional<NuclideIdentity> ParseNuclideName(const std::string& text);

// "Ba-137m", "Ir-192m2", "n-1" for the free neutron, "sink" for the fission sink.
std::string NuclideName(int32_t z, int32_t a, int32_t i);

// Element symbol for Z = 0..110 ("n" for 0), empty otherwise.
std::string ElementSymbol(int32_t z);

// Atomic number of a symbol (case-insensitive), -1 when unknown.
int32_t AtomicNumberOf(const std::string& symbol);

// Reads a nuclide from the positional arguments starting at `first`: either a
// name ("Co-60") or three integers Z A I ("27 60 0"). Advances `first` past
// what it used; throws UsageError when neither form fits.
NuclideIdentity TakeNuclideArgument(const std::vector<std::string>& positional, size_t& first);
