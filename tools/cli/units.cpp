/*
 * Turns command-line quantities into numbers in fixed units, and formats times and numbers for
 * output. Each unit parser passes its own static suffix table to withUnits. withUnits calls
 * splitNumber to read the leading number and the trailing suffix, then multiplies by the factor of
 * the matching suffix. Any failure throws UsageError. ReadableTime walks its table from the
 * largest unit down.
 */
#include "units.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "command.h"

namespace {

// 365.25 days of 86400 s, so "1y" and "1a" both give 31557600 s.
constexpr double kJulianYearSeconds = 365.25 * 86400.0;

struct UnitFactor {
    const char* suffix;
    double factor;
};

// Splits "12.5keV" into 12.5 and "keV"; throws on a malformed number.
std::pair<double, std::string> splitNumber(const std::string& text, const char* what) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno only on failure, so it is cleared first to keep a stale ERANGE from
    // rejecting valid input; isfinite rejects "inf" and "nan", which strtod accepts.
    errno = 0;
    double v = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(v))
        throw UsageError{std::string("not a valid ") + what + ": '" + text + "'"};
    std::string unit(end);
    while (!unit.empty() && unit.front() == ' ') unit.erase(0, 1);
    return {v, unit};
}

template <size_t N>
double withUnits(const std::string& text, const char* what, const UnitFactor (&units)[N]) {
    auto [v, unit] = splitNumber(text, what);
    // Matching is exact and case-sensitive, so "KeV" is rejected; the empty-suffix entry is what
    // lets a bare number pass.
    for (const UnitFactor& u : units)
        if (unit == u.suffix) return v * u.factor;
    std::string known;
    for (const UnitFactor& u : units)
        if (*u.suffix) known += std::string(known.empty() ? "" : ", ") + u.suffix;
    throw UsageError{std::string("unknown unit '") + unit + "' in " + what + " '" + text + "' (use " + known +
                     ")"};
}

}  // namespace

double ParseTimeSeconds(const std::string& text) {
    static const UnitFactor units[] = {{"", 1},       {"s", 1},          {"min", 60},
                                       {"h", 3600},   {"d", 86400},      {"y", kJulianYearSeconds},
                                       {"a", kJulianYearSeconds}};
    return withUnits(text, "time", units);
}

double ParseEnergyEv(const std::string& text) {
    static const UnitFactor units[] = {{"", 1}, {"eV", 1}, {"keV", 1e3}, {"MeV", 1e6}};
    return withUnits(text, "energy", units);
}

double ParseLengthCm(const std::string& text) {
    static const UnitFactor units[] = {{"", 1}, {"mm", 0.1}, {"cm", 1}, {"m", 100}};
    return withUnits(text, "length", units);
}

double ParseActivityBq(const std::string& text) {
    static const UnitFactor units[] = {{"", 1},         {"Bq", 1},        {"kBq", 1e3},     {"MBq", 1e6},
                                       {"GBq", 1e9},    {"TBq", 1e12},    {"Ci", 3.7e10},   {"mCi", 3.7e7},
                                       {"uCi", 3.7e4}};
    return withUnits(text, "activity", units);
}

double ParseMassGrams(const std::string& text) {
    static const UnitFactor units[] = {{"", 1}, {"ug", 1e-6}, {"mg", 1e-3}, {"g", 1}, {"kg", 1e3}};
    return withUnits(text, "mass", units);
}

double ParsePlainNumber(const std::string& text, const char* what) {
    auto [v, unit] = splitNumber(text, what);
    if (!unit.empty()) throw UsageError{std::string("not a valid ") + what + ": '" + text + "'"};
    return v;
}

int ParseInteger(const std::string& text, const char* what) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(begin, &end, 10);
    // *end must be the terminator, so "12abc" and "1.5" fail; the range also excludes -2147483648.
    if (end == begin || *end != '\0' || errno == ERANGE || v < -2147483647L || v > 2147483647L)
        throw UsageError{std::string("not a valid ") + what + ": '" + text + "'"};
    return static_cast<int>(v);
}

std::string ReadableTime(double seconds) {
    struct Unit {
        const char* name;
        double size;
    };
    static const Unit units[] = {{"y", kJulianYearSeconds}, {"d", 86400}, {"h", 3600}, {"min", 60}, {"s", 1},
                                 {"ms", 1e-3},               {"us", 1e-6}, {"ns", 1e-9}};
    // Zero and negative values both print "0 s".
    if (seconds <= 0) return "0 s";
    for (const Unit& u : units) {
        // The first unit not larger than the value wins: 90000 s is below a year but at least
        // 86400, giving "1.04167 d".
        if (seconds >= u.size) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.6g %s", seconds / u.size, u.name);
            return buf;
        }
    }
    // Reached only below 1 ns, or for NaN, which fails every comparison.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g s", seconds);
    return buf;
}

std::string FormatNumber(double value, int significantDigits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", significantDigits, value);
    return buf;
}
