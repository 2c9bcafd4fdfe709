/*
 * Turns non-finite values and the negative codes returned by the library's double exports into
 * exceptions. An input error means the caller can change the inputs; a library error covers
 * everything else. Finite, non-negative results pass through unchanged.
 */
#include "finite_results.h"

#include <cmath>

#include "host_error.h"
#include "units.h"

namespace radphys::host {

namespace {

// The codes the double exports share (include/radphys.h lists them per
// export): the same number means the same failure wherever it appears.
constexpr double kOutOfRangeCode = -18.0;

}  // namespace

// Returns the value unchanged so that a call can wrap an argument in place.
double RequireFiniteInput(double value, const std::string& what) {
    if (!std::isfinite(value)) throw InputError(what + " is not a finite number (got " + FormatNumber(value) + ")");
    return value;
}

// Used for values computed here that overflowed. The message points at the inputs.
double RequireFiniteResult(double value, const std::string& what) {
    if (!std::isfinite(value)) {
        throw InputError(what + " leaves the range of numbers (beyond 1.8e308): "
                                "bring the inputs into a physical range");
    }
    return value;
}

// An unknown code gives an empty string, which CheckedExportResult replaces with a general
// refusal.
std::string ExportCodeMeaning(double code) {
    if (code == -2.0) return "the nuclide or coefficient row is out of range or not in the data set";
    if (code == -7.0) return "a negative intermediate result";
    if (code == -9.0) return "the energy is not positive or lies above 20 MeV";
    if (code == -10.0) return "the energy lies below the table's first point";
    if (code == -11.0 || code == -13.0) return "no shield or build-up table is loaded";
    if (code == -14.0) return "the build-up factor cannot be interpolated";
    if (code == kOutOfRangeCode) return "the result would leave the range of doubles";
    return "";
}

// Codes are checked in this order: overflow (-18) is an input error, then NaN or infinity is a
// library error, then any other negative is a library error with its meaning. A non-empty context
// replaces the export name at the start of the message. For example, -9 gives "where: the energy
// is not positive or lies above 20 MeV (name code -9)".
double CheckedExportResult(const char* exportName, double result, const std::string& context) {
    if (std::isfinite(result) && result >= 0) return result;
    const std::string where = context.empty() ? std::string(exportName) : context;
    if (result == kOutOfRangeCode) {
        throw InputError(where + ": the result would leave the range of numbers (beyond 1.8e308): "
                                 "bring the inputs into a physical range");
    }
    if (!std::isfinite(result)) {
        throw LibraryError(where + ": " + exportName + " returned " + FormatNumber(result) +
                           ", which is no result");
    }
    const std::string meaning = ExportCodeMeaning(result);
    throw LibraryError(where + ": " + (meaning.empty() ? "the library refused" : meaning) + " (" + exportName +
                       " code " + FormatNumber(result) + ")");
}

}  // namespace radphys::host
