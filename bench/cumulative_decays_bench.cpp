// Speed of the host's cumulative decays (the exact integral of the Bateman
// terms) on a 1000-point grid, as `radphys decay ... --mode decays` asks for
// it: the uranium series over a million years, where the long-lived parent
// makes the plain sum cancel for the deep members, and Cs-137 over a century.
// The chain is unfolded once per run, as the command does.
#include <benchmark/benchmark.h>

#include <vector>

#include "cumulative_decays.h"

namespace {

constexpr double kYear = 365.25 * 86400.0;

void DecaysOnGrid(benchmark::State& state, radphys::host::NuclideIdentity parent, double end, int points) {
    double sink = 0.0;
    for (auto _ : state) {
        const radphys::host::CumulativeDecayChain chain(parent);
        for (int k = 0; k < points; ++k) {
            const std::vector<double> perAtom = chain.DecaysPerAtom(end * k / (points - 1));
            sink += perAtom.back();
        }
        benchmark::DoNotOptimize(sink);
    }
    state.counters["points"] = points;
}

void BM_CumulativeDecaysU238(benchmark::State& s) { DecaysOnGrid(s, {92, 238, 0}, 1e6 * kYear, 1000); }
void BM_CumulativeDecaysCs137(benchmark::State& s) { DecaysOnGrid(s, {55, 137, 0}, 100 * kYear, 1000); }

}  // namespace

BENCHMARK(BM_CumulativeDecaysU238)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CumulativeDecaysCs137)->Unit(benchmark::kMillisecond);
