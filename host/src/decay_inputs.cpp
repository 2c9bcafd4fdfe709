/*
 * Converts user amounts to grams for the decay calculation and turns the library's decay status
 * codes into messages. GramsOfAmount checks that the nuclide is known and that an activity belongs
 * to a radioactive nuclide, then converts Bq to grams through GETMASS. DecayFailureText explains a
 * mass-balance failure caused by a starting mass at or below the table's presence limit.
 * IsDecayFailure decides from the return code and the result table whether a run failed.
 */
#include "decay_inputs.h"

#include <cmath>

#include "host_error.h"
#include "library.h"
#include "status_codes.h"

namespace radphys::host {

double GramsOfAmount(const RadphysLibrary& lib, NuclideIdentity id, const Amount& amount, const std::string& what) {
    // The negated comparison also rejects NaN, and isfinite rejects infinity.
    if (!(amount.value > 0) || !std::isfinite(amount.value))
        throw InputError(what + ": the amount must be above 0");
    const std::string name = NuclideName(id.z, id.a, id.i);
    const double halfLife = lib.HALFLIFE(id.z, id.a, id.i);
    // HALFLIFE gives a negative value for an unknown nuclide and 0 for a stable one.
    if (halfLife < 0) throw LibraryError(name + " is not in the data set");
    // A mass is returned as given, whether or not the nuclide is stable.
    if (!amount.isActivity) return amount.value;
    if (halfLife == 0.0) {
        // A bare amount, written without a unit, is read as Bq, so the message suggests adding a
        // mass unit.
        if (amount.bare)
            throw InputError(what + ": a bare amount is an activity in Bq, and " + name +
                             " is stable; write its mass with a unit (e.g. " + FormatNumber(amount.value) + "g)");
        throw InputError(what + ": " + name + " is stable and has no activity; give its mass");
    }
    const double grams = lib.GETMASS(id.z, id.a, id.i, amount.value);
    // Rejects a zero, negative, NaN or infinite mass from GETMASS.
    if (!(grams > 0) || !std::isfinite(grams))
        throw LibraryError("the mass of " + FormatNumber(amount.value) + " Bq of " + name + " cannot be computed");
    return grams;
}

std::string DecayStatusText(int32_t status) {
    switch (status) {
        case kNuclideNotFound: return "the nuclide is outside the ranges Z 1..110, A 1..270, isomer 0..2";
        case kDecayAmountNotPositive: return "the amount must be above 0, finite, and keep the mixture's total at or below 1e300 g";
        case kDecayPointCountInvalid: return "the number of time points must lie between 1 and 1000";
        case kDecayGridInconsistent: return "the start and end times must be finite with 0 <= start <= end";
        case kDecayGridChanged: return "the time grid or mode differs from the one of the mixture";
        case kMassBalanceFailed:
            return "the mass at the end differs from the mass put in: part of it left the table (an amount at "
                   "or below 1e-25 g, which is never listed; a spontaneous-fission share; a chain member with Z "
                   "of 100 or more; or more than 98 nuclides listed for one parent)";
        case kResultColumnsExhausted: return "the mixture needs more than 300 nuclide columns";
        case kResultOutOfRange: return "a value of the table would leave the range of doubles (amounts near 1e308)";
        case kDecayChainTooLarge: return "the chain needs more than 300 decay paths or 100 generations";
        case kDecayNuclideAbsent: return "the nuclide, or a daughter in its chain, is not in the data set";
        // An unlisted negative code gets a generic message with the code; an unlisted non-negative
        // code gives an empty string.
        default: return status < 0 ? "the decay failed (code " + std::to_string(status) + ")" : "";
    }
}

std::string DecayFailureText(const RadphysLibrary& lib, NuclideIdentity id, double grams, int32_t status) {
    // Only a mass-balance failure with a mass at or below kDecayPresenceGrams gets the detailed
    // text; the negated comparison sends NaN to the generic text.
    if (status != kMassBalanceFailed || !(grams <= kDecayPresenceGrams)) return DecayStatusText(status);
    // Atoms: grams / (A g/mol) * Avogadro's number; A stands for the molar mass.
    const double atoms = grams / id.a * 6.02214076e23;
    std::string text = "the amount is " + FormatNumber(grams, 3) + " g (" + FormatNumber(atoms, 3) +
                       " atoms), at or below the 1e-25 g the decay table lists, so none of it can be carried";
    // GETBEQ is tested before use; the hint is the activity of exactly kDecayPresenceGrams.
    if (lib.GETBEQ && grams > 0) {
        const double bq = lib.GETBEQ(id.z, id.a, id.i, kDecayPresenceGrams);
        if (bq > 0 && std::isfinite(bq)) {
            text += "; give more than 1e-25 g (for " + NuclideName(id.z, id.a, id.i) + ", " + FormatNumber(bq, 3) +
                    " Bq)";
        }
    }
    return text;
}

// Any negative code is a failure; the three listed codes fail only when the table entry at that
// code's index is 0.0, so table must be longer than the largest of those codes.
bool IsDecayFailure(int32_t r, const double* table) {
    if (r < 0) return true;
    return (r == kDecayListFull || r == kDecayChainTooLarge || r == kDecayNuclideAbsent) && table[r] == 0.0;
}

}  // namespace radphys::host
