// Runs a fuzz target over files without libFuzzer: every file named on the
// command line, or every file in a named directory, is one input. The
// ordinary test suite replays the committed corpus this way, so each seed
// and every reproducer kept there is checked by every build.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void RunFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    size_t inputs = 0;
    for (int k = 1; k < argc; ++k) {
        const std::filesystem::path path(argv[k]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file()) RunFile(entry.path()), ++inputs;
        } else {
            RunFile(path), ++inputs;
        }
    }
    std::printf("%zu inputs replayed without a broken promise\n", inputs);
    return inputs > 0 ? 0 : 1;
}
