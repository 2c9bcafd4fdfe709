// Fuzz target over the host library's C interface (host_c_api.h and
// host_c_api_shielding.h): units, amounts, nuclide names, materials, layers,
// sources and the point-kernel set-up, as the Python package drives them;
// and the volume-source model file (host_model_fuzz.cpp).
//
// The oracle is the hosts' rule for numbers: a call either succeeds with
// every number it hands out finite and in its range, or fails with one of
// the documented statuses and a message. Beside it: names are names (a
// material row read from a text with no letter is that text's digits, never a
// number made by dropping separators), a nuclide's name reads back as the
// same nuclide, and output buffers are never overrun (AddressSanitizer).
//
// One input is a sequence of up to 24 calls, each picked by a byte, or a
// model file when it begins with "# model".
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/host_model_fuzz.h"
#include "host_c_api.h"
#include "host_c_api_shielding.h"

namespace {

using radphys_fuzz::FuzzInput;

// Every call below gets a message buffer of this size, and each buffer starts as an empty string
// so that a failure that writes no message is caught.
constexpr int32_t kMessageSize = 256;
// Bounds the calls drawn from one input; the loop in LLVMFuzzerTestOneInput also stops as soon as
// the input is exhausted, so a short input makes fewer calls.
constexpr int kCallsPerInput = 24;
// Room offered for spectrum lines when the selector byte is odd; the other branch offers 0 to 40
// lines so that the too-small-buffer path is reached.
constexpr int32_t kSpectrumCapacity = 4096;

// Pieces a person might type: numbers, units, symbols, separators and the
// odd characters that reach a parser from a word processor.
const char* const kPieces[] = {
    "0",    "1",    "1.5",  "-1",   "1e308", "1e-300", "-0", "nan", "inf", "0x10", "1e400", ".5", "82", "120",
    "154",  " ",    "-",    "_",    ":",     "/",      "m",  "m1",  "m2",  "n",    "keV",  "MeV", "eV", "Bq",
    "GBq",  "mCi",  "Ci",   "g",    "mg",    "kg",     "cm", "mm",  "m",   "in",   "y",    "s",   "h",  "Sv/h",
    "uSv/h", "R/h", "Gy/h", "Cs",   "Co",    "Tc",     "Pb", "lead", "water", "concrete", "air", "a-150",
    "lead glass", "Ba", "137",  "60",   "99",    "\xC2\xB5", "\xE2\x80\x93", "\xC2\xA0", "neutron", "Hf", "178",
    "Ir", "192", "U", "238", "Ra", "226"};
// The count follows from the array itself, so a piece can be added or removed without touching any
// other line.
constexpr size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];

// Dimension names handed to the unit and quantity parsers, including an empty one.
const char* const kDimensions[] = {"time",   "energy",   "length",    "activity",           "mass",
                                   "dose",   "absorbed dose", "exposure", "dose rate", "absorbed dose rate",
                                   "exposure rate", "volume", ""};
constexpr size_t kDimensionCount = sizeof kDimensions / sizeof kDimensions[0];

// A text: pieces joined, or raw bytes (up to 40).
std::string Text(FuzzInput& in) {
    std::string s;
    // One selector value in four picks raw bytes; the other three join pieces.
    const int mode = in.Byte() % 4;
    // In piece mode this is the number of pieces, joined with no separator; spaces arrive only
    // through the " " piece.
    const int count = in.Int(0, 6);
    for (int k = 0; k < count; ++k) {
        if (mode == 0) {
            const char c = static_cast<char>(in.Byte());
            // NUL bytes are dropped because the text reaches the library through c_str(), where a
            // NUL would end it early.
            if (c != '\0') s += c;
        } else {
            s += kPieces[in.Int(0, static_cast<int32_t>(kPieceCount - 1))];
        }
    }
    if (mode == 0) {
        // Raw mode adds up to 34 more bytes to the first 6 draws, so a raw text has at most 40
        // bytes.
        const int extra = in.Int(0, 34);
        for (int k = 0; k < extra; ++k) {
            const char c = static_cast<char>(in.Byte());
            if (c != '\0') s += c;
        }
    }
    return s;
}

// Any non-negative status is success, because some calls, such as the spectrum and the dose run,
// return a count instead of RPHOST_OK.
bool IsOk(int32_t status) { return status >= 0; }

// A failure is one of the documented statuses, with a message.
void CheckFailure(const char* call, int32_t status, const char* message) {
    FUZZ_CHECK(status == RPHOST_BAD_INPUT || status == RPHOST_NO_LIBRARY || status == RPHOST_SMALL_BUFFER ||
                   status == RPHOST_OUT_OF_RANGE || status == RPHOST_INTERNAL || status == RPHOST_LIBRARY_FAILED,
               "%s: undocumented status %d", call, status);
    // The message buffer starts empty, so a failing call that leaves it untouched breaks this
    // check.
    FUZZ_CHECK(message[0] != '\0', "%s: status %d without a message", call, status);
}

void CheckFinite(const char* call, double value, const char* what) {
    FUZZ_CHECK(std::isfinite(value), "%s: %s is %g", call, what, value);
}

bool HasLetter(const std::string& s) {
    // The cast to unsigned char keeps bytes of 0x80 and above valid for isalpha, which is
    // undefined for negative values other than EOF.
    for (char c : s)
        if (std::isalpha(static_cast<unsigned char>(c))) return true;
    return false;
}

void ParseQuantity(FuzzInput& in) {
    const std::string text = Text(in);
    const char* dimension = kDimensions[in.Int(0, static_cast<int32_t>(kDimensionCount - 1))];
    char message[kMessageSize] = "";
    // The sentinel is left in place on failure; the finite check only runs when the call succeeds.
    double value = -987654;
    const int32_t st = rphost_parse_quantity(text.c_str(), dimension, "q", &value, message, kMessageSize);
    if (!IsOk(st)) return CheckFailure("rphost_parse_quantity", st, message);
    CheckFinite("rphost_parse_quantity", value, text.c_str());
}

void ParseUnit(FuzzInput& in) {
    const std::string text = Text(in);
    const char* dimension = kDimensions[in.Int(0, static_cast<int32_t>(kDimensionCount - 1))];
    const int32_t shownCapacity = in.Int(0, 16);
    // One byte more than the capacity passed, set to 0x7f, so that a write past the stated
    // capacity shows even inside the vector where AddressSanitizer would not see it.
    std::vector<char> shown(static_cast<size_t>(shownCapacity) + 1, '\x7f');
    char message[kMessageSize] = "";
    double factor = -987654;
    // A capacity of zero passes a null buffer; the guard byte is then element 0.
    const int32_t st = rphost_parse_unit(text.c_str(), dimension, "u", &factor, shownCapacity ? shown.data() : nullptr,
                                         shownCapacity, message, kMessageSize);
    // Checked before the status, since a call that fails must not overrun either.
    FUZZ_CHECK(shown[static_cast<size_t>(shownCapacity)] == '\x7f', "rphost_parse_unit wrote past %d bytes",
               shownCapacity);
    if (!IsOk(st)) return CheckFailure("rphost_parse_unit", st, message);
    CheckFinite("rphost_parse_unit", factor, text.c_str());
    FUZZ_CHECK(factor > 0, "rphost_parse_unit: factor %g of '%s'", factor, text.c_str());
}

void ParseAmount(FuzzInput& in) {
    const std::string text = Text(in);
    char message[kMessageSize] = "";
    double value = -987654;
    // Preset to -1 so that a call that succeeds without setting the flag fails the 0-or-1 check.
    int32_t activity = -1;
    const int32_t st = rphost_parse_amount(text.c_str(), "a", &value, &activity, message, kMessageSize);
    if (!IsOk(st)) return CheckFailure("rphost_parse_amount", st, message);
    CheckFinite("rphost_parse_amount", value, text.c_str());
    FUZZ_CHECK(activity == 0 || activity == 1, "rphost_parse_amount: is_activity %d", activity);
}

void ParseNuclide(FuzzInput& in) {
    const std::string text = Text(in);
    char message[kMessageSize] = "";
    int32_t z = -1, a = -1, i = -1;
    const int32_t st = rphost_parse_nuclide(text.c_str(), "n", &z, &a, &i, message, kMessageSize);
    if (!IsOk(st)) return CheckFailure("rphost_parse_nuclide", st, message);
    // The accepted ranges are the ones this test holds every successful parse to: Z up to 110, A
    // from 1 to 999, isomer state 0 to 2.
    FUZZ_CHECK(z >= 0 && z <= 110 && a >= 1 && a <= 999 && i >= 0 && i <= 2, "'%s' read as (%d, %d, %d)",
               text.c_str(), z, a, i);
    // The name written for it reads back as the same nuclide.
    char name[32];
    const int32_t n = rphost_nuclide_name(z, a, i, name, sizeof name);
    FUZZ_CHECK(n > 0, "no name for (%d, %d, %d)", z, a, i);
    // A name of "sink" is not read back, so the round trip is only checked for other names.
    if (std::strcmp(name, "sink") == 0) return;
    int32_t z2 = -1, a2 = -1, i2 = -1;
    const int32_t back = rphost_parse_nuclide(name, "n", &z2, &a2, &i2, message, kMessageSize);
    // The round trip must give exactly RPHOST_OK and the same three numbers, not merely a success
    // status.
    FUZZ_CHECK(back == RPHOST_OK && z2 == z && a2 == a && i2 == i, "'%s' -> (%d, %d, %d) -> '%s' -> (%d, %d, %d)",
               text.c_str(), z, a, i, name, z2, a2, i2);
}

void NuclideName(FuzzInput& in) {
    const int32_t z = in.AnyInt(), a = in.AnyInt(), i = in.AnyInt();
    // The capacity is drawn from 0 to 24 so that both names that fit and names that do not are
    // tried.
    const int32_t capacity = in.Int(0, 24);
    std::vector<char> name(static_cast<size_t>(capacity) + 1, '\x7f');
    const int32_t n = rphost_nuclide_name(z, a, i, capacity ? name.data() : nullptr, capacity);
    FUZZ_CHECK(name[static_cast<size_t>(capacity)] == '\x7f', "rphost_nuclide_name wrote past %d bytes", capacity);
    // A success must leave room for the terminator: a name of 5 characters passes with capacity 6
    // and must give RPHOST_SMALL_BUFFER with capacity 5; capacity 0 can only give
    // RPHOST_SMALL_BUFFER.
    FUZZ_CHECK(n == RPHOST_SMALL_BUFFER || (n > 0 && n < capacity), "rphost_nuclide_name returned %d", n);
}

void MaterialRow(FuzzInput& in) {
    const std::string text = Text(in);
    char message[kMessageSize] = "";
    int32_t row = -1;
    const int32_t st = rphost_material_row(text.c_str(), &row, message, kMessageSize);
    if (!IsOk(st)) return CheckFailure("rphost_material_row", st, message);
    // Without a letter the text must be a plain row number: after whitespace is removed, every
    // character must be a digit, so "-1" or "1.5" accepted as a row is a fault.
    if (!HasLetter(text)) {
        // A number is a row as it stands: its digits, nothing dropped.
        std::string digits;
        for (char c : text)
            if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
        for (char c : digits)
            FUZZ_CHECK(std::isdigit(static_cast<unsigned char>(c)), "'%s' read as row %d", text.c_str(), row);
        // The row's decimal form must equal the digits without leading zeros; taking the minimum
        // with the last index keeps a single "0" when every digit is zero, and " 0 82" gives
        // digits "082" and compares "82".
        FUZZ_CHECK(std::to_string(row) == digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1)),
                   "'%s' read as row %d", text.c_str(), row);
    } else {
        // A text with a letter must name a row in 1..92 or 120..154.
        FUZZ_CHECK((row >= 1 && row <= 92) || (row >= 120 && row <= 154), "name '%s' read as row %d", text.c_str(),
                   row);
    }
}

void MaterialEntry(FuzzInput& in) {
    const int32_t count = rphost_material_count();
    // Drawn from two below zero to two past the end so that both edges and the values just beyond
    // them are tried.
    const int32_t index = in.Int(-2, count + 2);
    char key[16], description[64];
    int32_t row = -1;
    double density = -1;
    const int32_t st = rphost_material_entry(index, &row, key, sizeof key, description, sizeof description, &density);
    if (index < 0 || index >= count) {
        // Every index outside 0..count-1 must give exactly RPHOST_OUT_OF_RANGE.
        FUZZ_CHECK(st == RPHOST_OUT_OF_RANGE, "entry %d of %d: status %d", index, count, st);
        return;
    }
    // The key and description buffers are small (16 and 64 bytes), so a too-small-buffer result is
    // accepted without further checks.
    if (st == RPHOST_SMALL_BUFFER) return;
    FUZZ_CHECK(st == RPHOST_OK && std::isfinite(density) && density >= 0, "entry %d: status %d, density %g", index,
               st, density);
}

// A nuclide: mostly ones in the data set, sometimes any numbers. Short line
// lists keep the runs fast (Ra-226 or U-238 with their descendants bring
// hundreds of lines into every step of the thickness solver); Cs-137 brings
// a daughter in equilibrium.
void Nuclide(FuzzInput& in, int32_t& z, int32_t& a, int32_t& i) {
    static const int32_t known[][3] = {{27, 60, 0}, {55, 137, 0}, {56, 137, 1}, {43, 99, 1}, {77, 192, 0},
                                       {11, 22, 0}, {38, 90, 0},  {1, 3, 0},   {95, 241, 0}, {53, 131, 0}};
    // Three selector values in four take one of the ten listed nuclides; the rest draw three
    // arbitrary integers.
    if (in.Byte() % 4 != 0) {
        const auto& k = known[in.Int(0, 9)];
        z = k[0], a = k[1], i = k[2];
    } else {
        z = in.AnyInt(), a = in.AnyInt(), i = in.AnyInt();
    }
}

void GramsOfAmount(FuzzInput& in) {
    int32_t z, a, i;
    Nuclide(in, z, a, i);
    const double value = in.AnyDouble();
    const int32_t activity = in.Int(0, 1);
    char message[kMessageSize] = "";
    double grams = -987654;
    const int32_t st = rphost_grams_of_amount(z, a, i, value, activity, "amount", &grams, message, kMessageSize);
    if (!IsOk(st)) return CheckFailure("rphost_grams_of_amount", st, message);
    CheckFinite("rphost_grams_of_amount", grams, "grams");
    // A successful conversion must give a positive mass, so zero, negative or non-finite amounts
    // drawn by AnyDouble must fail instead.
    FUZZ_CHECK(grams > 0, "rphost_grams_of_amount: %g g of %g", grams, value);
}

void InventorySpectrum(FuzzInput& in) {
    const int32_t count = in.Int(0, 4);
    // One spare element keeps data() pointing at real storage when the count is zero.
    std::vector<int32_t> z(static_cast<size_t>(count) + 1), a(z.size()), i(z.size());
    std::vector<double> bq(z.size());
    for (int32_t k = 0; k < count; ++k) {
        Nuclide(in, z[static_cast<size_t>(k)], a[static_cast<size_t>(k)], i[static_cast<size_t>(k)]);
        bq[static_cast<size_t>(k)] = in.AnyDouble();
    }
    const int32_t capacity = in.Byte() % 2 ? kSpectrumCapacity : in.Int(0, 40);
    // Both arrays hold one element beyond the capacity, set to the sentinel; only the energies'
    // extra element is checked.
    std::vector<double> energies(static_cast<size_t>(capacity) + 1, -987654.0), yields(energies);
    int32_t lines = -1;
    char message[kMessageSize] = "";
    const int32_t st = rphost_inventory_spectrum(z.data(), a.data(), i.data(), bq.data(), count, in.Int(0, 1),
                                                 energies.data(), yields.data(), capacity, &lines, message,
                                                 kMessageSize);
    FUZZ_CHECK(energies[static_cast<size_t>(capacity)] == -987654.0, "spectrum wrote past %d lines", capacity);
    if (!IsOk(st)) return CheckFailure("rphost_inventory_spectrum", st, message);
    // On success the status is the number of lines and must match what was written to lines and
    // fit in the room given.
    FUZZ_CHECK(st == lines && st <= capacity, "spectrum: status %d, %d lines, room %d", st, lines, capacity);
    for (int32_t k = 0; k < st; ++k) {
        CheckFinite("rphost_inventory_spectrum", energies[static_cast<size_t>(k)], "an energy");
        CheckFinite("rphost_inventory_spectrum", yields[static_cast<size_t>(k)], "a yield");
        // Every line written must have a positive energy and a non-negative yield.
        FUZZ_CHECK(energies[static_cast<size_t>(k)] > 0 && yields[static_cast<size_t>(k)] >= 0,
                   "spectrum line %d: %g eV, %g", k, energies[static_cast<size_t>(k)],
                   yields[static_cast<size_t>(k)]);
    }
}

// ---- the point-kernel set-up ----------------------------------------------

// A length, activity or density: mostly physical, sometimes hostile.
double Amount(FuzzInput& in, double lo, double hi) {
    // One time in four the value is any double, specials included; otherwise it lies between 10^lo
    // and 10^hi, so Amount(in, 3, 7.3) gives about 1e3 to 2e7.
    return in.Byte() % 4 == 0 ? in.AnyDouble() : in.Magnitude(lo, hi);
}

int32_t Row(FuzzInput& in) {
    static const int32_t rows[] = {82, 26, 13, 29, 74, 92, 1, 6, 122, 132, 154, 131, 136, 144};
    // Three selector values in four take one of the 14 listed rows; the rest draw any integer.
    return in.Byte() % 4 ? rows[in.Int(0, 13)] : in.AnyInt();
}

void AddToSetUp(FuzzInput& in) {
    char message[kMessageSize] = "";
    int32_t st = 0;
    const char* call = "";
    // Each draw adds one piece to the shared set-up that the later dose run and solvers use: a
    // nuclide, a single line, a layer or the geometry.
    switch (in.Byte() % 4) {
        case 0: {
            int32_t z, a, i;
            Nuclide(in, z, a, i);
            call = "rphost_dose_add_nuclide";
            // The Amount and Int calls within one argument list draw bytes in an order the
            // language leaves to the compiler.
            st = rphost_dose_add_nuclide(z, a, i, Amount(in, 0, 12), message, kMessageSize);
            break;
        }
        case 1:
            call = "rphost_dose_add_line";
            st = rphost_dose_add_line(Amount(in, 3, 7.3), Amount(in, 0, 12), message, kMessageSize);
            break;
        case 2: {
            // Usually one to three components; one time in eight up to 101, to reach counts above
            // the ones a layer normally has.
            const int32_t count = in.Byte() % 8 == 0 ? in.Int(0, 101) : in.Int(1, 3);
            std::vector<int32_t> rows(static_cast<size_t>(count) + 1);
            std::vector<double> fractions(rows.size());
            for (int32_t k = 0; k < count; ++k) {
                rows[static_cast<size_t>(k)] = Row(in);
                fractions[static_cast<size_t>(k)] = Amount(in, -2, 0);
            }
            call = "rphost_dose_add_layer";
            // Half the time the thickness argument is exactly zero.
            st = rphost_dose_add_layer(rows.data(), fractions.data(), count, in.Byte() % 2 ? 0.0 : Amount(in, -3, 1.5),
                                       Amount(in, -2, 2), message, kMessageSize);
            break;
        }
        default: {
            static const int32_t media[] = {122, 0, 154, 132};
            const int32_t medium = in.Byte() % 4 ? media[in.Int(0, 3)] : Row(in);
            call = "rphost_dose_geometry";
            // When the first Int draw is not 3, a second Int draw from -2 to 2 gives the argument,
            // so two bytes are taken either way.
            st = rphost_dose_geometry(Amount(in, -1, 4), medium, in.Byte() % 2 ? 0.0 : Amount(in, -4, 1),
                                      in.Int(-2, 3) == 3 ? Row(in) : in.Int(-2, 2), in.Int(-1, 3), in.Int(0, 1),
                                      message, kMessageSize);
        }
    }
    // Successful additions are not checked further; their effect shows in RunDose.
    if (!IsOk(st)) CheckFailure(call, st, message);
}

void RunDose(FuzzInput& in) {
    char message[kMessageSize] = "";
    // The run returns the number of lines, which then index rphost_dose_line from 0.
    const int32_t n = rphost_dose_run(message, kMessageSize);
    if (!IsOk(n)) return CheckFailure("rphost_dose_run", n, message);
    for (int32_t k = 0; k < n; ++k) {
        double v[6];
        int32_t flags = -1;
        FUZZ_CHECK(rphost_dose_line(k, v, &flags, message, kMessageSize) == RPHOST_OK, "line %d of %d: %s", k, n,
                   message);
        for (double x : v) CheckFinite("rphost_dose_line", x, "a value");
        // Going by the message format, the six values per line are energy, rate, mean free paths,
        // build-up and two further values; energy and build-up must be positive, the rest
        // non-negative.
        FUZZ_CHECK(v[0] > 0 && v[1] >= 0 && v[2] >= 0 && v[3] > 0 && v[4] >= 0 && v[5] >= 0,
                   "line %d: %g eV %g /s %g mfp B %g, %g, %g", k, v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    double totals[2], dropped;
    int32_t counts[4], buildupRow;
    char name[64], reason[256], unit[16];
    // The summary must succeed after any successful run, even one with no lines.
    FUZZ_CHECK(rphost_dose_summary(totals, counts, &dropped, &buildupRow, name, sizeof name, reason, sizeof reason,
                                   unit, sizeof unit, message, kMessageSize) == RPHOST_OK,
               "summary: %s", message);
    CheckFinite("rphost_dose_summary", totals[0], "the uncollided rate");
    CheckFinite("rphost_dose_summary", totals[1], "the total rate");
    CheckFinite("rphost_dose_summary", dropped, "the dropped photons");
    FUZZ_CHECK(totals[0] >= 0 && totals[1] >= 0 && dropped >= 0, "summary %g %g %g", totals[0], totals[1], dropped);
    const int32_t members = rphost_dose_member_count();
    for (int32_t k = 0; k < members; ++k) {
        int32_t z, a, i, daughter;
        double bq = -1;
        FUZZ_CHECK(rphost_dose_member(k, &z, &a, &i, &bq, &daughter, message, kMessageSize) == RPHOST_OK,
                   "member %d: %s", k, message);
        // Only the member's activity is checked, for being finite.
        CheckFinite("rphost_dose_member", bq, "an activity");
    }
    (void)in;
}

void SolveAndValueLayers(FuzzInput& in) {
    char message[kMessageSize] = "";
    if (in.Byte() % 2) {
        double t = -1;
        // Solving for a layer and valuing layers each rerun the whole calculation many times, so
        // the caller allows only one of them per input.
        const int32_t st = rphost_dose_solve_layer(in.Int(-1, 3), Amount(in, -12, 3), &t, message, kMessageSize);
        if (!IsOk(st)) return CheckFailure("rphost_dose_solve_layer", st, message);
        CheckFinite("rphost_dose_solve_layer", t, "the thickness");
        FUZZ_CHECK(t >= 0, "solved thickness %g", t);
    } else {
        double v[4];
        int32_t withBuildup = -1;
        const int32_t st =
            rphost_dose_value_layers(Row(in), in.Byte() % 2 ? 0.0 : Amount(in, -3, 1.5), v, &withBuildup, message,
                                     kMessageSize);
        if (!IsOk(st)) return CheckFailure("rphost_dose_value_layers", st, message);
        for (double x : v) {
            CheckFinite("rphost_dose_value_layers", x, "a value layer");
            // All four values must be finite and non-negative.
            FUZZ_CHECK(x >= 0, "value layer %g", x);
        }
    }
}

void BuildupFactor(FuzzInput& in) {
    char message[kMessageSize] = "";
    double factor = -1, gp = -1;
    const int32_t st = rphost_buildup_factor(Row(in), Amount(in, 3, 7.3), Amount(in, -2, 2), &factor, &gp, message,
                                             kMessageSize);
    if (!IsOk(st)) return CheckFailure("rphost_buildup_factor", st, message);
    CheckFinite("rphost_buildup_factor", factor, "the factor");
    CheckFinite("rphost_buildup_factor", gp, "the GP factor");
    // Both the build-up factor and the GP factor must be positive on success.
    FUZZ_CHECK(factor > 0 && gp > 0, "build-up %g, GP %g", factor, gp);
}

void DecayStatusText(FuzzInput& in) {
    char text[64];
    const int32_t n = rphost_decay_status_text(in.AnyInt(), text, sizeof text);
    // Any integer, known status or not, must give a non-negative result.
    FUZZ_CHECK(n >= 0, "rphost_decay_status_text returned %d", n);
}

bool Bind() {
    char message[kMessageSize] = "";
    // RADPHYS_SHARED_LIBRARY is a macro set at build time; on failure its reason is printed before
    // the caller stops the run.
    const int32_t st = rphost_bind_library(RADPHYS_SHARED_LIBRARY, message, kMessageSize);
    if (st != RPHOST_OK) std::fprintf(stderr, "cannot bind %s: %s\n", RADPHYS_SHARED_LIBRARY, message);
    return st == RPHOST_OK;
}

}  // namespace

// libFuzzer binds before its first run, so that the library's coverage
// counters are known from the start; the replay driver binds on first use.
bool bound = false;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Binding here puts the library's coverage counters in place before the first input runs.
    bound = Bind();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A driver that skips LLVMFuzzerInitialize binds on the first input instead.
    if (!bound) bound = Bind();
    FUZZ_CHECK(bound, "the library could not be bound");
    // An input that starts with "# model" is a volume-source model file
    // (host_model_fuzz.cpp); any other is a sequence of calls.
    if (radphys_fuzz::IsModelInput(data, size)) {
        radphys_fuzz::FuzzModel(data, size);
        return 0;
    }
    FuzzInput in(data, size);
    char message[kMessageSize] = "";
    // Without this reset, layers and nuclides added by an earlier input would remain in the shared
    // set-up and make runs depend on input order.
    rphost_dose_reset(message, kMessageSize);  // each input starts from an empty set-up
    bool solved = false;  // the solvers run the whole calculation a hundred times: once per input
    for (int call = 0; call < kCallsPerInput && !in.Exhausted(); ++call) {
        // Fourteen choices; values 9 and 10 both add to the set-up, so additions come about twice
        // as often as any other call.
        switch (in.Byte() % 14) {
            case 0: ParseQuantity(in); break;
            case 1: ParseUnit(in); break;
            case 2: ParseAmount(in); break;
            case 3: ParseNuclide(in); break;
            case 4: NuclideName(in); break;
            case 5: MaterialRow(in); break;
            case 6: MaterialEntry(in); break;
            case 7: GramsOfAmount(in); break;
            case 8: InventorySpectrum(in); break;
            case 9: case 10: AddToSetUp(in); break;
            case 11: RunDose(in); break;
            case 12:
                if (!solved) SolveAndValueLayers(in);
                // Set even when the call ran, so later draws of case 12 take no bytes and call
                // nothing.
                solved = true;
                break;
            case 13: BuildupFactor(in); break;
        }
    }
    // Runs once after the loop, even when the input is exhausted, in which case it draws zeros.
    DecayStatusText(in);
    return 0;
}
