// Quantities as people type them: "10y", "1.25 MeV", "30cm", "1GBq",
// "10 µCi", "2.5uSv/h". One parser for every host: the command line calls it
// directly, Python through the C interface.
//
// A quantity is a number, optional spaces, and a unit. Units take the usual
// SI prefixes; the letters may be typed in any case where that is
// unambiguous ("keV", "KeV", "kev" are all kilo-electronvolt), while spellings
// that could mean two units are refused with both named ("mbq": mBq or MBq).
// "µ" (micro sign or Greek mu) and "u" both mean micro. A bare number is read
// in the dimension's base unit, except for energies: there the unit would be
// a guess (eV? keV?), so a bare energy is refused with a suggestion.
#pragma once

#include <string>
#include <vector>

namespace radphys::host {

enum class Dimension {
    Time,              // base s: s, ms, us, ns, min, h, d, wk, y/yr/a (Julian), ky, My, Gyr
    Energy,            // base eV: eV, keV, MeV, GeV (no bare numbers)
    Length,            // base cm: um, mm, cm, m, km, in, ft
    Activity,          // base Bq: mBq .. EBq, pCi .. MCi
    Mass,              // base g: pg, ng, ug, mg, g, kg
    DoseEquivalent,    // base Sv: nSv .. Sv, mrem, rem
    AbsorbedDose,      // base Gy: nGy .. Gy, mrad, rad
    Exposure,          // base R: uR, mR, R
    DoseEquivalentRate,  // base Sv/h: any dose-equivalent unit per s, min, h, d, y
    AbsorbedDoseRate,    // base Gy/h
    ExposureRate,        // base R/h
};

// "s", "eV", "cm", "Bq", "g", "Sv", "Gy", "R", "Sv/h", "Gy/h", "R/h".
const char* BaseUnit(Dimension d);
// "time", "energy", ...: for messages.
const char* DimensionName(Dimension d);

struct Quantity {
    double value = 0;      // in the base unit
    double factor = 1;     // base units per unit typed
    std::string unit;      // the unit as this library writes it ("y", "keV"); the base unit when bare
    bool bare = false;     // no unit was typed
};

// Reads `text` as a quantity of dimension `d`; `what` names the argument for
// messages ("--end", "energy"). Throws InputError with a plain message.
Quantity ParseQuantity(const std::string& text, Dimension d, const std::string& what);

// Reads a unit alone ("y", "keV", "uSv/h"): its factor to the base unit and
// its usual spelling. Throws InputError.
Quantity ParseUnit(const std::string& text, Dimension d, const std::string& what);

// An amount of a nuclide: an activity ("1GBq", "10 mCi"; a bare number is Bq)
// or a mass, always with its unit ("2mg", "1 g"). `isActivity` tells which.
struct Amount {
    double value = 0;  // g or Bq
    bool isActivity = false;
    std::string unit;
    bool bare = false;  // no unit was typed (read as Bq)
};
Amount ParseAmount(const std::string& text, const std::string& what);

// The units accepted for a dimension, in their usual spelling, for help texts.
std::vector<std::string> AcceptedUnits(Dimension d);

// Shorthands in the library's units; throw InputError.
double ParseTimeSeconds(const std::string& text, const std::string& what = "time");
double ParseEnergyEv(const std::string& text, const std::string& what = "energy");
double ParseLengthCm(const std::string& text, const std::string& what = "length");
double ParseActivityBq(const std::string& text, const std::string& what = "activity");
double ParseMassGrams(const std::string& text, const std::string& what = "mass");
double ParsePlainNumber(const std::string& text, const std::string& what);
int ParseInteger(const std::string& text, const std::string& what);

// Replaces what keyboards and word processors put in place of ASCII: the
// micro sign and Greek mu by "u", en and em dashes and the minus sign by "-",
// no-break and thin spaces by " ". Everything else is left alone.
std::string NormaliseTyping(const std::string& text);

// "5.27 y", "153 s", "30.1 d": a time in the largest fitting unit.
std::string ReadableTime(double seconds);

// %g formatting used in every table (6 significant digits unless asked).
std::string FormatNumber(double value, int significantDigits = 6);

}  // namespace radphys::host
