// Model files refused in yaml-cpp's own words ("bad conversion", "invalid
// node", a line 0) or read with a key given twice: each is refused with a
// plain message at the right line.
#include <gtest/gtest.h>

#include <string>

#include "host_error.h"
#include "host_library_fixture.h"
#include "model_file.h"

namespace {

using namespace radphys::host;

TEST(ModelFileRefusals, NonTextKeysMissingGridsAndRepeatedKeysGetPlainMessages) {
    const RadphysLibrary& lib = TestLibrary();
    const std::string point = "sources:\n  - {shape: point, photons: [[1, 1e6]]}\n";
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"{[a]: 1}\n", "m.yaml:1: model: a key must be a name"},
        {"sources:\n  - {shape: point, nuclides: {[Cs-137]: 1}}\ndetectors: [[1, 0, 0]]\n",
         "m.yaml:2: source 1.nuclides: a key must be a name"},
        {point + "detectors: {{x: 1}: 2}\n", "m.yaml:3: detectors: a key must be a name"},
        {point + "detectors: {}\n", "m.yaml:3: detectors: 'grid' is missing"},
        // YAML forbids a key given twice; yaml-cpp would take the first quietly.
        {point + "tolerance: 0.01\ndetectors: [[1, 0, 0]]\ntolerance: 0.5\n", "m.yaml:5: model: 'tolerance' is given twice"},
        {"sources:\n  - {shape: point, photons: [[1, 1e6]], shape: line}\ndetectors: [[1, 0, 0]]\n",
         "m.yaml:2: source 1: 'shape' is given twice"},
    };
    for (const Case& c : cases) {
        try {
            ParseModel(lib, c.text, "m.yaml");
            ADD_FAILURE() << c.text << " accepted";
        } catch (const InputError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
            for (const char* leak : {"bad conversion", "invalid node", ":0:"})
                EXPECT_EQ(message.find(leak), std::string::npos) << message;
        }
    }
}

}  // namespace
