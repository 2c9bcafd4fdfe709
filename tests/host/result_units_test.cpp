// Units of results: factors worked out by hand from the unit definitions
// (1 Ci = 3.7e10 Bq, 1 dpm = 1/60 Bq, N_A = 6.02214076e23/mol), conversions
// that go there and back, refusals, and the round-trip text of CSV output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host_error.h"
#include "result_units.h"

namespace {

using namespace radphys::host;

TEST(ResultUnits, FactorsAndRoundTrips) {
    struct Case {
        ResultQuantity q;
        const char* unit;
        double perBase;
        const char* shown;
    };
    const Case cases[] = {
        {ResultQuantity::Activity, "mCi", 1 / 3.7e7, "mCi"},  {ResultQuantity::Activity, "dpm", 60.0, "dpm"},
        {ResultQuantity::Activity, "GBq", 1e-9, "GBq"},       {ResultQuantity::Mass, "ug", 1e6, "ug"},
        {ResultQuantity::Heat, "mW", 1e3, "mW"},              {ResultQuantity::Heat, "kW", 1e-3, "kW"},
        {ResultQuantity::DoseRate, "uSv/h", 1e6, "uSv/h"},    {ResultQuantity::DoseRate, "mrem/h", 1e5, "mrem/h"},
        {ResultQuantity::Toxicity, "mSv", 1e3, "mSv"},        {ResultQuantity::Decays, "decays", 1.0, "decays"},
        {ResultQuantity::KermaRate, "mGy/h", 1e3, "mGy/h"},   {ResultQuantity::KermaRate, "mrad/h", 1e5, "mrad/h"},
        {ResultQuantity::ExposureRate, "mR/h", 1e3, "mR/h"},  {ResultQuantity::DoseRate, "uSv/s", 1e6 / 3600, "uSv/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const ResultUnit u = ParseResultUnit(c.unit, c.q, "--unit");
        EXPECT_EQ(u.shown, c.shown);
        EXPECT_NEAR(u.perBase, c.perBase, 1e-15 * c.perBase);
        // There and back: the value in the unit times its size is the value.
        const double v = 1234.5;
        EXPECT_NEAR(ConvertResult(v, u, {27, 60, 0}) / c.perBase, v, 1e-12 * v);
    }
}

TEST(ResultUnits, MolAndAtomsUseTheNuclidesMass) {
    // Co-60: 59.9338 u as the data set gives it (AWR 59.41896 x 1.00866491595).
    const double gramsPerAtom = 59.41896 * 1.00866491595 * 1.660540187e-24;
    const ResultUnit atoms = ParseResultUnit("atoms", ResultQuantity::Mass, "--unit");
    const ResultUnit mmol = ParseResultUnit("mmol", ResultQuantity::Mass, "--unit");
    EXPECT_NEAR(ConvertResult(1.0, atoms, {27, 60, 0}) * gramsPerAtom, 1.0, 1e-12);
    EXPECT_NEAR(ConvertResult(1.0, mmol, {27, 60, 0}) * gramsPerAtom * 6.02214076e23, 1e3, 1e-9);
}

TEST(ResultUnits, RefusesUnitsOfAnotherKind) {
    const std::pair<ResultQuantity, const char*> bad[] = {
        {ResultQuantity::Activity, "W"}, {ResultQuantity::Heat, "Bq"},    {ResultQuantity::Mass, "Sv"},
        {ResultQuantity::Decays, "mol"}, {ResultQuantity::Heat, "watts!"}, {ResultQuantity::DoseRate, ""},
        // A rate of the wrong response: kerma is no dose equivalent, nor an exposure.
        {ResultQuantity::DoseRate, "Gy/h"}, {ResultQuantity::KermaRate, "mSv/h"}, {ResultQuantity::ExposureRate, "Gy/h"},
    };
    for (const auto& [q, unit] : bad) {
        SCOPED_TRACE(unit);
        EXPECT_THROW(ParseResultUnit(unit, q, "--unit"), InputError);
    }
}

TEST(ResultUnits, RoundTripTextReadsBackTheSameDouble) {
    for (double v : {0.1, 1.0 / 3.0, 3.15576e7, 2.957074253162781e16, 5e-324, 1.7976931348623157e308, -0.0, 0.0}) {
        const std::string text = RoundTripNumber(v);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
    EXPECT_EQ(RoundTripNumber(0.1), "0.1");
    EXPECT_EQ(RoundTripNumber(3.15576e7), "3.15576e+07");
}

}  // namespace
