// The host library's spectrum of an inventory and the library's own
// (GETGAMMA/GETPHOTONS with 0, 0, 0) share their sort and merge, so for the
// activities the library's DECAY gives, both lists agree bit for bit: the
// same energies in the same order and the same yields, including where
// several nuclides emit the same energy (the X-rays of one element from
// several members of a chain) and the order in which their yields are added
// shows in the last bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host_error.h"
#include "host_library_fixture.h"
#include "inventory_lines.h"

namespace {

using namespace radphys::host;

constexpr int32_t kTableColumns = 301;
constexpr int32_t kModeActivity = 2;

struct Parent {
    NuclideIdentity id;
    double grams;
};

struct AgreementCase {
    const char* name;
    std::vector<Parent> parents;
    double endSeconds;
    bool gammaOnly;
};

// Decays the parents into the library's store (activities) and returns the
// stored nuclides with their activities at the last time point, in column
// order, as a host hands them to CombineInventoryLines.
std::vector<InventoryMember> DecayIntoStore(const RadphysLibrary& lib, const AgreementCase& c) {
    constexpr int32_t kPoints = 3;
    std::vector<double> table(static_cast<size_t>(1001 * kTableColumns));
    lib.RESETMEM();
    int32_t columns = 0;
    for (const Parent& p : c.parents) {
        columns = lib.DECAY(table.data(), p.id.z, p.id.a, p.id.i, p.grams, 0.0, c.endSeconds, kPoints, kModeActivity);
        EXPECT_GT(columns, 0) << c.name;
    }
    std::vector<InventoryMember> members;
    for (int32_t col = 1; col <= columns; ++col) {
        const auto code = static_cast<int32_t>(table[static_cast<size_t>(col)]);
        const NuclideIdentity id{code / 10000, code % 1000, (code / 1000) % 10};
        members.push_back({id, table[static_cast<size_t>(kTableColumns * kPoints + col)]});
    }
    return members;
}

TEST(InventorySpectrumAgreement, HostCombinesTheLinesAsTheLibraryDoes) {
    const RadphysLibrary& lib = TestLibrary();
    const double year = 365.25 * 86400.0;
    const std::vector<AgreementCase> cases = {
        {"Cs-137 and Co-60 after 10 y", {{{55, 137, 0}, 1.0}, {{27, 60, 0}, 2e-3}}, 10 * year, false},
        {"Ra-226 after 1 d, gamma", {{{88, 226, 0}, 1.0}}, 86400.0, true},
        {"Ra-226, I-131 and Sr-90 after 1 d", {{{88, 226, 0}, 1.0}, {{53, 131, 0}, 1e-6}, {{38, 90, 0}, 0.5}},
         86400.0, false},
        {"Am-241 after 100 y, gamma", {{{95, 241, 0}, 1e-3}}, 100 * year, true},
        {"Pu-239 after 12 d", {{{94, 239, 0}, 1.0}}, 1e6, false},
    };
    std::vector<double> energies(1000), yields(1000);
    for (const AgreementCase& c : cases) {
        const std::vector<InventoryMember> members = DecayIntoStore(lib, c);
        const int32_t n = c.gammaOnly ? lib.GETGAMMA(energies.data(), yields.data(), 0, 0, 0)
                                      : lib.GETPHOTONS(energies.data(), yields.data(), 0, 0, 0);
        lib.RESETMEM();
        ASSERT_GT(n, 0) << c.name;
        const std::vector<InventoryLine> host = CombineInventoryLines(lib, members, c.gammaOnly);
        ASSERT_EQ(host.size(), static_cast<size_t>(n)) << c.name;
        for (int32_t k = 1; k <= n; ++k) {
            const InventoryLine& line = host[static_cast<size_t>(k - 1)];
            EXPECT_EQ(line.energyEv, energies[static_cast<size_t>(k)]) << c.name << ", line " << k;
            EXPECT_EQ(line.yield, yields[static_cast<size_t>(k)]) << c.name << ", line " << k;
        }
    }
}

TEST(InventorySpectrumAgreement, ActivityThatIsNoAmountIsRefused) {
    const RadphysLibrary& lib = TestLibrary();
    for (const double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const std::vector<InventoryMember> members = {{{55, 137, 0}, 1e9}, {{27, 60, 0}, bad}};
        EXPECT_THROW(CombineInventoryLines(lib, members, false), InputError) << bad;
    }
}

}  // namespace
