// A model's ray budget bounds the work of a run: a source stops refining for
// a detector once the next refinement would pass it, the detector says it did
// not converge, and the tolerance it reports is an honest one (1, unknown,
// when only one estimate could be made, never 0).
#include <gtest/gtest.h>

#include <string>

#include "host_error.h"
#include "host_library_fixture.h"
#include "model_file.h"
#include "volume_dose.h"

namespace {

using namespace radphys::host;

// A self-absorbing water cylinder seen from its side at a tolerance that
// takes far more rays than the budgets below: r = 50 cm lies outside the
// detector's 100 cm (6 nodes), phi is periodic (12), z is cut at the
// detector's height (12): 864 rays for the first estimate.
std::string Cylinder(const std::string& budget) {
    return "tolerance: 1e-6\n" + budget +
           "sources:\n"
           "  - {shape: cylinder, center: [0, 0, 0], axis: z, radius: 50, length: 100, material: water,\n"
           "     photons: [[1, 1e9]]}\n"
           "detectors: [[100, 0, 20]]\n";
}

TEST(ModelRayBudget, StopsTheRefinementAndSaysSo) {
    const RadphysLibrary& lib = TestLibrary();
    EXPECT_EQ(ParseModel(lib, Cylinder(""), "m").rayBudget, kMaxRaysPerSource) << "the default";

    // 864 * 8 > 2000: the first estimate only, its error unknown.
    const DetectorDose one = VolumeDose(lib, ParseModel(lib, Cylinder("ray-budget: 2000\n"), "m")).detectors[0];
    EXPECT_FALSE(one.converged);
    EXPECT_EQ(one.rays, 864);
    EXPECT_EQ(one.toleranceReached, 1.0);
    EXPECT_GT(one.total, 0.0);

    // A larger budget refines further, never past a step that would exceed it.
    const DetectorDose more = VolumeDose(lib, ParseModel(lib, Cylinder("ray-budget: 100000\n"), "m")).detectors[0];
    EXPECT_FALSE(more.converged);
    EXPECT_GT(more.rays, one.rays);
    EXPECT_LE(more.rays, 3 * 100000);
    EXPECT_GT(more.toleranceReached, 0.0);
    EXPECT_LT(more.toleranceReached, 1.0);
    EXPECT_NEAR(more.total, one.total, more.total * 0.2) << "the same rate, refined";
}

TEST(ModelRayBudget, RefusesBudgetsThatAreNotAWholeNumberInRange) {
    const RadphysLibrary& lib = TestLibrary();
    for (const char* bad : {"0", "-5", "1.5", "1e9", "many", ".nan", "[1]"}) {
        try {
            ParseModel(lib, Cylinder(std::string("ray-budget: ") + bad + "\n"), "m.yaml");
            ADD_FAILURE() << bad << " accepted";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find("m.yaml:2: ray-budget"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
