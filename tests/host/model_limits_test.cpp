// The reader's limits: each count refused at its line with the limit's name
// when a model passes it by one, accepted at the limit itself and when the
// limit is raised; aliases counted as what they repeat; the surface margin
// absolute however large the body.
#include <gtest/gtest.h>

#include <string>

#include "host_error.h"
#include "host_library_fixture.h"
#include "model_file.h"
#include "volume_model.h"

namespace {

using namespace radphys::host;

// Joins n copies of s, so a list of n identical items is one call; n of 0 or less gives the empty
// string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

// One point source as an item under "sources:", at the origin since it gives no center.
const std::string kPoint = "  - {shape: point, photons: [[1, 1e6]]}\n";

// Each case is read three times: at the limit, where it must pass; one past it, where the message
// must start with the file, line, key and count; and with the limit raised by name, where it must
// pass again.
TEST(ModelLimits, EachCountIsRefusedOnePastItsLimitAndRaisedByName) {
    const RadphysLibrary& lib = TestLibrary();
    ModelLimits small;
    small.sources = small.shields = 2;
    small.photonLines = 3;
    small.nuclides = 2;
    small.listedDetectors = 2;
    small.gridPoints = 4;
    // Slab k runs from 10k+10 to 10k+15 cm (k=0: 10 to 15, k=1: 20 to 25, k=2: 30 to 35). The
    // slabs never overlap, and the detector at x = -5 lies outside all of them, so only the count
    // can be refused.
    auto slabAt = [](int k) {
        return "  - {shape: slab, axis: x, from: " + std::to_string(10 * k + 10) + ", to: " +
               std::to_string(10 * k + 15) + ", material: lead}\n";
    };
    // The limit's name as SetModelLimit takes it, a model at the limit, a model one past it, and
    // the start of the expected refusal.
    struct Case {
        const char* limit;
        std::string atLimit, pastLimit, expected;
    } cases[] = {
        {"sources", "sources:\n" + Repeat(kPoint, 2) + "detectors: [[-5, 1, 1]]\n",
         "sources:\n" + Repeat(kPoint, 3) + "detectors: [[-5, 1, 1]]\n",
         "m.yaml:2: sources: 3 sources, more than 2 (the limit 'sources' is 2"},
        {"shields", "sources:\n" + kPoint + "shields:\n" + slabAt(0) + slabAt(1) + "detectors: [[-5, 1, 1]]\n",
         "sources:\n" + kPoint + "shields:\n" + slabAt(0) + slabAt(1) + slabAt(2) + "detectors: [[-5, 1, 1]]\n",
         "m.yaml:4: shields: 3 shields, more than 2 (the limit 'shields' is 2"},
        {"photon-lines",
         "sources:\n  - {shape: point, photons: [[1, 1], [2, 1]]}\n  - {shape: point, center: [9, 9, 9], photons: "
         "[[1, 1]]}\ndetectors: [[-5, 1, 1]]\n",
         "sources:\n  - {shape: point, photons: [[1, 1], [2, 1]]}\n  - {shape: point, center: [9, 9, 9], photons: "
         "[[1, 1], [3, 1]]}\ndetectors: [[-5, 1, 1]]\n",
         "m.yaml:3: source 2.photons: the model lists more than 3 photon lines in all its sources (the limit "
         "'photon-lines' is 3"},
        {"nuclides", "sources:\n  - {shape: point, nuclides: {Cs-137: 1, Co-60: 1}}\ndetectors: [[-5, 1, 1]]\n",
         "sources:\n  - {shape: point, nuclides: {Cs-137: 1, Co-60: 1, Na-22: 1}}\ndetectors: [[-5, 1, 1]]\n",
         "m.yaml:2: source 1.nuclides: the model lists more than 2 nuclides"},
        {"detectors", "sources:\n" + kPoint + "detectors: [[-5, 1, 1], [-6, 1, 1]]\n",
         "sources:\n" + kPoint + "detectors: [[-5, 1, 1], [-6, 1, 1], [-7, 1, 1]]\n",
         "m.yaml:3: detectors: 3 listed points, more than 2 (the limit 'detectors' is 2"},
        {"grid-points", "sources:\n" + kPoint + "detectors: {grid: {x: [5, 6, 2], y: [5, 6, 2], z: 5}}\n",
         "sources:\n" + kPoint + "detectors: {grid: {x: [5, 6, 2], y: [5, 7, 3], z: 5}}\n",
         "m.yaml:3: detectors.grid: 6 points, more than 4 (the limit 'grid-points' is 4"},
    };
    // In the grid case, x [5, 6, 2] by y [5, 6, 2] by one z gives 2 x 2 x 1 = 4 points, the limit.
    // Changing y to [5, 7, 3] gives 2 x 3 = 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_NO_THROW(ParseModel(lib, c.atLimit, "m.yaml", small));
        try {
            ParseModel(lib, c.pastLimit, "m.yaml", small);
            ADD_FAILURE() << "accepted past the limit";
        } catch (const InputError& e) {
            // rfind from position 0 matches only at the start, so this checks that the message
            // begins with the expected text.
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
        ModelLimits raised = small;
        // 6 is no less than any count past the limits here (the grid's 6 points is the largest),
        // so each model passes once the limit is raised.
        SetModelLimit(raised, std::string(c.limit) + "=6");
        EXPECT_NO_THROW(ParseModel(lib, c.pastLimit, "m.yaml", raised));
    }
    ModelLimits l;
    // A size may carry a unit: 2 MB reads as 2 << 20 = 2097152 bytes.
    SetModelLimit(l, "file-size=2 MB");
    EXPECT_EQ(l.fileBytes, size_t{2} << 20);
    // An unknown name, a missing value, zero, a fraction, a negative number and an oversized count
    // are each refused.
    for (const char* bad : {"cakes=3", "sources", "sources=0", "sources=1.5", "sources=-2", "sources=1e13"}) {
        EXPECT_THROW(SetModelLimit(l, bad), InputError) << bad;
    }
}

TEST(ModelLimits, AliasesCountAsWhatTheyRepeatAndTheFileIsOneDocument) {
    const RadphysLibrary& lib = TestLibrary();
    ModelLimits l;
    l.listedDetectors = 10;  // the YAML values allowed: 4 * 10 + ... + 4096, whatever the file's length
    // Nine lines that stand for 8^8 = 16.7 million values.
    std::string bomb = "a: &a [1, 1, 1, 1, 1, 1, 1, 1]\n";
    // Each line from b to i anchors a list of eight aliases to the line before, so each repeats
    // the previous list eight times.
    for (char c = 'b'; c <= 'i'; ++c) {
        // The anchor this line's aliases point to: for 'b' it is "a".
        const std::string prev(1, static_cast<char>(c - 1));
        bomb += std::string(1, c) + ": &" + c + " [" + Repeat("*" + prev + ", ", 7) + "*" + prev + "]\n";
    }
    try {
        ParseModel(lib, bomb, "m.yaml", l);
        ADD_FAILURE() << "an alias bomb accepted";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("YAML values, each alias counted as the values it repeats"),
                  std::string::npos)
            << e.what();
    }
    const std::string model = "sources:\n" + kPoint + "detectors: [[-5, 1, 1]]\n";
    // A document end marker after the model, or a start marker before it, still leaves one
    // document.
    EXPECT_NO_THROW(ParseModel(lib, model + "...\n", "m.yaml"));
    EXPECT_NO_THROW(ParseModel(lib, "---\n" + model, "m.yaml"));
    // A second document after "---" or after "..." is refused rather than read or dropped.
    for (const std::string& second : {model + "---\n" + model, model + "...\nsources: []\n"}) {
        EXPECT_THROW(ParseModel(lib, second, "m.yaml"), InputError) << second;
    }
    // An alias inside the very node its anchor names is refused.
    EXPECT_THROW(ParseModel(lib, "a: &a [*a]\n", "m.yaml"), InputError);
}

TEST(ModelLimits, TheSurfaceMarginDoesNotGrowWithTheBody) {
    const RadphysLibrary& lib = TestLibrary();
    const std::string source = "sources:\n" + kPoint;
    // On the face, and 1e-7 cm outside it: outside. 40 cm and 1e-5 cm inside a
    // slab reaching to 1e9 cm: inside.
    for (const char* x : {"10", "9.9999999"}) {
        // A detector on the slab's face at x = 10, or 1e-7 cm in front of it, counts as outside.
        EXPECT_NO_THROW(ParseModel(lib,
                                   source + "shields:\n  - {shape: slab, axis: x, from: 10, to: 1e9, material: lead}\n"
                                            "detectors: [[" + std::string(x) + ", 0, 0]]\n",
                                   "m.yaml"))
            << x;
    }
    // A detector 1e-5 cm inside the face is refused, just as one 40 cm inside is, although the
    // slab is 1e9 cm long.
    for (const char* x : {"50", "10.00001"}) {
        EXPECT_THROW(ParseModel(lib,
                                source + "shields:\n  - {shape: slab, axis: x, from: 10, to: 1e9, material: lead}\n"
                                         "detectors: [[" + std::string(x) + ", 0, 0]]\n",
                                "m.yaml"),
                     InputError)
            << x;
    }
    // With no shield at all, a detector at 1.0000001e9 cm is still refused, so this refusal comes
    // from the point's coordinate and not from a body.
    EXPECT_THROW(ParseModel(lib, source + "detectors: [[1.0000001e9, 0, 0]]\n", "m.yaml"), InputError);
}

}  // namespace
