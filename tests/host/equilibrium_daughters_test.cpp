// Descendants that come with a nuclide as a source. Expected ratios by hand
// from the branchings and half-lives of data/nuclides.txt: a short-lived
// daughter in equilibrium carries branching x lambda_d / (lambda_d - lambda_p)
// of the parent's activity.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "equilibrium_daughters.h"
#include "host_library_fixture.h"
#include "photon_source.h"

namespace {

using namespace radphys::host;

std::vector<std::string> Names(const std::vector<EquilibriumMember>& members) {
    std::vector<std::string> names;
    for (const EquilibriumMember& m : members) names.push_back(NuclideName(m.id.z, m.id.a, m.id.i));
    std::sort(names.begin(), names.end());
    return names;
}

double RatioOf(const std::vector<EquilibriumMember>& members, const char* name) {
    for (const EquilibriumMember& m : members) {
        if (NuclideName(m.id.z, m.id.a, m.id.i) == name) return m.activityRatio;
    }
    return 0;
}

TEST(EquilibriumDaughters, ShortLivedDescendantsAtTheirRatios) {
    const RadphysLibrary& lib = TestLibrary();
    // Cs-137 -> Ba-137m 94.69945 %; Ba-137m lives 2.55 min against 30 y.
    const auto cs = EquilibriumDescendants(lib, {55, 137, 0});
    EXPECT_EQ(Names(cs), std::vector<std::string>{"Ba-137m"});
    EXPECT_NEAR(RatioOf(cs, "Ba-137m"), 0.9469945, 1e-5);
    // Mo-99 -> Tc-99m 87.88641 %, mean lives 342660 s and 31197 s: transient
    // equilibrium, 0.8788641 x 1 / (1 - 31197/342660) = 0.96689.
    EXPECT_NEAR(RatioOf(EquilibriumDescendants(lib, {42, 99, 0}), "Tc-99m"), 0.96689, 0.002);
    // Co-60 decays to stable Ni-60; stable nuclides bring nothing.
    EXPECT_TRUE(EquilibriumDescendants(lib, {27, 60, 0}).empty());
    EXPECT_TRUE(EquilibriumDescendants(lib, {28, 60, 0}).empty());
}

TEST(EquilibriumDaughters, StopsAtALongLivedMemberOfTheChain) {
    const RadphysLibrary& lib = TestLibrary();
    const std::vector<std::string> ra = Names(EquilibriumDescendants(lib, {88, 226, 0}));
    for (const char* in : {"Rn-222", "Po-218", "Pb-214", "Bi-214", "Po-214"}) {
        EXPECT_NE(std::find(ra.begin(), ra.end(), in), ra.end()) << in;
    }
    for (const char* out : {"Pb-210", "Bi-210", "Po-210"}) {
        EXPECT_EQ(std::find(ra.begin(), ra.end(), out), ra.end()) << out << " (behind 22-year Pb-210)";
    }
    // U-238 brings Th-234 and Pa-234m, not U-234 (245 000 y).
    const std::vector<std::string> u = Names(EquilibriumDescendants(lib, {92, 238, 0}));
    EXPECT_NE(std::find(u.begin(), u.end(), "Th-234"), u.end());
    EXPECT_NE(std::find(u.begin(), u.end(), "Pa-234m"), u.end());
    EXPECT_EQ(std::find(u.begin(), u.end(), "U-234"), u.end());
}

TEST(EquilibriumDaughters, CaesiumSourceWithAndWithoutBarium) {
    const RadphysLibrary& lib = TestLibrary();
    const PhotonSource with = CollectPhotonSource(lib, {{{55, 137, 0}, 1e9}}, {}, true);
    const PhotonSource without = CollectPhotonSource(lib, {{{55, 137, 0}, 1e9}}, {}, false);
    auto photonsAt = [](const PhotonSource& s, double e) {
        for (const PhotonLine& l : s.lines) {
            if (l.energyEv == e) return l.photonsPerSecond;
        }
        return 0.0;
    };
    // 661.657 keV: 0.899 photons per Ba-137m decay (the library's line) x 0.947 Bq per Bq.
    EXPECT_NEAR(photonsAt(with, 661657), 1e9 * 0.9469945 * 0.899, 1e9 * 0.001);
    EXPECT_EQ(photonsAt(without, 661657), 0.0);
    EXPECT_NEAR(photonsAt(without, 283500), 1e9 * 5.8e-6, 1.0) << "Cs-137's own weak line";
    ASSERT_EQ(with.members.size(), 2u);
    EXPECT_TRUE(with.members[1].daughter);
}

}  // namespace
