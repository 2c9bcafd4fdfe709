// A water tank behind its iron wall and a concrete wall: a cylinder of water
// (r 154 cm, h 108 cm) emitting 7 photon energies, a 2.5 cm iron shell
// around it, 90 cm of concrete, one detector, integrated to 0.5 %. The
// figure to hold: well under 20 ms for the whole `radphys model` process.
#include <benchmark/benchmark.h>

#include <string>

#include "library.h"
#include "model_file.h"
#include "volume_dose.h"

namespace {

using namespace radphys::host;

const char kTank[] = R"(
medium: {material: air, density: 0.001205}
tolerance: 0.005
sources:
  - {shape: cylinder, center: [0, 0, 54], axis: z, radius: 154, length: 108, material: water, density: 1.0,
     photons: [[0.2, 1e12], [0.4, 3.2e13], [0.6, 2e13], [0.8, 5.6e13], [1.0, 4e13], [1.5, 2e13], [2.0, 1e13]]}
shields:
  - {shape: cylinder-shell, axis: z, center: [0, 0, 54], inner-radius: 154, outer-radius: 156.5, material: iron, density: 7.86}
  - {shape: slab, axis: x, from: 220, to: 310, material: concrete, density: 2.3}
detectors:
  - [311, 0, 54]
)";

const RadphysLibrary& Library() {
    static RadphysLibrary lib;
    static bool bound = false;
    if (!bound) {
        std::string error;
        if (!BindRadphys(lib, RADPHYS_SHARED_LIBRARY, error)) throw std::runtime_error(error);
        bound = true;
    }
    return lib;
}

// Reading the model and the whole calculation, as `radphys model` does after start-up.
void BM_WaterTankBehindIronAndConcrete(benchmark::State& state) {
    const RadphysLibrary& lib = Library();
    for (auto _ : state) {
        const VolumeModel m = ParseModel(lib, kTank, "tank.yaml");
        const VolumeDoseResult r = VolumeDose(lib, m, 1);
        benchmark::DoNotOptimize(r.detectors[0].total);
        state.counters["rays"] = static_cast<double>(r.detectors[0].rays);
    }
}
BENCHMARK(BM_WaterTankBehindIronAndConcrete)->Unit(benchmark::kMillisecond);

// An 11 x 11 dose map beyond the concrete wall, on 1 and 2 threads.
void BM_DoseMapThreads(benchmark::State& state) {
    const RadphysLibrary& lib = Library();
    std::string text = kTank;
    text.replace(text.find("detectors:"), std::string::npos,
                 "detectors: {grid: {x: [320, 720, 11], y: [-200, 200, 11], z: 54}}\n");
    const VolumeModel m = ParseModel(lib, text, "map.yaml");
    for (auto _ : state) {
        const VolumeDoseResult r = VolumeDose(lib, m, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(r.detectors.back().total);
    }
}
BENCHMARK(BM_DoseMapThreads)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
