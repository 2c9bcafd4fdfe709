// Units of results, as people ask for them: an activity in Bq, Ci (with
// prefixes) or dpm, a mass in g (with prefixes), mol or atoms, a heat in W
// (with prefixes), a dose rate in Sv/h, Sv/s, rem/h ... (with prefixes), an
// air-kerma rate in Gy/h, rad/h ..., an exposure rate in R/h, mR/h ..., and
// numbers written for programs in full precision.
//
// Amounts a person types are read by units.h; this file turns a result from
// the library's unit into the one asked for. mol and atoms depend on the
// nuclide (its atomic mass), so a unit here is applied per nuclide.
#pragma once

#include <string>

#include "nuclide_names.h"

namespace radphys::host {

// What a result measures, in the library's unit.
enum class ResultQuantity {
    Activity,  // Bq
    Mass,      // g
    DoseRate,  // Sv/h
    KermaRate,     // Gy/h: air kerma (an absorbed dose) rate
    ExposureRate,  // R/h
    Toxicity,  // Sv
    Heat,      // W
    Decays,    // a number of decays
};

// A unit asked for: how to turn a value of the quantity's base unit into it.
struct ResultUnit {
    std::string shown;       // as written in headings: "GBq", "mCi", "mol", "kW"
    double perBase = 1;      // value in this unit = value in the base unit x perBase
    bool perAtomicMass = false;  // mol or atoms: divide by the nuclide's grams per atom (x N_A for mol)
    bool molar = false;
};

// The unit of `text` for quantity `q`; throws InputError naming `what` and
// the units that are accepted.
ResultUnit ParseResultUnit(const std::string& text, ResultQuantity q, const std::string& what);

// The base unit's spelling: "Bq", "g", "Sv/h", "Gy/h", "R/h", "Sv", "W", "decays".
const char* ResultBaseUnit(ResultQuantity q);

// A value of quantity `q` (in its base unit) of nuclide `id` in `unit`.
// Throws LibraryError for mol or atoms of a nuclide without an atomic mass.
double ConvertResult(double value, const ResultUnit& unit, NuclideIdentity id);

// The shortest text that reads back to the same double ("0.1", "3.15576e+07",
// "1e-300"); "nan", "inf", "-inf" for the non-finite.
std::string RoundTripNumber(double value);

}  // namespace radphys::host
