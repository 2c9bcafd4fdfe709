// GP parameters by equivalent atomic number for materials without their own.
#include <gtest/gtest.h>

#include "buildup_choice.h"
#include "host_library_fixture.h"
#include "point_kernel.h"

namespace {

using namespace radphys::host;

TEST(BuildupChoice, EquivalentAtomicNumbersOfKnownMaterials) {
    const RadphysLibrary& lib = TestLibrary();
    // An element is itself; water lies between its hydrogen and oxygen near
    // the usual 7.4; lead glass (75 % lead by mass) is dominated by lead.
    struct Case {
        int32_t row;
        double low, high;
    } const cases[] = {{26, 25.9, 26.1}, {82, 81.9, 82.1}, {154, 6.8, 8.0}, {132, 11.5, 15.0}, {136, 65, 82}};
    for (const Case& c : cases) {
        const double z = EquivalentAtomicNumber(lib, MaterialOfRow(lib, c.row, 1.0));
        EXPECT_GE(z, c.low) << "row " << c.row;
        EXPECT_LE(z, c.high) << "row " << c.row;
    }
}

TEST(BuildupChoice, InterpolatedParametersReproduceMaterialsThatHaveTheirOwn) {
    // Water and concrete given as mixtures of their elements (so that their
    // own GP data are not found) get factors close to their own.
    const RadphysLibrary& lib = TestLibrary();
    const ShieldMaterial water = MixtureOf(lib, {{1, 0.111894}, {8, 0.888106}}, 1.0);
    std::string how;
    const GpMaterial& eq = GpParametersFor(lib, water, &how);
    EXPECT_NE(how.find("equivalent Z"), std::string::npos) << how;
    const GpMaterial& own = *FindGpMaterial(154);
    for (double e : {0.1e6, 0.662e6, 1.25e6, 3e6}) {
        for (double x : {1.0, 5.0, 10.0}) {
            const double b = GpBuildup(eq, e, x), ref = GpBuildup(own, e, x);
            EXPECT_NEAR(b, ref, 0.12 * ref) << e << " eV, " << x << " mfp";
        }
    }
    // Lead glass: between the factors of tungsten and lead's neighbours,
    // far below water's (air's, which the old rule took, is higher still).
    const GpMaterial& glass = GpParametersFor(lib, MaterialOfRow(lib, 136, 6.22), &how);
    EXPECT_LT(GpBuildup(glass, 0.662e6, 5), 0.5 * GpBuildup(own, 0.662e6, 5)) << how;
}

}  // namespace
