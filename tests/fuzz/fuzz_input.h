// Turning a fuzzer's bytes into export arguments, and the checks that stop a
// run when a result breaks what the header promises.
//
// Every value is drawn from the input; an exhausted input yields zeros, so
// any byte string decodes into a valid sequence of calls. Numbers favour the
// values where code goes wrong (0, -0, the ends of ranges, NaN, infinities,
// the largest and smallest doubles) over uniform noise.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace radphys_fuzz {

// Stops the run with a message when a promise is broken; libFuzzer keeps the
// input as a crash.
#define FUZZ_CHECK(cond, ...)                                                               \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            std::fprintf(stderr, "\nbroken promise at %s:%d: %s\n  ", __FILE__, __LINE__, #cond); \
            std::fprintf(stderr, __VA_ARGS__);                                              \
            std::fputc('\n', stderr);                                                       \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Exhausted() const { return pos_ >= size_; }

    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    uint32_t U32() {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = (v << 8) | Byte();
        return v;
    }

    // A whole number in lo..hi (inclusive).
    int32_t Int(int32_t lo, int32_t hi) {
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
        const uint64_t draw = span <= 256 ? Byte() : U32();
        return static_cast<int32_t>(lo + static_cast<int64_t>(draw % span));
    }

    // Any int32, mostly small, sometimes the extremes.
    int32_t AnyInt() {
        switch (Byte() % 8) {
            case 0: return std::numeric_limits<int32_t>::min();
            case 1: return std::numeric_limits<int32_t>::max();
            case 2: return -static_cast<int32_t>(Byte());
            case 3: return static_cast<int32_t>(U32());
            default: return static_cast<int32_t>(Byte()) + 256 * (Byte() % 4);
        }
    }

    // A finite double between 10^lo and 10^hi, either sign when `signed_`.
    double Magnitude(double lo, double hi, bool signed_ = false) {
        const double exponent = lo + (hi - lo) * (U32() / 4294967295.0);
        double v = std::pow(10.0, exponent);
        if (!std::isfinite(v)) v = DBL_MAX;
        return signed_ && (Byte() & 1) ? -v : v;
    }

    // Any double: specials, plain small numbers, or a wide magnitude.
    double AnyDouble() {
        switch (Byte() % 16) {
            case 0: return 0.0;
            case 1: return -0.0;
            case 2: return std::numeric_limits<double>::quiet_NaN();
            case 3: return std::numeric_limits<double>::infinity();
            case 4: return -std::numeric_limits<double>::infinity();
            case 5: return DBL_MAX;
            case 6: return -DBL_MAX;
            case 7: return std::numeric_limits<double>::denorm_min();
            case 8: return DBL_MIN;
            case 9: {
                double v;
                const uint64_t bits = (static_cast<uint64_t>(U32()) << 32) | U32();
                std::memcpy(&v, &bits, sizeof v);
                return v;
            }
            case 10: case 11: return static_cast<double>(Int(-3, 1000));
            default: return Magnitude(-320, 308, true);
        }
    }

    // A double that is finite; `AnyDouble` when the selector asks for it.
    double FiniteDouble() {
        double v = AnyDouble();
        return std::isfinite(v) ? v : static_cast<double>(Byte());
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A caller's array of exactly `size` elements on the heap (AddressSanitizer
// catches a write one past it), filled with a canary so that the elements a
// call must leave alone can be checked.
template <typename T>
struct GuardedArray {
    static constexpr T kCanary = static_cast<T>(-987654);
    std::vector<T> v;
    explicit GuardedArray(size_t size) : v(size == 0 ? 1 : size, kCanary) {}
    T* data() { return v.data(); }
    T& operator[](size_t k) { return v[k]; }
    size_t size() const { return v.size(); }
    bool Untouched(size_t from = 0) const {
        for (size_t k = from; k < v.size(); ++k)
            if (std::memcmp(&v[k], &kCanary, sizeof(T)) != 0) return false;
        return true;
    }
};

inline bool Near(double a, double b, double relative, double absolute = 0.0) {
    return std::fabs(a - b) <= relative * std::fmax(std::fabs(a), std::fabs(b)) + absolute;
}

}  // namespace radphys_fuzz
