// The exports against hostile hosts. Whatever numbers a host passes (NaN,
// infinities, the largest and the denormal doubles, zero and negative values,
// the extreme 32-bit integers, absurd counts), every export returns, with one
// of its documented codes or an honest number, and writes nothing outside the
// caller's documented arrays. Caller arrays are surrounded by guard elements
// holding a bit pattern that no export produces; arrays that an export only
// reads are allocated to their exact documented length, so that a sanitized
// build also catches a read past their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/capacities.h"
#include "radphys.h"

namespace {

using MathFuncs::MyMathFuncs;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kDenormal = std::numeric_limits<double>::denorm_min();
constexpr double kHuge = DBL_MAX;
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

constexpr int32_t kTableCells = radphys::kDecayTableRows * radphys::kDecayTableColumns;

// ---- guarded caller arrays ---------------------------------------------------

// Elements on either side of a caller's documented array.
constexpr ptrdiff_t kGuard = 64;

template <typename T>
T Sentinel();
template <>
double Sentinel<double>() {
    // A signalling-NaN payload: no arithmetic result and no copied table
    // value has these bits.
    constexpr uint64_t kBits = 0x7FF4A5A5DEADBEEFull;
    double d;
    std::memcpy(&d, &kBits, sizeof d);
    return d;
}
template <>
int32_t Sentinel<int32_t>() {
    return 0x5A5A5A5A;
}

// A caller's array of `documented` elements with guards before element 0 and
// after the last element, all filled with the sentinel.
template <typename T>
class Guarded {
public:
    explicit Guarded(ptrdiff_t documented) : documented_(documented), cells_(documented + 2 * kGuard) { Reset(); }
    T* data() { return cells_.data() + kGuard; }
    T& operator[](ptrdiff_t k) { return cells_[kGuard + k]; }
    const T& operator[](ptrdiff_t k) const { return cells_[kGuard + k]; }
    ptrdiff_t documented() const { return documented_; }
    void Reset() {
        const T s = Sentinel<T>();
        for (T& c : cells_) std::memcpy(&c, &s, sizeof s);
    }
    // Elements first .. last-1 (element 0 is index 0; the guards lie at
    // -kGuard .. -1 and documented .. documented + kGuard - 1) still hold the
    // sentinel bits.
    ::testing::AssertionResult Untouched(ptrdiff_t first, ptrdiff_t last) const {
        const T s = Sentinel<T>();
        for (ptrdiff_t k = first; k < last; ++k)
            if (std::memcmp(&cells_[kGuard + k], &s, sizeof s) != 0)
                return ::testing::AssertionFailure() << "element " << k << " written (documented " << documented_
                                                     << ", untouched range " << first << ".." << last - 1 << ")";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult GuardsIntact() const {
        if (auto r = Untouched(-kGuard, 0); !r) return r;
        return Untouched(documented_, documented_ + kGuard);
    }
    ::testing::AssertionResult AllUntouched() const { return Untouched(-kGuard, documented_ + kGuard); }

private:
    ptrdiff_t documented_;
    std::vector<T> cells_;
};

// ---- result checks -------------------------------------------------------------

// NaN is an honest answer only to a NaN question.
::testing::AssertionResult NoNaNUnlessAsked(double result, bool askedWithNaN) {
    if (std::isnan(result) && !askedWithNaN) return ::testing::AssertionFailure() << "NaN from numbers";
    return ::testing::AssertionSuccess();
}

bool IsOneOf(double result, std::initializer_list<double> codes) {
    for (double c : codes)
        if (result == c) return true;
    return false;
}

// Library state as a freshly loaded library has it, before and after every
// test: empty decay store, cut-off 0, no shield, no build-up table.
class ExportRobustness : public ::testing::Test {
protected:
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }
    static void Restore() {
        RESETMEM();
        SETENERGYMIN(0);
        const double densityOnly[2] = {1.0, 0.0}, thickness[1] = {0.0};
        ASSERT_EQ(LOAD_SHIELD(densityOnly, thickness), 1) << "a shield without components";
        const double unused[1] = {0.0};
        ASSERT_EQ(LOAD_BUILDUPT(unused, 2, 3), -12) << "a refused load leaves no table";
    }
    // Iron, 7.874 g/cm^3, 2 cm.
    static void LoadIronShield() {
        const double a[3] = {7.874, 26.0, 0.0}, b[3] = {2.0, 1.0, 0.0};
        ASSERT_EQ(LOAD_SHIELD(a, b), 2);
    }
};

// Every identity (Z 1..110, A 1..270, I 0..2) the data set holds.
struct Identity {
    int32_t z, a, i;
};
std::vector<Identity> PresentNuclides() {
    std::vector<Identity> present;
    for (int32_t z = 1; z <= radphys::kMaxAtomicNumber; ++z)
        for (int32_t a = 1; a <= radphys::kMaxMassNumber; ++a)
            for (int32_t i = 0; i <= radphys::kMaxIsomer; ++i)
                if (HALFLIFE(z, a, i) != -2.0) present.push_back({z, a, i});
    return present;
}

std::string Name(const Identity& id) {
    std::ostringstream s;
    s << "(" << id.z << ", " << id.a << ", " << id.i << ")";
    return s.str();
}

// ---- nuclide identities ----------------------------------------------------------

// The exports that take Z, A, I (DECAY has its own tests below), called with
// guarded line lists. Out of range they answer -2; for a nuclide absent from
// the data set GETSV, GETMCNPWT and GETATTEN answer 0 (no photons from it)
// and the others -2. The line lists stay untouched either way.
TEST_F(ExportRobustness, IdentitiesOutOfRangeOrAbsentGiveTheirCodesAndWriteNothing) {
    LoadIronShield();  // so that GETATTEN reaches its identity check
    struct Export {
        const char* name;
        double (*call)(double* e, double* y, const Identity& id);
        double absent;
    };
    const Export exports[] = {
        {"HALFLIFE", [](double*, double*, const Identity& n) { return HALFLIFE(n.z, n.a, n.i); }, -2.0},
        {"GETBEQ", [](double*, double*, const Identity& n) { return GETBEQ(n.z, n.a, n.i, 1.0); }, -2.0},
        {"GETMASS", [](double*, double*, const Identity& n) { return GETMASS(n.z, n.a, n.i, 1.0); }, -2.0},
        {"GETTOXIC", [](double*, double*, const Identity& n) { return GETTOXIC(n.z, n.a, n.i, 1.0); }, -2.0},
        {"GETGAMMA", [](double* e, double* y, const Identity& n) { return double(GETGAMMA(e, y, n.z, n.a, n.i)); }, -2.0},
        {"GETXRAYS", [](double* e, double* y, const Identity& n) { return double(GETXRAYS(e, y, n.z, n.a, n.i)); }, -2.0},
        {"GETPHOTONS", [](double* e, double* y, const Identity& n) { return double(GETPHOTONS(e, y, n.z, n.a, n.i)); },
         -2.0},
        {"GETDOSE", [](double*, double*, const Identity& n) { return GETDOSE(n.z, n.a, n.i); }, -2.0},
        {"GETSV", [](double*, double*, const Identity& n) { return GETSV(n.z, n.a, n.i, 1e6); }, 0.0},
        {"GETMCNPWT", [](double*, double*, const Identity& n) { return GETMCNPWT(n.z, n.a, n.i); }, 0.0},
        {"GETATTEN", [](double*, double*, const Identity& n) { return GETATTEN(n.z, n.a, n.i); }, 0.0},
    };
    const Identity outOfRange[] = {
        {kIntMin, 60, 0}, {-1, 60, 0}, {0, 60, 0}, {111, 60, 0},  {kIntMax, 60, 0},  {27, kIntMin, 0},
        {27, -1, 0},      {27, 0, 0},  {27, 271, 0}, {27, kIntMax, 0}, {27, 60, kIntMin}, {27, 60, -1},
        {27, 60, 3},      {27, 60, kIntMax}, {kIntMin, kIntMin, kIntMin}, {kIntMax, kIntMax, kIntMax},
        {0, 0, 0},  // the inventory, but the store is empty
        {0, 1, 0},  // the free neutron's identity: Z = 0 is outside the exports' range
    };
    const Identity absent[] = {{27, 1, 0}, {110, 1, 2}, {1, 270, 2}};

    Guarded<double> energies(radphys::kLineListSize), yields(radphys::kLineListSize);
    for (const Export& x : exports) {
        for (const Identity& id : outOfRange) {
            EXPECT_EQ(x.call(energies.data(), yields.data(), id), -2.0) << x.name << Name(id);
            EXPECT_TRUE(energies.AllUntouched()) << x.name << Name(id);
            EXPECT_TRUE(yields.AllUntouched()) << x.name << Name(id);
        }
        for (const Identity& id : absent) {
            EXPECT_EQ(x.call(energies.data(), yields.data(), id), x.absent) << x.name << Name(id) << " absent";
            EXPECT_TRUE(energies.AllUntouched()) << x.name << Name(id);
            EXPECT_TRUE(yields.AllUntouched()) << x.name << Name(id);
        }
    }
}

// The nuclide constants and GETSV take the amount as it comes: the sign of
// the answer is the sign of the amount, a stable nuclide (and for GETTOXIC
// one without a dose coefficient) gives 0 for any amount, a negative activity
// gives GETSV's -7, NaN comes back only for NaN, and a result beyond the
// range of doubles (only for amounts near or at the largest doubles) is -18,
// never an infinity.
TEST_F(ExportRobustness, NuclideConstantsTakeAnyAmount) {
    const double amounts[] = {kNaN, kInf, -kInf, kHuge, -kHuge, kDenormal, -kDenormal, DBL_MIN, 0.0, -0.0, 1.0, -1.0};
    const Identity cobalt60{27, 60, 0}, iron56{26, 56, 0}, barium137m{56, 137, 1}, sink{110, 270, 0};
    using Constant = double(RADPHYS_CALL*)(int32_t, int32_t, int32_t, double);
    const struct {
        const char* name;
        Constant call;
    } constants[] = {{"GETBEQ", GETBEQ}, {"GETMASS", GETMASS}, {"GETTOXIC", GETTOXIC}};

    for (double m : amounts) {
        const bool nan = std::isnan(m);
        for (const auto& c : constants) {
            const double r = c.call(cobalt60.z, cobalt60.a, cobalt60.i, m);
            EXPECT_TRUE(NoNaNUnlessAsked(r, nan)) << c.name << " Co-60 " << m;
            if (!nan) {
                const bool huge = std::fabs(m) > 1e300;
                EXPECT_TRUE(std::isfinite(r)) << c.name << " Co-60 " << m;
                if (!(huge && r == -18.0)) {
                    EXPECT_EQ(std::signbit(r), std::signbit(m)) << c.name << " Co-60 " << m << " gives " << r;
                }
                if (std::fabs(m) >= 1.0) {
                    EXPECT_NE(r, 0.0) << c.name << " Co-60 " << m;
                }
            }
            // Stable nuclides and the sink row have no activity, whatever the
            // amount; "0 for a stable nuclide".
            for (const Identity& stable : {iron56, sink}) {
                const double s = c.call(stable.z, stable.a, stable.i, m);
                if (!nan || !std::isnan(s)) {
                    EXPECT_EQ(s, 0.0) << c.name << Name(stable) << " amount " << m;
                }
            }
        }
        // "0 for a stable or unlisted nuclide": Ba-137m has no ingestion
        // coefficient.
        const double t = GETTOXIC(barium137m.z, barium137m.a, barium137m.i, m);
        if (!nan || !std::isnan(t)) {
            EXPECT_EQ(t, 0.0) << "GETTOXIC Ba-137m amount " << m;
        }

        const double sv = GETSV(cobalt60.z, cobalt60.a, cobalt60.i, m);
        EXPECT_TRUE(NoNaNUnlessAsked(sv, nan)) << "GETSV Co-60 " << m;
        if (!nan && m < 0.0) {
            EXPECT_TRUE(IsOneOf(sv, {-7.0, 0.0})) << "GETSV Co-60 " << m << " gives " << sv;  // 0: underflow
        }
        if (!nan && m >= 0.0) {
            EXPECT_TRUE(sv >= 0.0 || (m > 1e300 && sv == -18.0)) << "GETSV Co-60 " << m << " gives " << sv;
        }
        if (!nan) {
            EXPECT_TRUE(std::isfinite(sv)) << "GETSV Co-60 " << m;
        }
        // No photons from an absent nuclide or from pure beta emitter H-3:
        // 0, or -7 for a negative activity.
        for (const Identity& dark : {Identity{27, 1, 0}, Identity{1, 3, 0}}) {
            const double d = GETSV(dark.z, dark.a, dark.i, m);
            if (!nan || !std::isnan(d)) {
                EXPECT_TRUE(d == 0.0 || (m < 0.0 && d == -7.0)) << "GETSV" << Name(dark) << " " << m << " gives " << d;
            }
        }
        EXPECT_EQ(GETSV(kIntMin, 60, 0, m), -2.0) << m;
    }
}

// ---- interaction coefficients and the shield ---------------------------------------

enum class Expect { kCode, kPositive, kFiniteNonNegative };
struct Expected {
    Expect kind;
    double code;
};
constexpr Expected Code(double c) { return {Expect::kCode, c}; }
constexpr Expected kPositive{Expect::kPositive, 0.0};
constexpr Expected kFiniteNonNegative{Expect::kFiniteNonNegative, 0.0};

::testing::AssertionResult Meets(double r, Expected e, bool askedWithNaN) {
    if (askedWithNaN && std::isnan(r)) return ::testing::AssertionSuccess();
    switch (e.kind) {
        case Expect::kCode:
            if (r == e.code) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << r << " instead of the code " << e.code;
        case Expect::kPositive:
            if (std::isfinite(r) && r > 0.0) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << r << " instead of a positive coefficient";
        case Expect::kFiniteNonNegative:
            if (std::isfinite(r) && r >= 0.0) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << r << " instead of a finite value >= 0";
    }
    return ::testing::AssertionFailure();
}

// Every export that takes a photon energy, with energies outside every
// table: not positive or above 20 MeV give -9; positive energies below the
// first point give -10 where a coefficient row is looked up, and the
// low-energy fit of tissue and air.
TEST_F(ExportRobustness, EnergiesOutsideTheTablesGiveTheirCodes) {
    LoadIronShield();
    struct Energy {
        double e;
        Expected row;     // row lookups: elements, mixtures, the shield
        Expected medium;  // tissue and air
    };
    const Energy energies[] = {
        {kNaN, Code(-9), Code(-9)},
        {-kInf, Code(-9), Code(-9)},
        {-kHuge, Code(-9), Code(-9)},
        {-1.0, Code(-9), Code(-9)},
        {-kDenormal, Code(-9), Code(-9)},
        {-0.0, Code(-9), Code(-9)},
        {0.0, Code(-9), Code(-9)},
        {kDenormal, Code(-10), kFiniteNonNegative},
        {DBL_MIN, Code(-10), kFiniteNonNegative},
        {1e-300, Code(-10), kFiniteNonNegative},
        {1.0, Code(-10), kFiniteNonNegative},
        {999.0, Code(-10), kPositive},
        {1000.0, kPositive, kPositive},
        {1e6, kPositive, kPositive},
        {2e7, kPositive, kPositive},
        {2.00001e7, Code(-9), Code(-9)},
        {kHuge, Code(-9), Code(-9)},
        {kInf, Code(-9), Code(-9)},
    };
    struct Export {
        const char* name;
        double (*call)(double);
        bool medium;
    };
    const Export exports[] = {
        {"GETELEM_ATTEN", [](double e) { return GETELEM_ATTEN(26, e); }, false},
        {"GETELEM_ATTEN_ENG", [](double e) { return GETELEM_ATTEN_ENG(26, e); }, false},
        {"GETMAT_ATTEN",
         [](double e) {
             const int32_t rows[1] = {26};
             const double es[2] = {e, 0.0}, ws[1] = {1.0};
             return GETMAT_ATTEN(rows, es, ws);
         },
         false},
        {"GETMAT_ATTEN_ENG",
         [](double e) {
             int32_t rows[1] = {26};
             double es[2] = {e, 0.0}, ws[1] = {1.0};
             return MyMathFuncs::GETMAT_ATTEN_ENG(rows, es, ws);
         },
         false},
        {"PHOTONATTEN", MyMathFuncs::PHOTONATTEN, false},
        {"PHOTONENGABS", MyMathFuncs::PHOTONENGABS, false},
        {"GETMFP", MyMathFuncs::GETMFP, false},
        {"GETABSORB", [](double e) { return GETABSORB(e); }, true},
        {"GETEXPOSURE", [](double e) { return GETEXPOSURE(e); }, true},
    };
    for (const Export& x : exports)
        for (const Energy& e : energies)
            EXPECT_TRUE(Meets(x.call(e.e), x.medium ? e.medium : e.row, std::isnan(e.e))) << x.name << "(" << e.e << ")";
}

// Rows outside 1..154 and the empty rows 93..119 give -2, in a single
// lookup and as an entry of a mixture.
TEST_F(ExportRobustness, UnknownCoefficientRowsGiveMinusTwo) {
    for (int32_t row : {kIntMin, -1, 0, 93, 100, 119, 155, kIntMax}) {
        EXPECT_EQ(GETELEM_ATTEN(row, 1e6), -2.0) << row;
        EXPECT_EQ(GETELEM_ATTEN_ENG(row, 1e6), -2.0) << row;
        int32_t rows[2] = {26, row};
        double es[3] = {1e6, 1e6, 0.0}, ws[2] = {0.5, 0.5};
        EXPECT_EQ(GETMAT_ATTEN(rows, es, ws), -2.0) << row;
        EXPECT_EQ(MyMathFuncs::GETMAT_ATTEN_ENG(rows, es, ws), -2.0) << row;
    }
    for (int32_t row : {1, 92, 120, 154}) EXPECT_TRUE(Meets(GETELEM_ATTEN(row, 1e6), kPositive, false)) << row;
}

// A mixture list is read up to its 101st energy at most: 100 entries sum,
// a 101st is refused with -9 without reading past it. The arrays have
// exactly the length a host would give them, and the export that takes
// them as plain pointers leaves them unchanged.
TEST_F(ExportRobustness, MixtureListsReadNoMoreThanTheirEntries) {
    const double iron = GETELEM_ATTEN(26, 1e6);
    const double ironEng = GETELEM_ATTEN_ENG(26, 1e6);
    struct Mixture {
        std::vector<int32_t> rows;
        std::vector<double> energies, weights;
        Mixture(size_t entries, bool terminated)
            : rows(entries, 26), energies(entries + (terminated ? 1 : 0), 1e6), weights(entries, 1.0 / entries) {
            if (terminated) energies.back() = 0.0;
        }
        double Attenuation() { return GETMAT_ATTEN(rows.data(), energies.data(), weights.data()); }
        double Absorption() {
            const Mixture before = *this;
            const double r = MyMathFuncs::GETMAT_ATTEN_ENG(rows.data(), energies.data(), weights.data());
            EXPECT_EQ(rows, before.rows);
            EXPECT_EQ(std::memcmp(energies.data(), before.energies.data(), energies.size() * sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(weights.data(), before.weights.data(), weights.size() * sizeof(double)), 0);
            return r;
        }
    };
    const size_t full = radphys::kMaxMixtureEntries;
    Mixture hundred(full, true);
    EXPECT_NEAR(hundred.Attenuation(), iron, 1e-12 * iron);
    EXPECT_NEAR(hundred.Absorption(), ironEng, 1e-12 * ironEng);
    Mixture tooLong(full + 1, false);  // the 101st energy is positive: the list goes on
    EXPECT_EQ(tooLong.Attenuation(), -9.0);
    EXPECT_EQ(tooLong.Absorption(), -9.0);

    struct Spoiler {
        const char* what;
        void (*spoil)(Mixture&);
        Expected expected;
        bool nan;
    };
    const Spoiler spoilers[] = {
        {"NaN first energy", [](Mixture& m) { m.energies[0] = kNaN; }, Code(-9), true},
        {"NaN later energy ends the list", [](Mixture& m) { m.energies[1] = kNaN; }, kPositive, true},
        {"negative later energy ends the list", [](Mixture& m) { m.energies[1] = -kInf; }, kPositive, false},
        {"entry below its row", [](Mixture& m) { m.energies[50] = kDenormal; }, Code(-10), false},
        {"entry above 20 MeV", [](Mixture& m) { m.energies[50] = kInf; }, Code(-9), false},
        {"entry with an unknown row", [](Mixture& m) { m.rows[50] = kIntMin; }, Code(-2), false},
        // A sum that is no finite number is reported as -18.
        {"NaN weight", [](Mixture& m) { m.weights[3] = kNaN; }, Code(-18), false},
        {"huge weights", [](Mixture& m) { m.weights.assign(m.weights.size(), kHuge); }, Code(-18), false},
    };
    for (const Spoiler& s : spoilers) {
        Mixture m(full, true);
        s.spoil(m);
        const double a = m.Attenuation(), e = m.Absorption();
        EXPECT_TRUE(Meets(a, s.expected, s.nan)) << s.what;
        EXPECT_TRUE(Meets(e, s.expected, s.nan)) << s.what;
    }
}

// Component rows arrive as doubles and are truncated toward zero; values
// beyond any row fail in the lookups with -2, values that end the list (not
// positive, NaN) or truncate to row 0 leave no shield.
TEST_F(ExportRobustness, ShieldRowsArriveAsAnyDouble) {
    const double iron = GETELEM_ATTEN(26, 1e6);
    const double lastRow = GETELEM_ATTEN(154, 1e6);
    struct Case {
        double entry;
        int32_t count;
        double attenuation;  // PHOTONATTEN(1 MeV) with density and weight 1
        std::initializer_list<double> alsoAccepted;
    };
    const Case cases[] = {
        {26.0, 2, iron, {}},
        {26.9, 2, iron, {}},
        {154.9, 2, lastRow, {}},
        {155.0, 2, -2.0, {}},
        {1e300, 2, -2.0, {}},
        {2147483647.0, 2, -2.0, {}},
        {2147483648.0, 2, -2.0, {}},
        {kHuge, 2, -2.0, {}},
        {kInf, 2, -2.0, {}},
        {kNaN, 1, -11.0, {}},
        {-0.5, 1, -11.0, {}},
        {-kInf, 1, -11.0, {}},
        {-0.0, 1, -11.0, {}},
        {0.999, 2, -11.0, {-2.0}},      // truncates to row 0
        {kDenormal, 2, -11.0, {-2.0}},  // likewise
    };
    for (const Case& c : cases) {
        const double a[3] = {1.0, c.entry, 0.0}, b[3] = {1.0, 1.0, 0.0};
        EXPECT_EQ(LOAD_SHIELD(a, b), c.count) << c.entry;
        const double r = MyMathFuncs::PHOTONATTEN(1e6);
        EXPECT_TRUE(r == c.attenuation || IsOneOf(r, c.alsoAccepted)) << c.entry << " gives " << r;
        EXPECT_FALSE(std::isnan(MyMathFuncs::PHOTONENGABS(1e6))) << c.entry;
        EXPECT_FALSE(std::isnan(MyMathFuncs::GETMFP(1e6))) << c.entry;
        EXPECT_FALSE(std::isnan(GETATTEN(27, 60, 0))) << c.entry;
    }
}

// A density that is not positive is refused and keeps the earlier shield;
// 99 components load, the 100th is refused with -12. The arrays are exactly
// as long as the entries read (the terminating entry included).
TEST_F(ExportRobustness, ShieldDensityAndComponentCount) {
    LoadIronShield();
    const double loaded = MyMathFuncs::PHOTONATTEN(1e6);
    for (double density : {kNaN, -kInf, -kHuge, -1.0, -kDenormal, -0.0, 0.0}) {
        const std::vector<double> a = {density, 82.0, 0.0}, b = {1.0, 1.0};
        EXPECT_EQ(LOAD_SHIELD(a.data(), b.data()), -11) << density;
        EXPECT_EQ(MyMathFuncs::PHOTONATTEN(1e6), loaded) << density << ": the earlier shield stays";
    }
    for (double density : {kDenormal, kHuge, kInf}) {
        const std::vector<double> a = {density, 26.0, 0.0}, b = {1.0, 1.0};
        EXPECT_EQ(LOAD_SHIELD(a.data(), b.data()), 2) << density;
        const double r = MyMathFuncs::PHOTONATTEN(1e6);
        // A density whose product leaves the range of doubles: -18.
        EXPECT_TRUE((r >= 0.0 && std::isfinite(r)) || (density > 1e300 && r == -18.0)) << density << " gives " << r;
    }
    for (double thickness : {kNaN, kInf, -kHuge}) {
        const std::vector<double> a = {7.874, 26.0, 0.0}, b = {thickness, 1.0};
        EXPECT_EQ(LOAD_SHIELD(a.data(), b.data()), 2);
        EXPECT_TRUE(NoNaNUnlessAsked(MyMathFuncs::GETMFP(1e6), std::isnan(thickness))) << thickness;
    }

    const int32_t most = radphys::kMaxShieldComponents - 1;
    std::vector<double> a(most + 2, 26.0), b(most + 1, 1.0 / most);  // a[most + 1] ends the list
    a[0] = 7.874;
    a[most + 1] = 0.0;
    EXPECT_EQ(LOAD_SHIELD(a.data(), b.data()), most + 1);
    EXPECT_NEAR(MyMathFuncs::PHOTONATTEN(1e6), loaded, 1e-12 * loaded);
    std::vector<double> tooMany(radphys::kMaxShieldComponents + 1, 26.0), weights(radphys::kMaxShieldComponents + 1, 0.01);
    tooMany[0] = 7.874;
    EXPECT_EQ(LOAD_SHIELD(tooMany.data(), weights.data()), -12);
}

// ---- build-up ------------------------------------------------------------------

// A host build-up array of exactly the elements LOAD_BUILDUPT reads:
// rows 0..mfpCount of stride 501, the last row up to column energyCount.
struct HostBuildup {
    int32_t mfpCount, energyCount;
    std::vector<double> cells;
    HostBuildup(int32_t mfp, int32_t energies)
        : mfpCount(mfp), energyCount(energies), cells(size_t(mfp) * radphys::kBuildupHostStride + energies + 1, 0.0) {
        for (int32_t j = 1; j <= energies; ++j) at(0, j) = 100.0 * j;  // energies 100, 200, ...
        for (int32_t i = 1; i <= mfp; ++i) {
            at(i, 0) = mfp + 1 - i;  // depths mfp .. 1
            for (int32_t j = 1; j <= energies; ++j) at(i, j) = 1.0 + (mfp + 1 - i) * 0.5 + j * 0.01;
        }
    }
    double& at(int32_t i, int32_t j) { return cells[size_t(i) * radphys::kBuildupHostStride + j]; }
    int32_t Load() { return LOAD_BUILDUPT(cells.data(), mfpCount, energyCount); }
};

// Dimensions outside 3..500 are refused before anything is read (the array
// passed holds one element), and every refusal leaves no table.
TEST_F(ExportRobustness, BuildupDimensionsOutsideTheirRangeAreRefused) {
    struct Case {
        int32_t mfp, energies;
        std::initializer_list<double> codes;
    };
    const Case cases[] = {
        {kIntMin, 3, {-12}}, {3, kIntMin, {-12}}, {-1, 3, {-12}}, {0, 0, {-12}},
        {2, 3, {-12}},       {3, 2, {-12}},       {501, 3, {-11}}, {3, 501, {-11}},
        {kIntMax, 3, {-11}}, {3, kIntMax, {-11}}, {kIntMax, kIntMin, {-11, -12}}, {kIntMin, kIntMax, {-11, -12}},
    };
    HostBuildup good(3, 3);
    for (const Case& c : cases) {
        ASSERT_EQ(good.Load(), 0);
        const std::vector<double> one(1, 1.0);
        EXPECT_TRUE(IsOneOf(LOAD_BUILDUPT(one.data(), c.mfp, c.energies), c.codes)) << c.mfp << " x " << c.energies;
        EXPECT_EQ(GETBUILDUP(150.0, 1.5), -14.0) << c.mfp << " x " << c.energies << ": no table after a refusal";
    }
    HostBuildup largest(radphys::kMaxBuildupDimension, radphys::kMaxBuildupDimension);
    EXPECT_EQ(largest.Load(), 0);
    EXPECT_EQ(GETBUILDUP(250.0, 0.0), 1.0);
    EXPECT_TRUE(Meets(GETBUILDUP(50000.0, 500.0), kPositive, false));
}

// Factors that are not positive (NaN included) are refused with -13 and
// leave no table; headers are not checked, and a lookup in a table with
// hostile headers or factors still answers with a code or a number, never
// with NaN made from numbers.
TEST_F(ExportRobustness, BuildupEntriesOfAnyValue) {
    struct Case {
        const char* what;
        int32_t i, j;
        double value;
        int32_t load;
    };
    const Case cases[] = {
        {"NaN factor", 2, 2, kNaN, -13},         {"-0 factor", 3, 1, -0.0, -13},
        {"-inf factor", 1, 3, -kInf, -13},        {"negative factor", 3, 3, -1.0, -13},
        {"denormal factor", 2, 2, kDenormal, 0}, {"largest factor", 2, 2, kHuge, 0},
        {"infinite factor", 2, 2, kInf, 0},      {"NaN depth", 1, 0, kNaN, 0},
        {"NaN energy", 0, 2, kNaN, 0},            {"infinite energy", 0, 3, kInf, 0},
        {"negative depth", 3, 0, -5.0, 0},       {"NaN corner", 0, 0, kNaN, 0},
    };
    const double depths[] = {kNaN, -1.0, 0.0, 0.5, 1.0, 2.0, 2.5, 3.0, kInf};
    const double energies[] = {kNaN, 0.0, 100.0, 150.0, 200.0, 300.0, 1e6, kHuge, kInf};
    for (const Case& c : cases) {
        HostBuildup t(3, 3);
        t.at(c.i, c.j) = c.value;
        ASSERT_EQ(t.Load(), c.load) << c.what;
        if (c.load != 0) {
            EXPECT_EQ(GETBUILDUP(150.0, 1.5), -14.0) << c.what;
            continue;
        }
        // NaN or infinite headers (row 0, column 0) make the brackets
        // meaningless: NaN may come back. A factor may not produce NaN: an
        // infinite one has ln B above 700.
        const bool header = c.i == 0 || c.j == 0;
        const bool nanInTable = std::isnan(c.value) || (header && std::isinf(c.value));
        for (double d : depths)
            for (double e : energies) {
                const double b = GETBUILDUP(e, d);
                if (IsOneOf(b, {-10.0, -13.0, -14.0})) continue;
                EXPECT_TRUE(NoNaNUnlessAsked(b, nanInTable || std::isnan(e) || std::isnan(d)))
                    << c.what << ": GETBUILDUP(" << e << ", " << d << ")";
            }
    }
}

// The documented answers of the lookup at hostile arguments, on a plain
// table (depths 3, 2, 1; energies 100, 200, 300).
TEST_F(ExportRobustness, BuildupLookupTakesAnyEnergyAndDepth) {
    HostBuildup t(3, 3);
    ASSERT_EQ(t.Load(), 0);
    for (double d : {kNaN, -kInf, -kHuge, -1.0, -kDenormal, 3.0000001, kHuge, kInf})
        EXPECT_EQ(GETBUILDUP(150.0, d), -10.0) << "depth " << d;
    for (double e : {kNaN, -kInf, -kHuge, -1.0, -kDenormal, -0.0, 0.0, kDenormal, 99.99})
        EXPECT_EQ(GETBUILDUP(e, 1.5), -13.0) << "energy " << e;
    EXPECT_EQ(GETBUILDUP(150.0, -0.0), 1.0) << "-0 is depth 0";
    EXPECT_EQ(GETBUILDUP(kNaN, kNaN), -10.0) << "the depth is checked first";
    // Above the last energy ln B is extrapolated along the last two columns;
    // infinitely far it is a code or a number, never NaN.
    for (double e : {1e300, kHuge, kInf}) EXPECT_TRUE(NoNaNUnlessAsked(GETBUILDUP(e, 1.5), false)) << e;
    // Equal factors in the last two columns: the extrapolation is flat.
    HostBuildup flat(3, 3);
    for (int32_t i = 1; i <= 3; ++i) flat.at(i, 3) = flat.at(i, 2);
    ASSERT_EQ(flat.Load(), 0);
    for (double e : {1e300, kHuge, kInf}) {
        const double b = GETBUILDUP(e, 2.0);
        EXPECT_TRUE(std::fabs(b - flat.at(2, 2)) <= 1e-12 * flat.at(2, 2) || IsOneOf(b, {-13.0, -14.0}))
            << "flat extrapolation to " << e << " gives " << b;
    }
}

// Taylor sets read exactly rows 0..(int)(m + 1) of their four arrays (the
// arrays here have exactly that many elements) and never change them;
// slots and counts outside the store are refused with -17.
TEST_F(ExportRobustness, TaylorSetsReadOnlyTheirRows) {
    struct Arrays {
        std::vector<double> a, b, c, d;
        explicit Arrays(size_t n, double m, double slot) : a(n, 1.5), b(n, 2.5), c(n, 3.5), d(n, 4.5) {
            a[0] = m;
            b[0] = slot;
        }
        int32_t Load() {
            const Arrays before = *this;
            const int32_t r = MyMathFuncs::LOAD_TAYLORS(a.data(), b.data(), c.data(), d.data());
            EXPECT_TRUE(std::memcmp(a.data(), before.a.data(), a.size() * 8) == 0 &&
                        std::memcmp(b.data(), before.b.data(), b.size() * 8) == 0 &&
                        std::memcmp(c.data(), before.c.data(), c.size() * 8) == 0 &&
                        std::memcmp(d.data(), before.d.data(), d.size() * 8) == 0)
                << "LOAD_TAYLORS changed its arrays";
            return r;
        }
    };
    const double lastSlot = radphys::kTaylorSlots - 1;
    EXPECT_EQ(Arrays(radphys::kTaylorRows, radphys::kTaylorRows - 2, lastSlot).Load(), 0) << "rows 0..500";
    EXPECT_EQ(Arrays(2, 0.0, lastSlot).Load(), 0) << "rows 0..1";
    EXPECT_EQ(Arrays(1, -1.5, lastSlot).Load(), 0) << "row 0 alone";
    const struct {
        double m, slot;
    } refused[] = {{kNaN, 0}, {kInf, 0}, {kHuge, 0}, {500.0, 0}, {3, kNaN}, {3, -kInf}, {3, kInf},
                   {3, -1.0}, {3, 101.0}, {3, -kHuge}, {3, kHuge}, {kNaN, kNaN}};
    for (const auto& r : refused) EXPECT_EQ(Arrays(1, r.m, r.slot).Load(), -17) << r.m << " in slot " << r.slot;
    EXPECT_EQ(Arrays(1, -2.0, lastSlot).Load(), 0) << "clears the slot again";
}

// ---- DECAY ---------------------------------------------------------------------

// The host's table: 1001 x 301 doubles with guards on either side.
class DecayTable : public Guarded<double> {
public:
    DecayTable() : Guarded<double>(kTableCells) {}
    double Cell(int32_t r, int32_t c) const { return (*this)[ptrdiff_t(r) * radphys::kDecayTableColumns + c]; }
    // The table is zero outside rows 0..points and columns 0..columns, cell
    // (0, 0) is 0, and, in the block, no cell is NaN (in mode 1 none is
    // infinite either: masses of a finite amount).
    ::testing::AssertionResult WrittenAsDocumented(int32_t points, int32_t columns, bool masses) const {
        if (auto g = GuardsIntact(); !g) return g;
        if (Cell(0, 0) != 0.0) return ::testing::AssertionFailure() << "cell (0, 0) is " << Cell(0, 0);
        for (int32_t r = 0; r < radphys::kDecayTableRows; ++r)
            for (int32_t c = 0; c < radphys::kDecayTableColumns; ++c) {
                const double v = Cell(r, c);
                if (r > points || c > columns) {
                    if (v != 0.0) return ::testing::AssertionFailure() << "cell (" << r << ", " << c << ") is " << v;
                } else if (std::isnan(v) || (masses && std::isinf(v))) {
                    return ::testing::AssertionFailure() << "cell (" << r << ", " << c << ") is " << v;
                }
            }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult AllZero() const { return WrittenAsDocumented(0, 0, true); }
};

struct DecayArgs {
    int32_t z, a, i;
    double amount, start, end;
    int32_t points, mode;
};
int32_t CallDecay(DecayTable& t, const DecayArgs& d) {
    return DECAY(t.data(), d.z, d.a, d.i, d.amount, d.start, d.end, d.points, d.mode);
}
std::string Describe(const DecayArgs& d) {
    std::ostringstream s;
    s << "DECAY(" << d.z << ", " << d.a << ", " << d.i << ", amount " << d.amount << ", start " << d.start << ", end "
      << d.end << ", points " << d.points << ", mode " << d.mode << ")";
    return s.str();
}

// Refused calls (-2 identity, -3 amount, -4 point count, -5 grid) leave every
// element of the host's table alone, on an empty store.
TEST_F(ExportRobustness, RefusedDecayCallsLeaveTheTableUntouched) {
    const DecayArgs cs137{55, 137, 0, 1.0, 0.0, 3.15e9, 5, 1};
    struct Case {
        DecayArgs args;
        int32_t code;
    };
    auto with = [&](auto change) {
        DecayArgs d = cs137;
        change(d);
        return d;
    };
    std::vector<Case> cases;
    for (const Identity& id : {Identity{kIntMin, 137, 0}, Identity{0, 0, 0}, Identity{111, 137, 0},
                               Identity{55, kIntMin, 0}, Identity{55, 271, 0}, Identity{55, 137, -1},
                               Identity{55, 137, 3}, Identity{kIntMax, kIntMax, kIntMax}})
        cases.push_back({with([&](DecayArgs& d) { d.z = id.z, d.a = id.a, d.i = id.i; }), -2});
    for (double amount : {kNaN, -kInf, -kHuge, -1.0, -kDenormal, -0.0, 0.0})
        cases.push_back({with([&](DecayArgs& d) { d.amount = amount; }), -3});
    for (int32_t points : {kIntMin, -1, 0, radphys::kMaxTimePoints + 1, kIntMax})
        cases.push_back({with([&](DecayArgs& d) { d.points = points; }), -4});
    for (auto grid : {std::pair{kNaN, 3.15e9}, {0.0, kNaN}, {kNaN, kNaN}, {0.0, kInf}, {kInf, kInf}, {-1.0, 3.15e9},
                      {-kInf, 3.15e9}, {0.0, -1.0}, {-kHuge, -1.0}, {10.0, 5.0}, {kHuge, 1.0}})
        cases.push_back({with([&](DecayArgs& d) { d.start = grid.first, d.end = grid.second; }), -5});
    // Modes outside 0..4 do not matter to the refusals.
    for (int32_t mode : {kIntMin, -1, 5, kIntMax})
        cases.push_back({with([&](DecayArgs& d) { d.amount = kNaN, d.mode = mode; }), -3});

    DecayTable table;
    for (const Case& c : cases) {
        RESETMEM();
        table.Reset();
        EXPECT_EQ(CallDecay(table, c.args), c.code) << Describe(c.args);
        EXPECT_TRUE(table.AllUntouched()) << Describe(c.args);
    }
}

// Calls that the checks let through, with hostile values: each returns a
// documented status with the table all 0, or succeeds with a table written
// only in its block, cell (0, 0) at 0 and no NaN (in mode 1, every mass
// finite).
TEST_F(ExportRobustness, DecayWithHostileValuesReturnsCodesOrFiniteTables) {
    const DecayArgs cs137{55, 137, 0, 1.0, 3.15e7, 3.15e9, 5, 1};
    const DecayArgs u238{92, 238, 0, 1.0, 3.15e7, 3.15e16, radphys::kMaxTimePoints, 1};
    struct Case {
        const char* what;
        std::vector<DecayArgs> calls;  // on an empty store; the last one is judged
    };
    auto with = [](DecayArgs d, auto change) {
        change(d);
        return d;
    };
    const Case cases[] = {
        {"Cs-137, 5 points", {cs137}},
        {"U-238, 1000 points, mode 1", {u238}},
        {"U-238, mode 2", {with(u238, [](DecayArgs& d) { d.mode = 2; })}},
        {"U-238, mode 3", {with(u238, [](DecayArgs& d) { d.mode = 3; })}},
        {"U-238, mode 4", {with(u238, [](DecayArgs& d) { d.mode = 4; })}},
        {"amount at the presence threshold", {with(cs137, [](DecayArgs& d) { d.amount = 1e-25; })}},
        {"denormal amount", {with(cs137, [](DecayArgs& d) { d.amount = kDenormal; })}},
        {"largest amount", {with(cs137, [](DecayArgs& d) { d.amount = kHuge; })}},
        {"largest amount of U-238", {with(u238, [](DecayArgs& d) { d.amount = kHuge; })}},
        {"infinite amount", {with(cs137, [](DecayArgs& d) { d.amount = kInf; })}},
        {"a mixture whose total overflows",
         {with(cs137, [](DecayArgs& d) { d.amount = kHuge; }), with(cs137, [](DecayArgs& d) { d.amount = kHuge; })}},
        {"start -0", {with(cs137, [](DecayArgs& d) { d.start = -0.0; })}},
        {"start equal to end", {with(cs137, [](DecayArgs& d) { d.start = d.end; })}},
        {"end 0", {with(cs137, [](DecayArgs& d) { d.start = 0.0, d.end = 0.0; })}},
        {"linear grid up to the largest double",
         {with(cs137, [](DecayArgs& d) { d.start = 0.0, d.end = kHuge, d.points = radphys::kMaxTimePoints; })}},
        {"geometric grid from the denormal to 1e308",
         {with(cs137, [](DecayArgs& d) { d.start = kDenormal, d.end = 1e308, d.points = 10; })}},
        {"geometric grid from the smallest normal to the largest double",
         {with(cs137, [](DecayArgs& d) { d.start = DBL_MIN, d.end = kHuge, d.points = 3; })}},
        {"geometric grid of 1000 points over 600 decades",
         {with(cs137, [](DecayArgs& d) { d.start = 1e-300, d.end = 1e300, d.points = radphys::kMaxTimePoints; })}},
        {"one point at the largest double", {with(cs137, [](DecayArgs& d) { d.end = kHuge, d.points = 1; })}},
        {"absent parent", {with(cs137, [](DecayArgs& d) { d.z = 27, d.a = 1; })}},
        {"mode 0", {with(cs137, [](DecayArgs& d) { d.mode = 0; })}},
        {"mode -1", {with(cs137, [](DecayArgs& d) { d.mode = -1; })}},
        {"mode 5", {with(cs137, [](DecayArgs& d) { d.mode = 5; })}},
        {"mode INT32_MIN", {with(cs137, [](DecayArgs& d) { d.mode = kIntMin; })}},
        {"mode INT32_MAX", {with(cs137, [](DecayArgs& d) { d.mode = kIntMax; })}},
        {"grid changed", {cs137, with(cs137, [](DecayArgs& d) { d.points = 6; })}},
    };
    DecayTable table;
    for (const Case& c : cases) {
        RESETMEM();
        int32_t result = 0;
        for (const DecayArgs& call : c.calls) {
            table.Reset();
            result = CallDecay(table, call);
        }
        const DecayArgs& last = c.calls.back();
        const std::string what = std::string(c.what) + ": " + Describe(last) + " returned " + std::to_string(result);
        // An amount that is not finite or would carry the store's total
        // beyond 1e300 g is refused before anything is written.
        if (result == -3) {
            EXPECT_FALSE(last.amount <= 1e300) << what;
            EXPECT_TRUE(table.AllUntouched()) << what;
            continue;
        }
        // Statuses whose table is all 0: -6 grid changed, -7, -8 balance,
        // 12, 93, 98; a mode outside 0..4 succeeds but writes nothing.
        const bool zeroed = IsOneOf(result, {-6, -7, -8, 12, 93, 98}) || last.mode == 0 ||
                            last.mode < 0 || last.mode > 4;
        if (zeroed) {
            EXPECT_TRUE(table.AllZero()) << what;
            if (last.mode < 0 || last.mode > 4) {
                EXPECT_GE(result, 1) << what << ": the column count";
            }
            continue;
        }
        ASSERT_GE(result, 1) << what;
        ASSERT_LE(result, radphys::kMaxResultColumns) << what;
        EXPECT_TRUE(table.WrittenAsDocumented(last.points, result, last.mode == 1)) << what;
        // Times ascend from 0 (or are the end alone).
        for (int32_t r = 2; r <= last.points; ++r)
            ASSERT_LE(table.Cell(r - 1, 0), table.Cell(r, 0)) << what << ": time point " << r;
    }
}

// ---- sort and runs -----------------------------------------------------------------

// Counts of 0 or below: GETIDXTAB writes nothing and returns 0, LISTCONSOL
// writes runStarts[1] = 1 alone and returns 1. Each call runs in a child
// process, so that a crash fails the case instead of the whole run.
TEST_F(ExportRobustness, SortAndRunsWithCountsOfZeroOrBelowWriteNothing) {
    auto documented = [](int32_t n) {
        Guarded<double> values(8);
        Guarded<int32_t> index(8);
        Guarded<int32_t> runStarts(8);
        Guarded<int32_t> runPositions(8);
        const bool sorted = MyMathFuncs::GETIDXTAB(values.data(), index.data(), n) == 0 && index.AllUntouched() &&
                            values.AllUntouched();
        const bool runs = MyMathFuncs::LISTCONSOL(values.data(), runStarts.data(), runPositions.data(), n) == 1 &&
                          runStarts[1] == 1 && runStarts.Untouched(-kGuard, 1) && runStarts.Untouched(2, 8 + kGuard) &&
                          runPositions.AllUntouched() && values.AllUntouched();
        return sorted && runs;
    };
    for (int32_t n : {0, -1, -1000, kIntMin + 1, kIntMin})
        EXPECT_EXIT(std::_Exit(documented(n) ? 0 : 1), ::testing::ExitedWithCode(0), "") << "n = " << n;
}

// Lists of every awkward kind: the index table becomes a permutation of
// 1..n (ascending where no NaN takes part) and the run arrays hold their
// runs; element 0 and everything after element n stay untouched, and the
// values are not changed.
TEST_F(ExportRobustness, SortAndRunsWriteExactlyElementsOneToN) {
    std::mt19937 random(20240611);
    const double awkward[] = {kNaN, kInf, -kInf, kHuge, -kHuge, kDenormal, -kDenormal, 0.0, -0.0, 1.0, -1.0};
    struct Pattern {
        const char* name;
        double (*value)(int32_t k, int32_t n, std::mt19937& random, const double* awkward);
        bool nan;
    };
    const Pattern patterns[] = {
        {"awkward values", [](int32_t, int32_t, std::mt19937& r, const double* w) { return w[r() % 11]; }, true},
        {"awkward without NaN", [](int32_t, int32_t, std::mt19937& r, const double* w) { return w[1 + r() % 10]; }, false},
        {"all NaN", [](int32_t, int32_t, std::mt19937&, const double*) { return kNaN; }, true},
        {"NaN every other", [](int32_t k, int32_t, std::mt19937&, const double*) { return k % 2 ? kNaN : double(k); }, true},
        {"all equal", [](int32_t, int32_t, std::mt19937&, const double*) { return 7.0; }, false},
        {"ascending", [](int32_t k, int32_t, std::mt19937&, const double*) { return double(k); }, false},
        {"descending", [](int32_t k, int32_t n, std::mt19937&, const double*) { return double(n - k); }, false},
        {"organ pipe", [](int32_t k, int32_t n, std::mt19937&, const double*) { return double(std::min(k, n - k)); }, false},
        {"sawtooth", [](int32_t k, int32_t, std::mt19937&, const double*) { return double(k % 9); }, false},
        {"random", [](int32_t, int32_t, std::mt19937& r, const double*) { return double(r() % 1000) - 500.0; }, false},
    };
    for (int32_t n : {1, 2, 7, 8, 9, 999, 5000}) {
        for (const Pattern& p : patterns) {
            const std::string what = std::string(p.name) + ", n = " + std::to_string(n);
            Guarded<double> values(n + 1);
            for (int32_t k = 1; k <= n; ++k) values[k] = p.value(k, n, random, awkward);
            const Guarded<double> given = values;
            Guarded<int32_t> index(n + 1);
            EXPECT_EQ(MyMathFuncs::GETIDXTAB(values.data(), index.data(), n), 0) << what;
            EXPECT_TRUE(index.Untouched(-kGuard, 1)) << what;
            EXPECT_TRUE(index.Untouched(n + 1, n + 1 + kGuard)) << what;
            EXPECT_EQ(std::memcmp(&values[-kGuard], &given[-kGuard], (n + 1 + 2 * kGuard) * sizeof(double)), 0) << what;
            std::vector<bool> seen(n + 1, false);
            bool permutation = true;
            for (int32_t k = 1; k <= n; ++k) {
                const int32_t x = index[k];
                permutation = permutation && x >= 1 && x <= n && !seen[x];
                if (x >= 1 && x <= n) seen[x] = true;
            }
            ASSERT_TRUE(permutation) << what;
            if (!p.nan) {
                for (int32_t k = 2; k <= n; ++k) ASSERT_LE(values[index[k - 1]], values[index[k]]) << what << " at " << k;
            }

            Guarded<double> ordered(n + 1);
            for (int32_t k = 1; k <= n; ++k) ordered[k] = values[index[k]];
            Guarded<int32_t> runStarts(n + 1), runPositions(n + 1);
            const int32_t runs = MyMathFuncs::LISTCONSOL(ordered.data(), runStarts.data(), runPositions.data(), n);
            ASSERT_GE(runs, 1) << what;
            ASSERT_LE(runs, n) << what;
            EXPECT_EQ(runStarts[1], 1) << what;
            EXPECT_TRUE(runStarts.Untouched(-kGuard, 1)) << what;
            EXPECT_TRUE(runStarts.Untouched(runs + 1, n + 1 + kGuard)) << what;
            EXPECT_TRUE(runPositions.Untouched(-kGuard, 1)) << what;
            EXPECT_TRUE(runPositions.Untouched(n + 1, n + 1 + kGuard)) << what;
            for (int32_t r = 2; r <= runs; ++r) ASSERT_LT(runStarts[r - 1], runStarts[r]) << what;
        }
    }
}

// ---- photon lines -------------------------------------------------------------------

// Every nuclide of the data set: the gamma, X-ray and combined lists write
// elements 1..n only, n within the longest list of the data, element 0
// never. Arrays are sized to that longest list.
TEST_F(ExportRobustness, NuclideLineListsStayWithinTheLongestList) {
    const int32_t longest = radphys::data::kMaxPhotonLinesPerNuclide;
    Guarded<double> energies(longest + 1), yields(longest + 1);
    struct Export {
        const char* name;
        int32_t(RADPHYS_CALL* call)(double*, double*, int32_t, int32_t, int32_t);
        int32_t most;
    };
    const Export exports[] = {{"GETGAMMA", GETGAMMA, radphys::data::kMaxGammaLinesPerNuclide},
                              {"GETXRAYS", GETXRAYS, radphys::data::kMaxXrayLinesPerNuclide},
                              {"GETPHOTONS", GETPHOTONS, longest}};
    const std::vector<Identity> present = PresentNuclides();
    ASSERT_GT(present.size(), 3000u);
    int32_t most = 0;
    for (const Identity& id : present) {
        int32_t counts[3];
        for (int e = 0; e < 3; ++e) {
            const Export& x = exports[e];
            energies.Reset();
            yields.Reset();
            const int32_t n = x.call(energies.data(), yields.data(), id.z, id.a, id.i);
            counts[e] = n;
            ASSERT_GE(n, 0) << x.name << Name(id);
            ASSERT_LE(n, x.most) << x.name << Name(id);
            ASSERT_TRUE(energies.Untouched(-kGuard, 1)) << x.name << Name(id);
            ASSERT_TRUE(yields.Untouched(-kGuard, 1)) << x.name << Name(id);
            ASSERT_TRUE(energies.Untouched(n + 1, longest + 1 + kGuard)) << x.name << Name(id);
            ASSERT_TRUE(yields.Untouched(n + 1, longest + 1 + kGuard)) << x.name << Name(id);
            for (int32_t k = 1; k <= n; ++k)
                ASSERT_TRUE(std::isfinite(energies[k]) && energies[k] > 0.0 && std::isfinite(yields[k]))
                    << x.name << Name(id) << " line " << k;
        }
        EXPECT_EQ(counts[2], counts[0] + counts[1]) << Name(id);
        most = std::max(most, counts[2]);
    }
    EXPECT_EQ(most, longest) << "some nuclide fills the longest list";

    // The largest cut-off drops every line: nothing is written at all.
    SETENERGYMIN(kIntMax);
    EXPECT_EQ(GETENERGYMIN(), kIntMax);
    for (const Export& x : exports) {
        energies.Reset();
        yields.Reset();
        EXPECT_EQ(x.call(energies.data(), yields.data(), 92, 238, 0), 0) << x.name;
        EXPECT_EQ(x.call(energies.data(), yields.data(), 83, 214, 0), 0) << x.name;
        EXPECT_TRUE(energies.AllUntouched()) << x.name;
        EXPECT_TRUE(yields.AllUntouched()) << x.name;
    }
    // The most negative one is stored as 0.
    EXPECT_EQ(SETENERGYMIN(kIntMin), 0);
    EXPECT_EQ(GETENERGYMIN(), 0);
    EXPECT_EQ(GETVERSION(), 101);
}

// The spectrum of the decay inventory writes at most 1000 elements (1..999),
// never element 0; an inventory with more lines is refused with -16 and the
// arrays untouched; GETXRAYS has no inventory mode.
TEST_F(ExportRobustness, InventorySpectrumStaysWithinAThousandElements) {
    const int32_t size = radphys::kLineListSize;  // the header's 1000 elements
    Guarded<double> energies(size), yields(size);
    DecayTable table;
    struct Parent {
        int32_t z, a, i;
    };
    const std::vector<std::vector<Parent>> inventories = {
        {{90, 232, 0}},                // a few hundred lines
        {{92, 238, 0}},                // gamma lines fit, photons overflow
        {{92, 235, 0}},                // gamma and photons fit
        {{90, 232, 0}, {92, 235, 0}},  // both overflow
        {{26, 56, 0}},                 // stable only: no activity, no lines
    };
    for (const auto& parents : inventories) {
        RESETMEM();
        for (const Parent& p : parents) {
            const int32_t columns = DECAY(table.data(), p.z, p.a, p.i, 1.0, 3.15e7, 3.15e16, 50, 1);
            ASSERT_GE(columns, 1) << p.z << "-" << p.a;
        }
        const std::string what = std::to_string(parents.size()) + " parents from Z = " + std::to_string(parents[0].z);
        for (auto call : {GETGAMMA, GETPHOTONS}) {
            energies.Reset();
            yields.Reset();
            const int32_t n = call(energies.data(), yields.data(), 0, 0, 0);
            if (n == -16) {
                EXPECT_TRUE(energies.AllUntouched()) << what;
                EXPECT_TRUE(yields.AllUntouched()) << what;
                continue;
            }
            ASSERT_GE(n, 0) << what;
            ASSERT_LE(n, size - 1) << what;
            EXPECT_TRUE(energies.Untouched(-kGuard, 1)) << what;
            EXPECT_TRUE(yields.Untouched(-kGuard, 1)) << what;
            EXPECT_TRUE(energies.Untouched(n + 1, size + kGuard)) << what;
            EXPECT_TRUE(yields.Untouched(n + 1, size + kGuard)) << what;
            for (int32_t k = 2; k <= n; ++k) ASSERT_GT(energies[k - 1], energies[k]) << what << " descending at " << k;
        }
        energies.Reset();
        EXPECT_EQ(GETXRAYS(energies.data(), yields.data(), 0, 0, 0), -2) << what;
        EXPECT_TRUE(energies.AllUntouched()) << what;
    }
}

// Dose rate, source weight and shield attenuation of every nuclide of the
// data set: numbers, never NaN or infinite, never negative. The dose routines
// take every line (cut-off 0, the tissue fit below 1 keV); the attenuation
// takes the lines above 1 keV, where lead's row begins.
TEST_F(ExportRobustness, DoseAndAttenuationOfEveryNuclideAreNumbers) {
    const double lead[3] = {11.35, 82.0, 0.0}, leadB[3] = {1.0, 1.0, 0.0};
    ASSERT_EQ(LOAD_SHIELD(lead, leadB), 2);
    const std::vector<Identity> present = PresentNuclides();
    for (const Identity& id : present)
        for (double r : {GETDOSE(id.z, id.a, id.i), GETSV(id.z, id.a, id.i, 1e12), GETMCNPWT(id.z, id.a, id.i)})
            ASSERT_TRUE(std::isfinite(r) && r >= 0.0) << Name(id) << ": " << r;
    SETENERGYMIN(1000);
    for (const Identity& id : present) {
        const double r = GETATTEN(id.z, id.a, id.i);
        ASSERT_TRUE(std::isfinite(r) && r >= 0.0) << Name(id) << ": " << r;
    }
}

}  // namespace
