// DECAY's dose-rate mode against its mass mode on a full table: a mixture
// whose chains fill many columns, 1000 time points. Each iteration decays
// the whole mixture from an empty store, one call per parent, as a host does.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/capacities.h"
#include "radphys.h"

namespace {

struct Parent {
    int z, a, i;
};

// Actinide chains with many members plus fission and activation products
// rich in photon lines.
const Parent kMixture[] = {{92, 238, 0}, {92, 235, 0}, {90, 232, 0}, {93, 237, 0}, {94, 241, 0},
                           {55, 137, 0}, {27, 60, 0},  {63, 152, 0}, {51, 125, 0}, {44, 106, 0}};

void DecayMixture(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    std::vector<double> table(radphys::kDecayTableRows * radphys::kDecayTableColumns);
    int columns = 0;
    for (auto _ : state) {
        RESETMEM();
        for (const Parent& p : kMixture)
            columns = DECAY(table.data(), p.z, p.a, p.i, 1.0, 1.0, 3.15e16, 1000, mode);
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["columns"] = columns;
    RESETMEM();
}

BENCHMARK(DecayMixture)->Arg(1)->ArgName("mode")->Unit(benchmark::kMillisecond);
BENCHMARK(DecayMixture)->Arg(3)->ArgName("mode")->Unit(benchmark::kMillisecond);

}  // namespace
