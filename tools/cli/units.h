// Quantities with units on the command line ("10y", "662keV", "30cm",
// "1GBq") and readable output of times.
#pragma once

#include <string>

// Each parser accepts a number with an optional unit suffix and returns the
// value in the library's unit; it throws UsageError on anything else.
double ParseTimeSeconds(const std::string& text);    // s, min, h, d, y (Julian year); bare: s
double ParseEnergyEv(const std::string& text);       // eV, keV, MeV; bare: eV
double ParseLengthCm(const std::string& text);       // mm, cm, m; bare: cm
double ParseActivityBq(const std::string& text);     // Bq, kBq, MBq, GBq, TBq, Ci, mCi, uCi; bare: Bq
double ParseMassGrams(const std::string& text);      // ug, mg, g, kg; bare: g
double ParsePlainNumber(const std::string& text, const char* what);
int ParseInteger(const std::string& text, const char* what);

// "5.27 y", "153 s", "30.1 d": the half-life in the largest fitting unit.
std::string ReadableTime(double seconds);

// %g formatting used in every table (6 significant digits unless asked).
std::string FormatNumber(double value, int significantDigits = 6);
