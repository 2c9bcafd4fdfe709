// Inventories from files: the forms a waste record or another decay package
// writes, the refusals at their line, and an inventory decayed to a date.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "decayed_inventory.h"
#include "host_c_api.h"
#include "host_c_api_inventory.h"
#include "host_error.h"
#include "host_library_fixture.h"
#include "inventory_csv.h"
#include "model_file.h"

namespace {

using namespace radphys::host;

// The exact SI Avogadro constant turns atom counts into grams for the hand-derived expectations
// below.
constexpr double kAvogadro = 6.02214076e23;

TEST(InventoryCsv, ReadsTheCommonFormsToTheRightGrams) {
    const RadphysLibrary& lib = TestLibrary();
    // A spreadsheet export: BOM, header, CRLF, quotes, comments, blank lines.
    const std::string text =
        "\xEF\xBB\xBFnuclide,quantity,unit\r\n"
        "# drum 17\r\n"
        "Cs-137,3.7e10,Bq\r\n"
        "\r\n"
        "\"Co-60\",\"2\",mg\r\n"
        "U-238,1,mol\n"
        "U-238,6.02214076e23,num\n"
        "Sr-90, 1 Ci\n"
        "H-3\t1e9\n";
    // The file name is passed only so that messages can cite it; nothing is read from disk here.
    const std::vector<InventoryRow> rows = ParseInventoryCsv(lib, text, "drum.csv");
    // The header, the comment and the blank line are dropped, so nine text lines give six rows.
    ASSERT_EQ(rows.size(), 6u);
    // 1 Ci of Cs-137 is 11.5 mg (specific activity 3.215e12 Bq/g: ln 2 N_A /
    // (30.08 y x 136.907 g/mol)).
    EXPECT_EQ(rows[0].line, 3u);
    // The tolerance is 0.5 % of the 11.5 mg expected.
    EXPECT_NEAR(rows[0].grams, 3.7e10 / 3.215e12, 0.005 * 0.0115);
    // The quoted "2" with unit mg must come out as exactly 0.002 g, so quotes are stripped before
    // the number is read.
    EXPECT_EQ(rows[1].grams, 0.002);
    // One mole of U-238 is its atomic mass in grams, 238.0508 g (AME).
    EXPECT_NEAR(rows[2].grams, 238.0508, 1e-3);
    // 6.02214076e23 atoms with unit num is exactly one mole, so it gives the same grams as the mol
    // row.
    EXPECT_NEAR(rows[3].grams, 238.0508, 1e-3);
    // 1 Ci of Sr-90 is 7.24 mg: 3.7e10 Bq x 28.79 y / ln 2 atoms of 89.9077 g/mol.
    EXPECT_NEAR(rows[4].grams, 3.7e10 * 28.79 * 3.15576e7 / std::log(2.0) * 89.9077 / kAvogadro, 0.005 * 7.24e-3);
    EXPECT_TRUE(rows[5].bare);  // a bare amount is Bq
    // A tab separates H-3 from its amount. With no unit, 1e9 is read as Bq: 1e9 x 12.32 y / ln 2
    // atoms of 3.01605 g/mol is about 2.8 micrograms, checked to 1 %.
    EXPECT_NEAR(rows[5].grams, 1e9 * 12.32 * 3.15576e7 / std::log(2.0) * 3.01605 / kAvogadro, 0.01 * 2.8e-6);

    // Written back and read again: the same grams.
    const std::vector<InventoryRow> again = ParseInventoryCsv(lib, InventoryCsvText(rows), "again.csv");
    ASSERT_EQ(again.size(), rows.size());
    for (size_t k = 0; k < rows.size(); ++k) EXPECT_NEAR(again[k].grams, rows[k].grams, 1e-12 * rows[k].grams);
}

// Each text must throw a runtime_error whose message contains the fragment. Row faults lead with
// file:line; "no inventory rows" cites the file alone, since no line is to blame.
TEST(InventoryCsv, RefusesEachFaultAtItsLine) {
    const RadphysLibrary& lib = TestLibrary();
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"Cs-137,1,GBq\nCs137x,1,Bq\n", "inv.csv:2: 'Cs137x' is not a nuclide name"},
        {"Co-60,abc\n", "inv.csv:1:"},
        {"Co-60,-1,Bq\n", "above 0"},
        {"Co-60,0,Bq\n", "above 0"},
        {"Fe-56,1,Bq\n", "stable"},
        {"Co-60,1,Sv\n", "unknown unit 'Sv'"},
        {"Co-60\n", "inv.csv:1: write NUCLIDE,AMOUNT[,UNIT]"},
        {"Co-60,1,Bq,extra\n", "inv.csv:1: write NUCLIDE,AMOUNT[,UNIT]"},
        {"\"Co-60,1,Bq\n", "inv.csv:1: a quote opened and never closed"},
        {"nuclide,amount\n# nothing\n", "inv.csv: no inventory rows"},
        {"", "inv.csv: no inventory rows"},
    };
    for (const Case& c : cases) {
        try {
            ParseInventoryCsv(lib, c.text, "inv.csv");
            ADD_FAILURE() << c.text << " accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.text << ": " << e.what();
        }
    }
    // A path that cannot be opened is an InputError rather than an empty inventory.
    EXPECT_THROW(ReadInventoryCsv(lib, "/nonexistent/inventory.csv"), InputError);
}

TEST(DecayedInventory, OneHalfLifeHalvesTheParentAndGrowsTheDaughterIn) {
    const RadphysLibrary& lib = TestLibrary();
    // HALFLIFE is in seconds: the same value divided by 3.15576e7 is written as years in the model
    // test below.
    const double halfLife = lib.HALFLIFE(55, 137, 0);
    ASSERT_GT(halfLife, 0);
    // GETMASS converts 1e9 Bq to grams, because ActivitiesAfter takes each nuclide as an identity
    // and a mass, and returns becquerels.
    const double grams = lib.GETMASS(55, 137, 0, 1e9);
    const std::vector<NuclideActivity> after = ActivitiesAfter(lib, {{{55, 137, 0}, grams}}, halfLife);
    double cs = 0, bam = 0;
    for (const NuclideActivity& n : after) {
        // Caesium is matched on Z and A only; Ba-137m must also have isomer index 1.
        if (n.id.z == 55 && n.id.a == 137) cs = n.becquerel;
        if (n.id.z == 56 && n.id.a == 137 && n.id.i == 1) bam = n.becquerel;
    }
    EXPECT_NEAR(cs, 0.5e9, 1e-6 * 0.5e9);
    // Ba-137m (2.55 min) in equilibrium: 94.7 % of the decays feed it.
    EXPECT_NEAR(bam, 0.947 * 0.5e9, 0.003 * 0.5e9);
    // A negative decay time is refused rather than run backwards.
    EXPECT_THROW(ActivitiesAfter(lib, {{{55, 137, 0}, grams}}, -1), InputError);
}

TEST(DecayedInventory, AModelSourceNamesAFileAndADecayTime) {
    const RadphysLibrary& lib = TestLibrary();
    // TempDir ends in a path separator, so the file name is appended directly.
    const std::string csv = ::testing::TempDir() + "drum_inventory.csv";
    {
        std::ofstream out(csv);
        out << "nuclide,amount,unit\nSr-90,1,GBq\n";
    }
    // head leaves the flow mapping open so that each case can add a decay key before the closing
    // brace.
    const std::string head = "sources:\n  - {shape: point, nuclides: " + csv;
    // Fresh Sr-90: its own activity, Y-90 comes from the daughters rule.
    VolumeModel fresh = ParseModel(lib, head + "}\ndetectors: [[50, 0, 0]]\n", "m.yaml");
    ASSERT_EQ(fresh.sources.at(0).nuclides.size(), 1u);
    EXPECT_NEAR(fresh.sources[0].nuclides[0].becquerel, 1e9, 1e-6 * 1e9);
    // After 28.79 y (about one half-life) Sr-90 and Y-90 are both near 0.5 GBq.
    const double halfLife = lib.HALFLIFE(38, 90, 0);
    VolumeModel stored = ParseModel(
        lib, head + ", decay: " + std::to_string(halfLife / 3.15576e7) + " y}\ndetectors: [[50, 0, 0]]\n", "m.yaml");
    double sr = 0, y = 0;
    for (const NuclideActivity& n : stored.sources.at(0).nuclides) {
        if (n.id.z == 38 && n.id.a == 90) sr = n.becquerel;
        if (n.id.z == 39 && n.id.a == 90 && n.id.i == 0) y = n.becquerel;
    }
    EXPECT_NEAR(sr, 0.5e9, 1e-4 * 0.5e9);
    // Y-90 is checked more loosely (1e-3) than Sr-90, since it has only grown toward equilibrium.
    EXPECT_NEAR(y, 0.5e9, 1e-3 * 0.5e9);
    struct Case {
        std::string text, expected;
    } cases[] = {
        {head + ", decay: 10}\ndetectors: [[50, 0, 0]]\n", "m.yaml:2: source 1.decay: give the time with its unit"},
        {"sources:\n  - {shape: point, photons: [[1, 1e6]], decay: 1 y}\ndetectors: [[50, 0, 0]]\n",
         "m.yaml:2: source 1.decay: a decay time needs nuclides"},
        {"sources:\n  - {shape: point, nuclides: no-such-inventory.csv}\ndetectors: [[50, 0, 0]]\n",
         "m.yaml:2: source 1.nuclides: cannot read the inventory file"},
    };
    for (const Case& c : cases) {
        try {
            ParseModel(lib, c.text, "m.yaml");
            ADD_FAILURE() << c.text << " accepted";
        } catch (const InputError& e) {
            // rfind at position 0 makes this a prefix test: the message must begin with the file,
            // line and key path exactly.
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
    // The temporary inventory is removed so that later runs start without it.
    std::remove(csv.c_str());
}

// Python's Inventory.from_csv and .to_csv go through the C interface: what is
// written reads back to the same amounts.
TEST(InventoryCsv, TheCInterfaceWritesWhatItReadsBack) {
    char message[512] = "";
    // This test does not use the HostCApi fixture, so it binds the library itself.
    ASSERT_EQ(rphost_bind_library(RADPHYS_SHARED_LIBRARY, message, sizeof message), RPHOST_OK) << message;
    const int32_t z[] = {55, 27, 92}, a[] = {137, 60, 238}, i[] = {0, 0, 0};
    const double amounts[] = {3.7e10, 0.002, 1.5};
    const char* const units[] = {"Bq", "g", "mol"};
    char text[512] = "";
    // The return value is the text length, or a negative code. Amounts are printed in shortest
    // form, so 3.7e10 comes out as "3.7e+10".
    const int32_t length = rphost_inventory_csv_text(z, a, i, amounts, units, 3, text, sizeof text, message, sizeof message);
    ASSERT_GT(length, 0) << message;
    EXPECT_EQ(std::string(text), "nuclide,amount,unit\nCs-137,3.7e+10,Bq\nCo-60,0.002,g\nU-238,1.5,mol\n");
    const std::string path = ::testing::TempDir() + "written_inventory.csv";
    {
        std::ofstream out(path);
        out << text;
    }
    // unitText holds three 8-character slots, and slot k starts at offset 8 x k.
    int32_t rz[3], ra[3], ri[3], bare[3], count = 0;
    double grams[3], typed[3];
    char unitText[3 * 8];
    // With room for 2 rows, three rows give RPHOST_SMALL_BUFFER, yet count still reports 3 so the
    // caller can size its arrays and call again.
    EXPECT_EQ(rphost_read_inventory_csv(path.c_str(), rz, ra, ri, grams, typed, unitText, 8, bare, 2, &count, message,
                                        sizeof message),
              RPHOST_SMALL_BUFFER);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(rphost_read_inventory_csv(path.c_str(), rz, ra, ri, grams, typed, unitText, 8, bare, 3, &count, message,
                                        sizeof message),
              3)
        << message;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(rz[k], z[k]);
        // typed keeps the amount as written, compared exactly; grams holds the converted mass.
        EXPECT_EQ(typed[k], amounts[k]);
        EXPECT_EQ(std::string(unitText + 8 * k), units[k]);
        EXPECT_EQ(bare[k], 0);
    }
    EXPECT_NEAR(grams[2], 1.5 * 238.0508, 2e-3);
    // A missing file comes back as RPHOST_BAD_INPUT through the C interface.
    EXPECT_EQ(rphost_read_inventory_csv("/nonexistent.csv", rz, ra, ri, grams, typed, unitText, 8, bare, 3, &count,
                                        message, sizeof message),
              RPHOST_BAD_INPUT);
    std::remove(path.c_str());
}

}  // namespace
