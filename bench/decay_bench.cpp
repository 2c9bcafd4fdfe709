// Speed of DECAY on the chains that matter: the uranium series on 1000
// linear and geometric time points, Cs-137 on 1000 points, Cf-252 on 10,
// and the same uranium grid evaluated the plain way (every path solved
// afresh at every time point, all rows scanned) as the yardstick.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "support/decay_plain_bateman.h"
#include "decay/decay_paths.h"
#include "decay/time_grid.h"
#include "radphys.h"

namespace {

// One DECAY call on an empty store, as a host decaying one parent does.
void DecayOnEmptyStore(benchmark::State& state, int32_t z, int32_t a, int32_t i, double start, double end,
                       int32_t points) {
    std::vector<double> table(static_cast<size_t>(radphys::kDecayTableRows) * radphys::kDecayTableColumns);
    int32_t result = 0;
    for (auto _ : state) {
        RESETMEM();
        result = DECAY(table.data(), z, a, i, 1.0, start, end, points, 1);
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["result"] = result;
    state.counters["points"] = points;
}

void BM_DecayU238Linear(benchmark::State& s) { DecayOnEmptyStore(s, 92, 238, 0, 0.0, 3.15e16, 1000); }
void BM_DecayU238Geometric(benchmark::State& s) { DecayOnEmptyStore(s, 92, 238, 0, 1.0, 3.15e16, 1000); }
void BM_DecayCs137(benchmark::State& s) { DecayOnEmptyStore(s, 55, 137, 0, 0.0, 3.15e9, 1000); }
void BM_DecayCf252(benchmark::State& s) { DecayOnEmptyStore(s, 98, 252, 0, 0.0, 3.15e9, 10); }

// The plain evaluation of the U-238 grid: paths built once, then at every
// time point each path solved with its own log cache and all rows scanned
// for present nuclides, as an unprepared DECAY would.
void PlainU238(benchmark::State& state, double start) {
    auto paths = std::make_unique<radphys::DecayPaths>();
    std::vector<double> times(1000), inventory, cache;
    radphys::MakeTimeGrid(start, 3.15e16, 1000, times.data());
    for (auto _ : state) {
        radphys::BuildDecayPaths(92, 238, 0, *paths);
        int32_t present = 0;
        for (double t : times) {
            radphys::PlainSolve(*paths, t, 1.0, 3.15e16, inventory, cache);
            for (int32_t row = 1; row < radphys::data::kNuclideRowCount; ++row) present += inventory[row] > 1e-25;
        }
        benchmark::DoNotOptimize(present);
    }
}

void BM_PlainU238Linear(benchmark::State& s) { PlainU238(s, 0.0); }
void BM_PlainU238Geometric(benchmark::State& s) { PlainU238(s, 1.0); }

}  // namespace

BENCHMARK(BM_DecayU238Linear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecayU238Geometric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecayCs137)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecayCf252)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainU238Linear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainU238Geometric)->Unit(benchmark::kMillisecond);
