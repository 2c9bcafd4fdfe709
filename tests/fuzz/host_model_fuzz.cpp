// The volume-source model file under the host fuzz target: the input's text
// is handed to rphost_model_run as Python hands it a model (threads = 1), and
// every detector is read back. The oracle is the hosts' rule: a run either
// succeeds with every number finite and in range (coordinates finite, rates
// 0 or more with the rate with build-up never below the uncollided one, a
// tolerance reached between 0 and 1 and within the asked tolerance when the
// detector says it converged), or fails with a documented status and a plain
// message (no C++ exception text, no "internal error"); buffers of every size
// are never written past; a failed run leaves no detector to read.
//
// Work is bounded before the run so that one input takes milliseconds, not
// seconds: the reader itself is handed limits as small as the caps below
// (detectors, grid points, sources, shields, photon lines, nuclides, file
// size), and a model beyond them must be refused by the reader with a
// message that names the limit, before anything is computed: the oracle of
// the reader's bounds (an abort, a leak or a blown memory limit is a
// finding). A model within them has its "ray-budget" set to kFuzzRayBudget
// when it asks for more (written back out by yaml-cpp) and runs through the
// C interface. A text that is not a YAML map goes to the reader as it
// stands: it must be refused, and cheaply.
#include "fuzz/host_model_fuzz.h"

#include <yaml-cpp/yaml.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "host_c_api.h"
#include "host_c_api_model.h"
#include "host_error.h"
#include "library.h"
#include "model_file.h"

namespace radphys_fuzz {
namespace {

constexpr size_t kMaxDetectors = 4;      // listed points, or points of a grid
constexpr size_t kMaxSources = 3;
constexpr size_t kMaxShields = 6;
constexpr size_t kMaxPhotonLines = 8;    // per source
constexpr size_t kMaxNuclides = 2;       // per source (a chain brings hundreds of lines)
constexpr double kFuzzRayBudget = 20000; // per source and detector: three refinements of a box

// A scalar read as a count: NaN when it holds a digit but is not a plain
// number (the caller skips the run: the reader might read it as something
// large), 1 when it holds no digit at all (the reader refuses it).
double CountOf(const YAML::Node& n) {
    if (!n.IsScalar()) return 1;  // not a count: the reader refuses it
    const std::string& s = n.Scalar();
    if (s.find_first_of("0123456789") == std::string::npos) return 1;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (!end || *end != '\0' || !std::isfinite(v)) return std::nan("");
    return v;
}

// Whether a model this size is cheap enough to run; the grid's point count
// multiplies its three axes' counts.
bool SmallEnough(const YAML::Node& root) {
    const YAML::Node det = root["detectors"];
    if (det && det.IsSequence() && det.size() > kMaxDetectors) return false;
    if (det && det.IsMap() && det["grid"] && det["grid"].IsMap()) {
        double points = 1;
        for (const auto& kv : det["grid"]) {
            if (kv.second.IsSequence() && kv.second.size() == 3) {
                const double c = CountOf(kv.second[2]);
                if (!(c <= static_cast<double>(kMaxDetectors))) return false;
                points *= std::max(1.0, c);
            }
        }
        if (points > static_cast<double>(kMaxDetectors)) return false;
    }
    const YAML::Node sources = root["sources"];
    if (sources && sources.IsSequence()) {
        if (sources.size() > kMaxSources) return false;
        for (const YAML::Node& s : sources) {
            if (!s.IsMap()) continue;
            if (s["photons"] && s["photons"].size() > kMaxPhotonLines) return false;
            if (s["nuclides"] && s["nuclides"].size() > kMaxNuclides) return false;
        }
    }
    const YAML::Node shields = root["shields"];
    return !(shields && shields.IsSequence() && shields.size() > kMaxShields);
}

// The reader's limits at the harness's caps.
radphys::host::ModelLimits FuzzLimits() {
    radphys::host::ModelLimits l;
    l.fileBytes = 1 << 16;
    l.sources = kMaxSources;
    l.shields = kMaxShields;
    l.photonLines = kMaxPhotonLines * kMaxSources;
    l.nuclides = kMaxNuclides * kMaxSources;
    l.listedDetectors = kMaxDetectors;
    l.gridPoints = kMaxDetectors;
    return l;
}

// Standard-library and yaml-cpp exception texts that must never reach a
// user (unless the model's own text holds the words, which a message may quote).
bool Plain(const char* message, const std::string& text) {
    static const char* const leaks[] = {"internal error", "std::", "basic_string", "bad conversion", "bad_alloc",
                                        "_M_", "invalid node", "operator[]", "yaml-cpp", "stoi", "stod",
                                        "vector::", "out_of_range"};
    for (const char* leak : leaks)
        if (std::strstr(message, leak) && text.find(leak) == std::string::npos) return false;
    return true;
}

void CheckRefusal(const char* call, int32_t status, const char* message, int32_t capacity, const std::string& text) {
    FUZZ_CHECK(status == RPHOST_BAD_INPUT || status == RPHOST_NO_LIBRARY || status == RPHOST_LIBRARY_FAILED ||
                   status == RPHOST_OUT_OF_RANGE,
               "%s: status %d (%s) for the model\n%s", call, status, message, text.c_str());
    if (capacity < 40) return;  // too small for a whole message
    FUZZ_CHECK(message[0] != '\0', "%s: status %d without a message for the model\n%s", call, status, text.c_str());
    FUZZ_CHECK(Plain(message, text), "%s: not a plain message: '%s' for the model\n%s", call, message, text.c_str());
}

// A caller's text buffer of exactly `capacity` bytes, with a canary past it.
struct TextBuffer {
    std::vector<char> bytes;
    int32_t capacity;
    explicit TextBuffer(int32_t c) : bytes(static_cast<size_t>(c) + 1, '\x7f'), capacity(c) {
        if (c > 0) bytes[0] = '\0';
    }
    char* data() { return capacity > 0 ? bytes.data() : nullptr; }
    bool Intact() const { return bytes[static_cast<size_t>(capacity)] == '\x7f'; }
    bool Terminated() const { return capacity == 0 || std::memchr(bytes.data(), '\0', static_cast<size_t>(capacity)); }
};

void ReadDetectors(int32_t count, double tolerance, int32_t small, const std::string& text) {
    for (int32_t k = -1; k <= count; ++k) {
        double values[6];
        int32_t converged = -1;
        TextBuffer buildup(k == 0 ? small : 96), message(256);
        const int32_t st = rphost_model_detector(k, values, &converged, buildup.data(), buildup.capacity,
                                                 message.data(), message.capacity);
        FUZZ_CHECK(buildup.Intact() && buildup.Terminated(), "detector %d: build-up name past %d bytes", k,
                   buildup.capacity);
        if (k < 0 || k == count) {
            FUZZ_CHECK(st == RPHOST_OUT_OF_RANGE && message.data()[0] != '\0', "detector %d of %d: status %d", k,
                       count, st);
            continue;
        }
        FUZZ_CHECK(st == RPHOST_OK, "detector %d of %d: status %d (%s)", k, count, st, message.data());
        for (double v : values) FUZZ_CHECK(std::isfinite(v), "detector %d: a value is %g for\n%s", k, v, text.c_str());
        const double total = values[3], uncollided = values[4], reached = values[5];
        FUZZ_CHECK(total >= 0 && uncollided >= 0 && total >= uncollided * (1 - 1e-9),
                   "detector %d: total %g, uncollided %g for\n%s", k, total, uncollided, text.c_str());
        FUZZ_CHECK(converged == 0 || converged == 1, "detector %d: converged %d", k, converged);
        FUZZ_CHECK(reached >= 0 && reached <= 1 && (converged == 0 || reached <= tolerance * (1 + 1e-9)),
                   "detector %d: tolerance reached %g (asked %g, converged %d) for\n%s", k, reached, tolerance,
                   converged, text.c_str());
        FUZZ_CHECK(buildup.capacity <= 1 || buildup.data()[0] != '\0', "detector %d: no build-up material named",
                   k);
    }
}

}  // namespace

bool IsModelInput(const uint8_t* data, size_t size) {
    return size >= std::strlen(kModelMarker) && std::memcmp(data, kModelMarker, std::strlen(kModelMarker)) == 0;
}

void FuzzModel(const uint8_t* data, size_t size) {
    // The C interface takes NUL-terminated text: a NUL byte ends the model.
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();
    // Buffer sizes from the text's length: a run meets message buffers of
    // 0, 1 and 7 bytes as well as roomy ones.
    static const int32_t capacities[] = {256, 256, 256, 0, 1, 7, 40, 256};
    const int32_t messageCapacity = capacities[size % 8];
    const int32_t small = capacities[(size / 8) % 8];

    // The reader with the harness's limits: a model beyond them is refused
    // there, naming the limit, or it is small enough to run.
    if (const radphys::host::RadphysLibrary* lib = radphys::host::ActiveLibrary()) {
        try {
            (void)radphys::host::ParseModel(*lib, text, "fuzz.yaml", FuzzLimits());
        } catch (const radphys::host::InputError& e) {
            FUZZ_CHECK(e.what()[0] != '\0' && Plain(e.what(), text), "reader: not a plain message: '%s' for\n%s",
                       e.what(), text.c_str());
            const std::string why = e.what();
            if (why.find("limit") != std::string::npos || why.find("nested more than") != std::string::npos) return;
        } catch (const std::runtime_error&) {
            // The library failed (an absent nuclide's lines): the run below
            // reports it through its status.
        }
    }
    try {
        YAML::Node root = YAML::Load(text);
        if (root.IsMap()) {
            if (!SmallEnough(root)) return;
            const YAML::Node budget = root["ray-budget"];
            const double asked = budget ? CountOf(budget) : std::nan("");
            if (!(asked <= kFuzzRayBudget)) {
                root["ray-budget"] = static_cast<long long>(kFuzzRayBudget);
                YAML::Emitter out;
                out << root;
                if (!out.good()) return;
                text = out.c_str();
            }
        }
    } catch (const YAML::Exception&) {
        // Not YAML: the reader must refuse it as it stands.
    }

    TextBuffer message(messageCapacity);
    const int32_t n = rphost_model_run(text.c_str(), "fuzz.yaml", 1, message.data(), message.capacity);
    FUZZ_CHECK(message.Intact() && message.Terminated(), "rphost_model_run: message past %d bytes",
               message.capacity);
    if (n < 0) {
        CheckRefusal("rphost_model_run", n, message.capacity ? message.data() : "", message.capacity, text);
        // A failed run leaves nothing to read.
        char m[64] = "";
        double values[6];
        FUZZ_CHECK(rphost_model_detector(0, values, nullptr, nullptr, 0, m, sizeof m) == RPHOST_BAD_INPUT,
                   "a detector to read after a failed run");
        return;
    }
    FUZZ_CHECK(n >= 1 && static_cast<size_t>(n) <= kMaxDetectors, "rphost_model_run: %d detectors for\n%s", n,
               text.c_str());
    TextBuffer unit(small), m(256);
    double tolerance = -1;
    FUZZ_CHECK(rphost_model_unit(unit.data(), unit.capacity, &tolerance, m.data(), m.capacity) == RPHOST_OK,
               "rphost_model_unit: %s", m.data());
    FUZZ_CHECK(unit.Intact() && unit.Terminated(), "rphost_model_unit: unit past %d bytes", unit.capacity);
    FUZZ_CHECK(std::isfinite(tolerance) && tolerance > 0 && tolerance < 1, "tolerance %g", tolerance);
    if (unit.capacity >= 8) {
        const std::string u = unit.data();
        FUZZ_CHECK(u == "Sv/h" || u == "Gy/h" || u == "R/h", "unit '%s'", u.c_str());
    }
    ReadDetectors(n, tolerance, small, text);
}

}  // namespace radphys_fuzz
