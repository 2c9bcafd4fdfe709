// The hosts' one rule for numbers: every result the command line shows or the
// C interface returns is a finite number in its range, or the call is
// refused with a plain message. Inputs that are not finite are refused where
// they are read (the unit parser already does so for text); results that
// overflow from finite inputs (1e308 Bq at 1 mm, a density of 1e308) are
// refused here, before anyone prints them; and a double export's documented
// failure values (negative codes such as -18, "the result would leave the
// range of doubles") never pass on as numbers.
#pragma once

#include <string>

namespace radphys::host {

// `value` when finite; else InputError "<what> is not a finite number".
double RequireFiniteInput(double value, const std::string& what);

// `value` when finite; else InputError saying that `what` (a result worked
// out from the inputs) leaves the range of numbers, so the inputs must be
// brought into a physical range. An overflow from finite inputs is the
// caller's to fix (a smaller activity, a larger distance), hence InputError.
double RequireFiniteResult(double value, const std::string& what);

// The result of a double export whose results are never negative (half-life,
// Bq, grams, Sv, coefficients): `result` when finite and 0 or more. A
// negative value is one of the export's failure codes: -18 (the result would
// leave the range of doubles) becomes an InputError, any other code a
// LibraryError naming the export, the code and its meaning. `context` says
// what was asked ("GETSV of Co-60, 1e308 Bq").
double CheckedExportResult(const char* exportName, double result, const std::string& context);

// The meaning of a double export's failure code, or "" when unknown.
std::string ExportCodeMeaning(double code);

}  // namespace radphys::host
