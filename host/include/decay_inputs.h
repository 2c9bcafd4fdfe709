// What both hosts need around DECAY: turning an amount a person gives (a
// mass or an activity) into the grams DECAY takes, and DECAY's statuses in
// plain language.
#pragma once

#include <cstdint>
#include <string>

#include "nuclide_names.h"
#include "units.h"

namespace radphys::host {

struct RadphysLibrary;

// The grams of `amount` of the nuclide: a mass as it stands, an activity
// through GETMASS. Throws InputError when the amount is not positive and
// finite, or is an activity of a stable nuclide; LibraryError when the
// nuclide is not in the data set. `what` names the argument.
double GramsOfAmount(const RadphysLibrary& lib, NuclideIdentity id, const Amount& amount, const std::string& what);

// The meaning of a DECAY result that is a failure (negative) or one of its
// positive statuses (12, 93, 98), in plain language; "" for anything else.
std::string DecayStatusText(int32_t status);

// The smallest amount the decay table lists (g): a nuclide at or below it at
// every time point is never listed, and a parent given no more than this
// fails the mass balance (status -8).
inline constexpr double kDecayPresenceGrams = 1e-25;

// DECAY's failure for one parent of `grams`, in words that name the cause
// where the amount shows it: a status -8 for a parent at or below the
// presence threshold says so (in grams and atoms) and what amount to give,
// rather than blaming a long chain. Otherwise DecayStatusText.
std::string DecayFailureText(const RadphysLibrary& lib, NuclideIdentity id, double grams, int32_t status);

// True when DECAY's result `r` is a status rather than a column count: any
// negative result, and 12, 93 or 98 when the table's row 0 holds no code in
// column r (a successful call writes a code there).
bool IsDecayFailure(int32_t r, const double* table);

}  // namespace radphys::host
