// Nuclide names as people write them, and back.
//
// Accepted: "Cs-137", "cs137", "Cs 137", "CO-60", "137Cs", "137-Cs",
// "Tc-99m", "99mTc", "Hf-178m2", "Ir-192n" ("n" the second isomer, as in
// nuclear-structure tables), "n-1" or "neutron" for the free neutron; dashes
// typed by word processors (en dash, minus sign) count as hyphens.
//
// Isomers follow ENDF's numbering: m1 (I = 1) is the first metastable state
// above the ground state that the evaluation lists, m2 (I = 2) the second,
// counted by excitation energy, not by half-life. Other tables name only the
// long-lived isomer "m": the 31 y isomer of Hf-178 is "Hf-178m" there but
// Hf-178m2 here (Hf-178m1 lives 4 s). A bare "m" therefore means the one
// isomer the data set holds; when it holds two, the name is refused with
// both listed (no silent guess).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace radphys::host {

struct RadphysLibrary;

struct NuclideIdentity {
    int32_t z, a, i;
};

// A name as read, before the data set is consulted.
struct NuclideSpelling {
    NuclideIdentity id;      // I = 1 for a bare "m"
    bool bareMetastable;     // "m" without a number: m1 or m2 depending on the data set
};

// Reads a name; nullopt when malformed or the element symbol is unknown.
// Does not check that the nuclide exists.
std::optional<NuclideSpelling> ReadNuclideName(const std::string& text);

// The same, as an identity (a bare "m" read as I = 1).
std::optional<NuclideIdentity> ParseNuclideName(const std::string& text);

// Reads a name and settles a bare "m" with the data set of `lib` (through
// HALFLIFE: the isomer whose half-life the library knows). Throws InputError
// for a malformed name or an ambiguous "m". The nuclide may still be absent
// from the data set; the caller's export says so.
NuclideIdentity ResolveNuclideName(const RadphysLibrary& lib, const std::string& text,
                                   const std::string& what = "nuclide");

// "Ba-137m", "Ir-192m2", "n-1" for the free neutron, "sink" for the fission sink.
std::string NuclideName(int32_t z, int32_t a, int32_t i);

// "ground state", "first metastable state (m1)", "second metastable state (m2)".
std::string IsomericStateText(int32_t i);

// Element symbol for Z = 0..110 ("n" for 0), empty otherwise.
std::string ElementSymbol(int32_t z);

// Atomic number of a symbol (case-insensitive, 1..110), -1 when unknown.
int32_t AtomicNumberOf(const std::string& symbol);

// Reads a nuclide from the positional arguments starting at `first`: either a
// name ("Co-60") or three integers Z A I ("27 60 0"). Advances `first` past
// what it used; throws InputError when neither form fits. A bare "m" is
// settled with the active library (see SetActiveLibrary) when there is one.
NuclideIdentity TakeNuclideArgument(const std::vector<std::string>& positional, size_t& first);

}  // namespace radphys::host
