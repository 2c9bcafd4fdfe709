// The JSON of models: the reader's messages taken apart for a page that
// marks the line, YAML text turned into JSON, and the literals themselves.
#include "model_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host_error.h"

namespace radphys::host {
namespace {

TEST(ModelJson, ErrorsCarryTheLineAndKeyOfTheReadersMessage) {
    struct Case {
        const char* message;
        const char* json;
    } cases[] = {
        {"model:12: tolerance: between 1e-6 and 1",
         R"j({"error":{"line":12,"key":"tolerance","message":"model:12: tolerance: between 1e-6 and 1"}})j"},
        // the checks name a body by its label, which carries the line
        {"source 2 (box, model:9): the width along x must be a positive number of cm (got -1)",
         R"j({"error":{"line":9,"key":"source 2","message":"source 2 (box, model:9): the width along x must be a positive number of cm (got -1)"}})j"},
        {"model:3: not valid YAML: end of map flow not found",
         R"j({"error":{"line":3,"key":null,"message":"model:3: not valid YAML: end of map flow not found"}})j"},
        // another file's name is no line of this text
        {"other:4: x: y", R"j({"error":{"line":null,"key":null,"message":"other:4: x: y"}})j"},
        {"model: a model is a map", R"j({"error":{"line":null,"key":null,"message":"model: a model is a map"}})j"},
    };
    for (const Case& c : cases) EXPECT_EQ(ModelErrorJson(c.message, "model"), c.json) << c.message;
}

TEST(ModelJson, YamlBecomesJsonWithNumbersAsNumbersAndQuotedTextAsText) {
    EXPECT_EQ(YamlTextAsJson("a: 1\nb: '2'\nc: [1.5e3, .5, -0.25, true, null, ~, 10 GBq]\nd: {e: \"x\\ty\"}\n", "m"),
              R"j({"a":1,"b":"2","c":[1500,0.5,-0.25,true,null,null,"10 GBq"],"d":{"e":"x\ty"}})j");
    // 007 is the number 7; what no double or JSON number holds stays text
    EXPECT_EQ(YamlTextAsJson("[007, 1e999, 0x10, .inf]", "m"), R"j([7,"1e999","0x10",".inf"])j");
    try {
        YamlTextAsJson("a: [1, 2\n", "drum.yaml");
        FAIL() << "no error";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("drum.yaml:"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not valid YAML"), std::string::npos) << e.what();
    }
}

TEST(ModelJson, LiteralsAreValidJson) {
    EXPECT_EQ(JsonString("a\"b\\c\n\x01"), R"j("a\"b\\c\n\u0001")j");
    EXPECT_EQ(JsonString("µSv/h"), "\"µSv/h\"");
    EXPECT_EQ(JsonNumber(0.1), "0.1");
    EXPECT_EQ(JsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(JsonNumber(-std::numeric_limits<double>::infinity()), "null");
    // full precision: the text reads back to the same double
    const double v = 3.712708578350566e-05;
    EXPECT_EQ(std::strtod(JsonNumber(v).c_str(), nullptr), v);
}

}  // namespace
}  // namespace radphys::host
