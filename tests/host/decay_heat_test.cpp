// Mean decay energies as compiled into the host library, and the number of
// decays since time 0. Expected values: the ENDF/B-VIII.1 files read by eye
// (first LIST record of MF=8 MT=457) and closed forms of the Bateman
// integrals written with expm1, independent of the code under test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cumulative_decays.h"
#include "decay_heat.h"
#include "host_library_fixture.h"

namespace {

using namespace radphys::host;

TEST(MeanDecayEnergy, ComponentsAsEvaluated) {
    // dec-094_Pu_238.endf: light 9434.047, EM 1860.19, heavy 5578593 eV;
    // SF 1.86e-9 at Q 184.5 MeV adds 0.343 eV of fragments.
    const DecayEnergy pu = MeanDecayEnergy({94, 238, 0});
    EXPECT_TRUE(pu.radioactive);
    EXPECT_TRUE(pu.evaluated);
    EXPECT_DOUBLE_EQ(pu.beta, 9434.047);
    EXPECT_DOUBLE_EQ(pu.gamma, 1860.19);
    EXPECT_NEAR(pu.alpha, 5578593.0 + 1.86e-9 * 184.5e6, 1e-6);
    EXPECT_DOUBLE_EQ(pu.alphaUncertainty, 7754.166);
    // dec-056_Ba_137m1.endf: light 64143.34, EM 597253.3 eV.
    const DecayEnergy ba = MeanDecayEnergy({56, 137, 1});
    EXPECT_DOUBLE_EQ(ba.beta, 64143.34);
    EXPECT_DOUBLE_EQ(ba.gamma, 597253.3);
    EXPECT_EQ(ba.alpha, 0.0);
}

TEST(MeanDecayEnergy, SpontaneousFissionFragmentsCountAsAlpha) {
    // Cf-252's heavy-particle average (6.0263 MeV) is its alpha decay alone;
    // the 3.092 % fission branch adds TKE = 0.1189 x 98^2 / 252^(1/3) + 7.3 MeV.
    const DecayEnergy cf = MeanDecayEnergy({98, 252, 0});
    const double tke = (0.1189 * 98.0 * 98.0 / std::cbrt(252.0) + 7.3) * 1e6;
    EXPECT_NEAR(cf.fission, 0.03092 * tke, 1.0);
    EXPECT_NEAR(cf.alpha, 6026300.0 + 0.03092 * tke, 1.0);
    // Cm-250 counts its fragments in the evaluated average already (141.5 MeV).
    const DecayEnergy cm = MeanDecayEnergy({96, 250, 0});
    EXPECT_EQ(cm.fission, 0.0);
    EXPECT_GT(cm.alpha, 1.4e8);
}

TEST(MeanDecayEnergy, StableAndAbsentNuclidesHaveNone) {
    for (NuclideIdentity id : {NuclideIdentity{56, 137, 0}, NuclideIdentity{1, 1, 0}, NuclideIdentity{27, 1, 0}}) {
        const DecayEnergy e = MeanDecayEnergy(id);
        EXPECT_FALSE(e.radioactive);
        EXPECT_EQ(e.total(), 0.0);
        EXPECT_EQ(DecayHeat(id, 1e9).total(), 0.0);
    }
}

TEST(DecayHeat, SplitAddsUpToTheTotal) {
    const HeatSplit h = DecayHeat({55, 137, 0}, 3.7e10);
    EXPECT_DOUBLE_EQ(h.total(), h.alpha + h.beta + h.gamma);
    // 1 Ci of Cs-137 alone: (179446 + 1.6443) eV x 3.7e10 /s.
    EXPECT_NEAR(h.total(), 179447.6443 * 3.7e10 * 1.602176634e-19, 1e-15);
}

double Relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

TEST(CumulativeDecays, OneMemberIsOneMinusExp) {
    // 1 - exp(-x) from x = 1e-12 (where 1 - exp loses every digit) to 700.
    for (double x : {1e-12, 1e-6, 1e-3, 0.1316, 1.0, 30.0, 700.0}) {
        SCOPED_TRACE(x);
        EXPECT_LE(Relative(PathDecays({2.5e-9}, x / 2.5e-9), -std::expm1(-x)), 1e-14);
    }
    EXPECT_EQ(PathDecays({1e-3}, 0.0), 0.0);
}

TEST(CumulativeDecays, TwoMemberChainClosedForm) {
    // D2 = [l2 (1 - e^-l1t) - l1 (1 - e^-l2t)] / (l2 - l1); equal constants:
    // 1 - e^-lt (1 + lt).
    struct Case {
        double l1, l2, t;
    };
    for (const Case c : {Case{1e-9, 1e-3, 10.0}, Case{1e-9, 1e-3, 1e6}, Case{7.3e-10, 4.5e-3, 3.15e7},
                         Case{1e-3, 1e-9, 1e2}}) {
        SCOPED_TRACE(c.t);
        const double a = -std::expm1(-c.l1 * c.t), b = -std::expm1(-c.l2 * c.t);
        const double expected = (c.l2 * a - c.l1 * b) / (c.l2 - c.l1);
        // The closed form itself cancels where both l t are small; the case
        // l t = 1e-6 / 1e-2 keeps it to about 1e-10.
        EXPECT_LE(Relative(PathDecays({c.l1, c.l2}, c.t), expected), 1e-9);
    }
    const double l = 3e-4, t = 2e3;
    const double equal = -std::expm1(-l * t) - l * t * std::exp(-l * t);
    EXPECT_LE(Relative(PathDecays({l, l}, t), equal), 1e-13);
    // Nearly equal (1e-7 apart, where the closed form above cancels): D is
    // symmetric in l1, l2, so the equal-constant form at their mean is good
    // to (1e-7)^2.
    EXPECT_LE(Relative(PathDecays({l * (1 - 5e-8), l * (1 + 5e-8)}, t), equal), 1e-12);
    // Very early: l1 l2 t^2 / 2 to leading order, far below rounding of 1.
    EXPECT_LE(Relative(PathDecays({1e-3, 2e-3}, 1e-6), 1e-3 * 2e-3 * 1e-12 / 2), 1e-5);
}

TEST(CumulativeDecays, FiveMemberPathsAgainstExtendedPrecision) {
    // Paths where the plain sum cancels and the divided difference is swept
    // block by block: the uranium series' head (U-238, U-234, Th-230, Ra-226,
    // Rn-222), whose long-lived parent makes the deep member's decays tiny
    // against each term, and a cluster of three nearly equal constants among
    // wide ones (Taylor blocks inside recurrence blocks). References: the
    // plain sum 1 + sum_j c_j exp(-l_j t) at 80 digits (mpmath), where its
    // cancellation costs nothing.
    struct Case {
        std::vector<double> constants;
        double t;
        double expected;
    };
    const std::vector<double> uranium{3e-17, 8.9e-14, 2.9e-13, 1.37e-11, 2.1e-6};
    const std::vector<double> cluster{1.0, 1.000001, 1.000002, 1e-8, 30.0};
    const Case cases[] = {
        {uranium, 3.15e10, 3.991648696645597686e-13},  {uranium, 3.15e13, 5.3176324308229333735e-4},
        {uranium, 3.15e16, 0.6111482918787713592},      {cluster, 0.7, 5.6274420706182693681e-11},
        {cluster, 5.0, 2.1427370246133136614e-8},       {cluster, 200.0, 1.9696647567243873085e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_LE(Relative(PathDecays(c.constants, c.t), c.expected), 1e-12);
    }
    // At 1000 s the uranium path's fifth member has 1.9e-46 decays per atom:
    // below the 1e-40 that is left at 0.
    EXPECT_EQ(PathDecays(uranium, 1e3), 0.0);
    // A path longer than the chain's generations is refused, not overrun.
    EXPECT_THROW(PathDecays(std::vector<double>(101, 1.0), 1.0), std::exception);
}

TEST(CumulativeDecays, ChainReachesOneDecayPerAtomAtLateTimes) {
    // Cs-137 -> Ba-137m (94.69945 %) -> Ba-137; after 3000 y every atom has
    // decayed: A0 / lambda decays of the parent, 0.9469945 of them of Ba-137m.
    const CumulativeDecayChain chain({55, 137, 0});
    ASSERT_EQ(chain.members().size(), 2u);
    const std::vector<double> late = chain.DecaysPerAtom(3000 * 3.15576e7);
    EXPECT_NEAR(late[0], 1.0, 1e-12);
    EXPECT_NEAR(late[1], 94.69945 / (94.69945 + 5.300549), 1e-12);
    // A short time for a long-lived parent: lambda t = 7.3e-10 x 1 s, no
    // cancellation against 1.
    const std::vector<double> early = chain.DecaysPerAtom(1.0);
    const double l1 = 1.0 / 1369482018.6763566;
    EXPECT_LE(Relative(early[0], -std::expm1(-l1)), 1e-14);
}

TEST(CumulativeDecays, RateOfDecaysIsTheLibrarysActivity) {
    // d/dt of the decays is the activity: the central difference over a day
    // at 10 y against DECAY's activities of the whole Ra-226 chain (Pb-210
    // still growing in, the short-lived members in equilibrium). Catches a
    // chain unfolded differently from the library's (branches, fractions).
    const auto& lib = TestLibrary();
    ASSERT_NE(lib.DECAY, nullptr);
    constexpr int32_t kColumns = 301;
    std::vector<double> table(static_cast<size_t>(1001) * kColumns, 0.0);
    const double t = 10 * 3.15576e7, h = 86400.0;
    lib.RESETMEM();
    const int32_t columns = lib.DECAY(table.data(), 88, 226, 0, 1.0, 0.0, t, 1, 2);
    lib.RESETMEM();
    ASSERT_GT(columns, 5);
    const CumulativeDecayChain chain({88, 226, 0});
    const std::vector<double> before = chain.DecaysPerAtom(t - h), after = chain.DecaysPerAtom(t + h);
    const double parentBq = table[static_cast<size_t>(kColumns) + 1];
    int compared = 0;
    for (int32_t c = 1; c <= columns; ++c) {
        const auto code = static_cast<int32_t>(std::lround(table[static_cast<size_t>(c)]));
        const NuclideIdentity id{code / 10000, code % 1000, code / 1000 % 10};
        const double bq = table[static_cast<size_t>(kColumns) + static_cast<size_t>(c)];
        if (!(bq > 1e-6 * parentBq)) continue;
        size_t k = 0;
        while (k < chain.members().size() &&
               !(chain.members()[k].z == id.z && chain.members()[k].a == id.a && chain.members()[k].i == id.i))
            ++k;
        ASSERT_LT(k, chain.members().size()) << NuclideName(id.z, id.a, id.i);
        const double rate = (after[k] - before[k]) / (2 * h) * chain.atomsPerGram();
        EXPECT_LE(Relative(rate, bq), 1e-6) << NuclideName(id.z, id.a, id.i);
        ++compared;
    }
    EXPECT_GE(compared, 8);
}

TEST(CumulativeDecays, RefusesWhatDecayRefuses) {
    EXPECT_THROW(CumulativeDecayChain({27, 1, 0}), std::exception);
    EXPECT_THROW(CumulativeDecayChain({77, 164, 1}), std::exception);  // Ir-164m: over 300 paths
    EXPECT_TRUE(CumulativeDecayChain({56, 137, 0}).members().empty());  // stable: no decays
}

}  // namespace
