/*
 * Reads numbers with units from user text and converts them to base units (s, eV, cm, Bq, g, Sv,
 * Gy and R, and per hour for rates). Each dimension has a static table of spellings, built on
 * first use, and each spelling gives a factor to the base unit and the form printed back.
 * findSpelling looks a unit up exactly first and then ignoring case, and refuses a case-only match
 * that could mean two units. The parse functions normalise typographic characters, split off the
 * number, look up the unit and multiply. Every failure throws InputError naming what was being
 * read and the text as typed.
 */
#include "units.h"

#include "shown_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host_error.h"
#include "shown_text.h"

namespace radphys::host {
namespace {

constexpr double kJulianYearSeconds = 365.25 * 86400.0;
constexpr double kCurieBq = 3.7e10;

// One spelling of a unit: what may be typed, its factor to the base unit and
// the spelling this library prints for it.
struct Spelling {
    std::string typed;
    // Multiplies a value in this unit into the base unit: mm has 0.1, since lengths are in cm.
    double factor;
    std::string shown;
};

struct Prefix {
    const char* symbol;
    double factor;
};

// Every prefixed form of `unit` with the given prefixes ("" the unit alone).
void addPrefixed(std::vector<Spelling>& out, const std::string& unit, double unitFactor,
                 std::initializer_list<Prefix> prefixes) {
    for (const Prefix& p : prefixes) {
        // The typed and printed spellings are the same, so prefixed units match exactly only in
        // their own capitals.
        const std::string shown = std::string(p.symbol) + unit;
        out.push_back({shown, p.factor * unitFactor, shown});
    }
}

void addWords(std::vector<Spelling>& out, std::initializer_list<const char*> words, double factor,
              const char* shown) {
    // Several words share one factor and one printed form, so "hours" and "hr" both print h.
    for (const char* w : words) out.push_back({w, factor, shown});
}

const std::vector<Spelling>& timeUnits() {
    static const std::vector<Spelling> units = [] {
        std::vector<Spelling> u;
        addWords(u, {"s", "sec", "secs", "second", "seconds"}, 1, "s");
        addWords(u, {"ms"}, 1e-3, "ms");
        addWords(u, {"us"}, 1e-6, "us");
        addWords(u, {"ns"}, 1e-9, "ns");
        addWords(u, {"min", "mins", "minute", "minutes"}, 60, "min");
        addWords(u, {"h", "hr", "hrs", "hour", "hours"}, 3600, "h");
        addWords(u, {"d", "day", "days"}, 86400, "d");
        addWords(u, {"wk", "wks", "week", "weeks"}, 7 * 86400, "wk");
        // Years are Julian (365.25 days), here as in the rate units and ReadableTime.
        addWords(u, {"y", "yr", "yrs", "a", "year", "years"}, kJulianYearSeconds, "y");
        addWords(u, {"ky", "kyr", "ka"}, 1e3 * kJulianYearSeconds, "ky");
        addWords(u, {"My", "Myr", "Ma"}, 1e6 * kJulianYearSeconds, "My");
        addWords(u, {"Gyr", "Ga"}, 1e9 * kJulianYearSeconds, "Gyr");
        return u;
    }();
    return units;
}

const std::vector<Spelling>& energyUnits() {
    // No meV: no photon line of interest is that soft, and without it "mev"
    // can only mean MeV.
    static const std::vector<Spelling> units = [] {
        std::vector<Spelling> u;
        addPrefixed(u, "eV", 1, {{"", 1}, {"k", 1e3}, {"M", 1e6}, {"G", 1e9}});
        return u;
    }();
    return units;
}

const std::vector<Spelling>& lengthUnits() {
    static const std::vector<Spelling> units = [] {
        std::vector<Spelling> u;
        // The metre's factor of 100 makes the base centimetres: km is 1e3 × 100 = 1e5 cm.
        addPrefixed(u, "m", 100, {{"u", 1e-6}, {"m", 1e-3}, {"c", 1e-2}, {"", 1}, {"k", 1e3}});
        addWords(u, {"in", "inch", "inches"}, 2.54, "in");
        addWords(u, {"ft", "foot", "feet"}, 30.48, "ft");
        return u;
    }();
    return units;
}

const std::vector<Spelling>& activityUnits() {
    static const std::vector<Spelling> units = [] {
        std::vector<Spelling> u;
        addPrefixed(u, "Bq", 1,
                    {{"u", 1e-6}, {"m", 1e-3}, {"", 1}, {"k", 1e3}, {"M", 1e6}, {"G", 1e9}, {"T", 1e12},
                     {"P", 1e15}, {"E", 1e18}});
        // Curies are scaled by 3.7e10 Bq, so mCi is 3.7e7 Bq.
        addPrefixed(u, "Ci", kCurieBq,
                    {{"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3}, {"", 1}, {"k", 1e3}, {"M", 1e6}});
        return u;
    }();
    return units;
}

const std::vector<Spelling>& massUnits() {
    static const std::vector<Spelling> units = [] {
        std::vector<Spelling> u;
        addPrefixed(u, "g", 1, {{"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3}, {"", 1}, {"k", 1e3}});
        return u;
    }();
    return units;
}

const std::vector<Spelling>& doseEquivalentUnits() {
    static const std::vector<Spelling> units = [] {
        std::vector<Spelling> u;
        addPrefixed(u, "Sv", 1, {{"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3}, {"", 1}});
        // rem is 0.01 Sv, as rad below is 0.01 Gy, before any prefix is applied.
        addPrefixed(u, "rem", 0.01, {{"u", 1e-6}, {"m", 1e-3}, {"", 1}});
        return u;
    }();
    return units;
}

const std::vector<Spelling>& absorbedDoseUnits() {
    static const std::vector<Spelling> units = [] {
        std::vector<Spelling> u;
        addPrefixed(u, "Gy", 1, {{"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3}, {"", 1}});
        addPrefixed(u, "rad", 0.01, {{"u", 1e-6}, {"m", 1e-3}, {"", 1}});
        return u;
    }();
    return units;
}

const std::vector<Spelling>& exposureUnits() {
    static const std::vector<Spelling> units = [] {
        std::vector<Spelling> u;
        addPrefixed(u, "R", 1, {{"u", 1e-6}, {"m", 1e-3}, {"", 1}});
        return u;
    }();
    return units;
}

// The rate's time units: per second, minute, hour, day or year.
const std::vector<Spelling>& rateTimeUnits() {
    // A rate's denominator accepts fewer words than timeUnits, only these spellings.
    static const std::vector<Spelling> units = [] {
        std::vector<Spelling> u;
        addWords(u, {"s", "sec"}, 1, "s");
        addWords(u, {"min"}, 60, "min");
        addWords(u, {"h", "hr"}, 3600, "h");
        addWords(u, {"d", "day"}, 86400, "d");
        addWords(u, {"y", "yr", "a"}, kJulianYearSeconds, "y");
        return u;
    }();
    return units;
}

// Returns non-null only for the three rate dimensions, and then gives the rate's numerator list;
// unitOf treats a non-null result as the sign of a rate.
const std::vector<Spelling>* numeratorUnits(Dimension d) {
    switch (d) {
        case Dimension::DoseEquivalentRate: return &doseEquivalentUnits();
        case Dimension::AbsorbedDoseRate: return &absorbedDoseUnits();
        case Dimension::ExposureRate: return &exposureUnits();
        default: return nullptr;
    }
}

const std::vector<Spelling>& unitsOf(Dimension d) {
    switch (d) {
        case Dimension::Time: return timeUnits();
        case Dimension::Energy: return energyUnits();
        case Dimension::Length: return lengthUnits();
        case Dimension::Activity: return activityUnits();
        case Dimension::Mass: return massUnits();
        case Dimension::DoseEquivalent: return doseEquivalentUnits();
        case Dimension::AbsorbedDose: return absorbedDoseUnits();
        case Dimension::Exposure: return exposureUnits();
        // For a rate dimension this is the numerator list, without the per-time part.
        default: return *numeratorUnits(d);
    }
}

std::string lower(const std::string& s) {
    std::string out;
    for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string listOf(const std::vector<std::string>& names) {
    std::string out;
    // Joins with commas only, with no final "or".
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Finds `unit` among `units`: the exact spelling first, then any spelling
// equal but for case, provided all such spellings mean the same unit.
// Returns false when nothing matches; throws when the case is ambiguous.
bool findSpelling(const std::vector<Spelling>& units, const std::string& unit, const std::string& what,
                  const std::string& text, Spelling& found) {
    // An exact match ends the search, so a correctly capitalised unit never raises the ambiguity
    // error.
    for (const Spelling& s : units) {
        if (s.typed == unit) {
            found = s;
            return true;
        }
    }
    std::vector<const Spelling*> matches;
    for (const Spelling& s : units) {
        if (lower(s.typed) != lower(unit)) continue;
        bool known = false;
        // Spellings that print alike count once, so only matches naming different units make the
        // case ambiguous: "mbq" matches mBq and MBq and throws, while "MM" matches only mm.
        for (const Spelling* m : matches) known = known || m->shown == s.shown;
        if (!known) matches.push_back(&s);
    }
    if (matches.empty()) return false;
    if (matches.size() > 1) {
        std::vector<std::string> options;
        for (const Spelling* m : matches) options.push_back(m->shown);
        // The message puts commas between all options but the last and "or" before the last, as in
        // "mBq or MBq".
        const std::string last = options.back();
        options.pop_back();
        throw InputError(what + ": '" + ShownText(text) + "': the unit '" + ShownText(unit) + "' could be " + listOf(options) + " or " +
                         last + "; write it with the right capitals");
    }
    found = *matches.front();
    return true;
}

[[noreturn]] void unknownUnit(Dimension d, const std::string& unit, const std::string& what,
                              const std::string& text) {
    throw InputError(what + ": unknown " + DimensionName(d) + " unit '" + ShownText(unit) + "' in '" + ShownText(text) + "' (use " +
                     listOf(AcceptedUnits(d)) + ")");
}

Quantity unitOf(const std::string& unitText, Dimension d, const std::string& what, const std::string& text) {
    Spelling s;
    // A rate needs a slash: the text before the first slash is looked up among the dose units, and
    // the rest among rateTimeUnits.
    if (const std::vector<Spelling>* top = numeratorUnits(d)) {
        const size_t slash = unitText.find('/');
        Spelling per;
        if (slash == std::string::npos || !findSpelling(*top, unitText.substr(0, slash), what, text, s) ||
            !findSpelling(rateTimeUnits(), unitText.substr(slash + 1), what, text, per))
            unknownUnit(d, unitText, what, text);
        Quantity q;
        // For mSv/min, 1e-3 × 3600 / 60 = 0.06, so 1 mSv/min reads as 0.06 Sv/h.
        q.factor = s.factor * 3600.0 / per.factor;  // base: per hour
        q.unit = s.shown + "/" + per.shown;
        return q;
    }
    if (!findSpelling(unitsOf(d), unitText, what, text, s)) unknownUnit(d, unitText, what, text);
    Quantity q;
    q.factor = s.factor;
    q.unit = s.shown;
    return q;
}

std::string trimmed(const std::string& s) {
    // Trims every character isspace accepts, not just spaces and tabs.
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Splits "12.5 keV" into 12.5 and "keV". The number is decimal (no hex, no
// inf or nan) and finite.
std::pair<double, std::string> splitNumber(const std::string& text, const std::string& what) {
    const std::string t = trimmed(text);
    const char* begin = t.c_str();
    const char first = t.empty() ? '\0' : t[0];
    const char second = t.size() > 1 ? t[1] : '\0';
    // A number must start with a digit, or with a sign or point followed by a digit or a point,
    // which turns words such as inf and nan away before strtod can read them.
    const bool digitFirst = std::isdigit(static_cast<unsigned char>(first)) ||
                            ((first == '-' || first == '+' || first == '.') &&
                             (std::isdigit(static_cast<unsigned char>(second)) || second == '.'));
    // Hexadecimal is refused by looking for 0x or 0X anywhere in the trimmed text.
    const bool hex = t.find("0x") != std::string::npos || t.find("0X") != std::string::npos;
    char* end = nullptr;
    errno = 0;
    // strtod runs only once both tests pass, and errno is cleared first so that any range error
    // comes from this call.
    const double v = digitFirst && !hex ? std::strtod(begin, &end) : 0.0;
    // end == begin means strtod read nothing, as with "..5", which passes the first test.
    if (!digitFirst || hex || end == begin) throw InputError(what + ": not a number: '" + ShownText(text) + "'");
    // strtod's range error: beyond the largest double is refused in words;
    // below the smallest normal one it has rounded to the nearest double
    // (a subnormal, or 0), which is the number as well as a double holds it.
    if ((errno == ERANGE && std::fabs(v) > 1) || !std::isfinite(v)) {
        throw InputError(what + ": '" + ShownText(text) + "' is beyond the largest number (about 1.8e308)");
    }
    // Whatever follows the number, with surrounding space removed, is the unit, so "12.5keV" and
    // "12.5 keV" split alike.
    return {v, trimmed(std::string(end))};
}

}  // namespace

const char* BaseUnit(Dimension d) {
    switch (d) {
        case Dimension::Time: return "s";
        case Dimension::Energy: return "eV";
        case Dimension::Length: return "cm";
        case Dimension::Activity: return "Bq";
        case Dimension::Mass: return "g";
        case Dimension::DoseEquivalent: return "Sv";
        case Dimension::AbsorbedDose: return "Gy";
        case Dimension::Exposure: return "R";
        case Dimension::DoseEquivalentRate: return "Sv/h";
        case Dimension::AbsorbedDoseRate: return "Gy/h";
        case Dimension::ExposureRate: return "R/h";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

const char* DimensionName(Dimension d) {
    switch (d) {
        case Dimension::Time: return "time";
        case Dimension::Energy: return "energy";
        case Dimension::Length: return "length";
        case Dimension::Activity: return "activity";
        case Dimension::Mass: return "mass";
        case Dimension::DoseEquivalent: return "dose";
        case Dimension::AbsorbedDose: return "absorbed dose";
        case Dimension::Exposure: return "exposure";
        case Dimension::DoseEquivalentRate: return "dose rate";
        case Dimension::AbsorbedDoseRate: return "absorbed dose rate";
        case Dimension::ExposureRate: return "exposure rate";
    }
    return "";
}

std::vector<std::string> AcceptedUnits(Dimension d) {
    std::vector<std::string> names;
    // Each printed spelling appears once, in table order; for rates only the per-hour form of each
    // numerator is listed, such as mSv/h.
    const std::vector<Spelling>& units = unitsOf(d);
    for (const Spelling& s : units) {
        bool seen = false;
        for (const std::string& n : names) seen = seen || n == s.shown;
        if (!seen) names.push_back(s.shown);
    }
    if (numeratorUnits(d))
        for (std::string& n : names) n += "/h";
    return names;
}

std::string NormaliseTyping(const std::string& text) {
    struct Replacement {
        const char* from;
        const char* to;
    };
    static const Replacement replacements[] = {
        {"\xC2\xB5", "u"},          // micro sign
        {"\xCE\xBC", "u"},          // Greek small letter mu
        {"\xE2\x80\x93", "-"},      // en dash
        {"\xE2\x80\x94", "-"},      // em dash
        {"\xE2\x88\x92", "-"},      // minus sign
        {"\xE2\x80\x90", "-"},      // hyphen
        {"\xE2\x80\x91", "-"},      // non-breaking hyphen
        {"\xC2\xA0", " "},          // no-break space
        {"\xE2\x80\x89", " "},      // thin space
        {"\xE2\x80\xAF", " "},      // narrow no-break space
    };
    std::string out;
    // Walks the bytes and replaces the first listed sequence that starts at each position, copying
    // any other byte unchanged, so plain ASCII passes through as it is.
    for (size_t k = 0; k < text.size();) {
        bool replaced = false;
        for (const Replacement& r : replacements) {
            const size_t n = std::char_traits<char>::length(r.from);
            if (text.compare(k, n, r.from) == 0) {
                out += r.to;
                k += n;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[k++];
    }
    return out;
}

Quantity ParseUnit(const std::string& text, Dimension d, const std::string& what) {
    // Normalising before trimming lets a no-break space at either end be trimmed too.
    const std::string unit = trimmed(NormaliseTyping(text));
    if (unit.empty()) throw InputError(what + ": a " + std::string(DimensionName(d)) + " unit is needed");
    return unitOf(unit, d, what, text);
}

Quantity ParseQuantity(const std::string& text, Dimension d, const std::string& what) {
    const std::string normal = NormaliseTyping(text);
    auto [number, unit] = splitNumber(normal, what);
    if (unit.empty()) {
        // Zero is zero in any unit; any other bare energy would be a guess.
        if (d == Dimension::Energy && number != 0.0) {
            // The example in the message reuses the number as written, after normalisation.
            const std::string n = trimmed(normal);
            throw InputError(what + ": '" + ShownText(text) + "' has no unit; an energy needs one, e.g. " + n + "keV or " +
                             n + "eV");
        }
        Quantity q;
        q.value = number;
        // A bare number is taken in the base unit and marked bare: "0" as an energy is 0 eV, and
        // "30" as a length is 30 cm.
        q.unit = BaseUnit(d);
        q.bare = true;
        return q;
    }
    Quantity q = unitOf(unit, d, what, text);
    // A finite number can still overflow here: "1e300 EBq" gives 1e318 Bq, which is infinite and
    // refused.
    q.value = number * q.factor;
    if (!std::isfinite(q.value)) throw InputError(what + ": '" + ShownText(text) + "' is too large");
    return q;
}

Amount ParseAmount(const std::string& text, const std::string& what) {
    const std::string normal = NormaliseTyping(text);
    auto [number, unit] = splitNumber(normal, what);
    // A bare amount is an activity in Bq, as everywhere else in radphys (the
    // decay packages users know agree); a mass is always written with its unit.
    if (unit.empty()) return Amount{number, true, std::string(BaseUnit(Dimension::Activity)), true};
    Amount a;
    Spelling s;
    // Mass spellings are tried first, and case folding applies to them, so "MG" reads as mg.
    if (findSpelling(massUnits(), unit, what, text, s)) {
        a.value = number * s.factor;
        a.unit = s.shown;
    } else if (findSpelling(activityUnits(), unit, what, text, s)) {
        a.value = number * s.factor;
        a.unit = s.shown;
        a.isActivity = true;
    } else {
        throw InputError(what + ": unknown unit '" + ShownText(unit) + "' in '" + ShownText(text) + "' (a mass: " +
                         listOf(AcceptedUnits(Dimension::Mass)) + "; or an activity: " +
                         listOf(AcceptedUnits(Dimension::Activity)) + ")");
    }
    if (!std::isfinite(a.value)) throw InputError(what + ": '" + ShownText(text) + "' is too large");
    return a;
}

double ParseTimeSeconds(const std::string& text, const std::string& what) {
    // Each of these wrappers returns only the value in the base unit, so "2 h" gives 7200.
    return ParseQuantity(text, Dimension::Time, what).value;
}
double ParseEnergyEv(const std::string& text, const std::string& what) {
    return ParseQuantity(text, Dimension::Energy, what).value;
}
double ParseLengthCm(const std::string& text, const std::string& what) {
    return ParseQuantity(text, Dimension::Length, what).value;
}
double ParseActivityBq(const std::string& text, const std::string& what) {
    return ParseQuantity(text, Dimension::Activity, what).value;
}
double ParseMassGrams(const std::string& text, const std::string& what) {
    return ParseQuantity(text, Dimension::Mass, what).value;
}

double ParsePlainNumber(const std::string& text, const std::string& what) {
    auto [v, unit] = splitNumber(NormaliseTyping(text), what);
    // Any text after the number makes it not plain, so "3 cm" is refused here.
    if (!unit.empty()) throw InputError(what + ": not a plain number: '" + ShownText(text) + "'");
    return v;
}

int ParseInteger(const std::string& text, const std::string& what) {
    const std::string t = trimmed(NormaliseTyping(text));
    const char* begin = t.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    // The whole trimmed text must be read, so "12abc" is refused; the explicit bounds accept
    // ±2147483647 whatever the size of long.
    if (t.empty() || end == begin || *end != '\0' || errno == ERANGE || v < -2147483647L || v > 2147483647L)
        throw InputError(what + ": not a whole number: '" + ShownText(text) + "'");
    return static_cast<int>(v);
}

std::string ReadableTime(double seconds) {
    struct Unit {
        const char* name;
        double size;
    };
    static const Unit units[] = {{"y", kJulianYearSeconds}, {"d", 86400}, {"h", 3600}, {"min", 60}, {"s", 1},
                                 {"ms", 1e-3},               {"us", 1e-6}, {"ns", 1e-9}};
    // Zero and negative times print as "0 s".
    if (seconds <= 0) return "0 s";
    for (const Unit& u : units) {
        // The first unit no larger than the time is used: 90 s gives "1.5 min", and 3 days gives
        // "3 d".
        if (seconds >= u.size) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.6g %s", seconds / u.size, u.name);
            return buf;
        }
    }
    // Only times below 1 ns, or NaN, reach this point, and they are printed in seconds.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g s", seconds);
    return buf;
}

std::string FormatNumber(double value, int significantDigits) {
    char buf[64];
    // %g with the given number of significant digits drops trailing zeros and switches to exponent
    // form for very large or very small values.
    std::snprintf(buf, sizeof buf, "%.*g", significantDigits, value);
    return buf;
}

}  // namespace radphys::host
