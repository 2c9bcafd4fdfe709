// The ICRP dose quantities of the point kernel: a monoenergetic point source
// in vacuum gives fluence x coefficient, with the coefficients read from
// ICRP 74 (H*(10)) and ICRP 116 (effective dose) by hand; the names people
// type; the treatment of lines outside the tables; and the notes on what a
// photon dose rate leaves out of a source.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dose_response.h"
#include "host_error.h"
#include "host_library_fixture.h"
#include "photon_source.h"
#include "point_kernel.h"
#include "source_notes.h"

namespace {

using namespace radphys::host;

constexpr double kPi = 3.14159265358979323846;
constexpr double kPhotons = 1e9;
// Fluence rate of 1e9 photons/s at 1 m, photons/cm2/s.
const double kFluence = kPhotons / (4 * kPi * 100.0 * 100.0);
// pSv cm2 x photons/cm2/s to Sv/h.
constexpr double kSvPerHourPerPsv = 1e-12 * 3600;

double VacuumRate(double energyEv, Response r) {
    Geometry g;
    g.distanceCm = 100;
    g.vacuum = true;
    g.buildup = {BuildupChoice::kNone, 0};
    g.response = r;
    return PointKernelDose(TestLibrary(), {{energyEv, kPhotons}}, g).total;
}

TEST(DoseResponse, PointSourceInVacuumIsFluenceTimesTheIcrpCoefficient) {
    struct Case {
        Response response;
        double energyEv;
        double pSvCm2;  // from the ICRP tables by hand
        const char* what;
    };
    // 0.7 MeV lies between ICRP 74's 0.6 MeV (3.44) and 0.8 MeV (4.38):
    // log-log, 3.44 (4.38/3.44)^(ln(0.7/0.6)/ln(0.8/0.6)) = 3.9154.
    const Case cases[] = {
        {Response::kH10, 1e6, 5.20, "H*(10) at 1 MeV"},
        {Response::kH10, 60e3, 0.51, "H*(10) at 60 keV, near the minimum of the curve"},
        {Response::kH10, 10e3, 0.061, "H*(10) at 10 keV, the first tabulated energy"},
        {Response::kH10, 0.7e6, 3.9154, "H*(10) at 0.7 MeV, log-log between 0.6 and 0.8 MeV"},
        {Response::kH10, 10e6, 25.6, "H*(10) at 10 MeV, the last tabulated energy"},
        {Response::kEffectiveAP, 1e6, 4.49, "E(AP) at 1 MeV"},
        {Response::kEffectivePA, 1e6, 3.84, "E(PA) at 1 MeV"},
        {Response::kEffectiveLLAT, 1e6, 3.21, "E(LLAT) at 1 MeV"},
        {Response::kEffectiveRLAT, 1e6, 3.02, "E(RLAT) at 1 MeV"},
        {Response::kEffectiveROT, 1e6, 3.73, "E(ROT) at 1 MeV"},
        {Response::kEffectiveISO, 662e3, 2.17, "E(ISO) at 662 keV"},
        {Response::kEffectiveISO, 15e6, 26.8, "E(ISO) at 15 MeV, beyond the H*(10) table"},
    };
    for (const Case& c : cases) {
        const double expected = kFluence * c.pSvCm2 * kSvPerHourPerPsv;
        EXPECT_NEAR(VacuumRate(c.energyEv, c.response), expected, 1e-4 * expected) << c.what;
    }
}

TEST(DoseResponse, LinesBelowTheTablesAddNothingAndAreCountedAboveThemRefused) {
    const RadphysLibrary& lib = TestLibrary();
    Geometry g;
    g.vacuum = true;
    g.buildup = {BuildupChoice::kNone, 0};
    // The default response is H*(10). A 9 keV line adds nothing and is
    // counted; the 1 MeV line beside it keeps its full value.
    const DoseResult r = PointKernelDose(lib, {{9e3, kPhotons}, {1e6, kPhotons}}, g);
    EXPECT_EQ(r.response, Response::kH10);
    EXPECT_EQ(r.linesBelowResponseData, 1);
    EXPECT_TRUE(r.lines[0].belowResponseData);
    EXPECT_EQ(r.lines[0].total, 0.0);
    EXPECT_NEAR(r.total, kFluence * 5.20 * kSvPerHourPerPsv, 1e-4 * r.total);
    // Air kerma has no such floor.
    g.response = Response::kAirKerma;
    EXPECT_EQ(PointKernelDose(lib, {{9e3, kPhotons}}, g).linesBelowResponseData, 0);
    EXPECT_GT(PointKernelDose(lib, {{9e3, kPhotons}}, g).total, 0.0);
    // Above 10 MeV H*(10) has no coefficient: refused with a message naming
    // what to use; effective dose goes on to 20 MeV.
    g.response = Response::kH10;
    try {
        PointKernelDose(lib, {{12e6, 1.0}}, g);
        ADD_FAILURE() << "a 12 MeV line in H*(10) should be refused";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("10 MeV"), std::string::npos) << e.what();
    }
    g.response = Response::kEffectiveAP;
    EXPECT_GT(PointKernelDose(lib, {{12e6, 1.0}}, g).total, 0.0);
}

TEST(DoseResponse, NamesAsPeopleTypeThem) {
    EXPECT_EQ(ResponseFromName("h10"), Response::kH10);
    EXPECT_EQ(ResponseFromName("H*(10)"), Response::kH10);
    EXPECT_EQ(ResponseFromName("effective-AP"), Response::kEffectiveAP);
    EXPECT_EQ(ResponseFromName("effective-iso"), Response::kEffectiveISO);
    EXPECT_EQ(ResponseFromName("effective_rlat"), Response::kEffectiveRLAT);
    EXPECT_EQ(ResponseFromName("tissue"), Response::kTissue);
    EXPECT_EQ(ResponseFromName("air-kerma"), Response::kAirKerma);
    EXPECT_EQ(ResponseFromName("exposure"), Response::kExposure);
    EXPECT_FALSE(ResponseFromName("effective"));
    EXPECT_FALSE(ResponseFromName("dose"));
    for (Response r : {Response::kH10, Response::kEffectiveLLAT, Response::kTissue, Response::kExposure}) {
        EXPECT_EQ(ResponseFromName(ResponseKey(r)), r) << ResponseKey(r);
    }
}

std::vector<std::string> NotesOf(std::vector<NuclideActivity> nuclides) {
    return SourceNotes(CollectPhotonSource(TestLibrary(), nuclides, {}, true));
}

bool Mentions(const std::vector<std::string>& notes, const std::string& word) {
    for (const std::string& n : notes) {
        if (n.find(word) != std::string::npos) return true;
    }
    return false;
}

TEST(SourceNotes, FissionNeutronsAndBremsstrahlungAreNamedWhereTheyMatter) {
    // Spontaneous fission: Cf-252 (3.09 % of its decays) and Cm-244.
    const std::vector<std::string> cf = NotesOf({{{98, 252, 0}, 1e9}});
    EXPECT_TRUE(Mentions(cf, "spontaneous fission in Cf-252")) << (cf.empty() ? "" : cf[0]);
    EXPECT_TRUE(Mentions(cf, "neutrons"));
    EXPECT_TRUE(Mentions(NotesOf({{{96, 244, 0}, 1e9}}), "Cm-244"));
    // Pure beta emitters: Sr-90 with Y-90, P-32.
    EXPECT_TRUE(Mentions(NotesOf({{{38, 90, 0}, 1e9}}), "bremsstrahlung"));
    EXPECT_TRUE(Mentions(NotesOf({{{15, 32, 0}, 1e9}}), "bremsstrahlung"));
    // Photons carry more energy than betas: no note.
    EXPECT_TRUE(NotesOf({{{27, 60, 0}, 1e9}}).empty());
    EXPECT_TRUE(NotesOf({{{55, 137, 0}, 1e9}}).empty());
    // Betas too soft to matter (H-3, 5.7 keV mean): no note.
    EXPECT_TRUE(NotesOf({{{1, 3, 0}, 1e9}}).empty());
    // A little Sr-90 beside much Co-60: the photons still dominate.
    EXPECT_FALSE(Mentions(NotesOf({{{27, 60, 0}, 1e9}, {{38, 90, 0}, 1e8}}), "bremsstrahlung"));
}

}  // namespace
