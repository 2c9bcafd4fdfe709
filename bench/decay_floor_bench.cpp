// DECAY against its floor, measured in one run so that the ratio holds
// whatever the machine's load: the floor of a decay on a grid is, per time
// point, one exponential per distinct member of the chains and a dense
// matrix-vector product of those exponentials with an n x n matrix of
// coefficients (n the distinct members), which is what any evaluation of
// the Bateman solution must at least do. The cases: the uranium series on
// 1000 linear points, and a mixture of ten parents on 1000 geometric points
// (each parent decayed into the store in turn, as a host decaying a mixture
// does).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "decay/decay_paths.h"
#include "decay/time_grid.h"
#include "nuclides/nuclide_table.h"
#include "radphys.h"

namespace {

struct Parent {
    int32_t z, a, i;
};

constexpr double kEnd = 3.15e16;  // 1e9 y
constexpr int32_t kPoints = 1000;

const std::vector<Parent> kUranium{{92, 238, 0}};
// Actinides, fission and activation products of a waste inventory.
const std::vector<Parent> kMixture{{92, 238, 0}, {90, 232, 0}, {92, 235, 0}, {94, 239, 0}, {95, 241, 0},
                                   {55, 137, 0}, {38, 90, 0},  {27, 60, 0},  {88, 226, 0}, {94, 241, 0}};

// The decay constants of every distinct radioactive member of the parents' chains.
std::vector<double> DistinctConstants(const std::vector<Parent>& parents) {
    auto paths = std::make_unique<radphys::DecayPaths>();
    std::vector<int32_t> rows;
    for (const Parent& p : parents) {
        radphys::BuildDecayPaths(p.z, p.a, p.i, *paths);
        for (int32_t q = 0; q < paths->pathCount; ++q)
            for (int32_t g = 0; g < paths->pathLength[q]; ++g) rows.push_back(paths->memberRow[q][g]);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<double> constants;
    for (int32_t row : rows)
        if (radphys::kNuclideRows[row].decayConstant > 0) constants.push_back(radphys::kNuclideRows[row].decayConstant);
    return constants;
}

void Floor(benchmark::State& state, const std::vector<Parent>& parents, double start) {
    const std::vector<double> l = DistinctConstants(parents);
    const size_t n = l.size();
    std::vector<double> times(kPoints), e(n), out(n), matrix(n * n);
    radphys::MakeTimeGrid(start, kEnd, kPoints, times.data());
    for (size_t k = 0; k < matrix.size(); ++k) matrix[k] = 1.0 / static_cast<double>(k + 1);
    for (auto _ : state) {
        for (double t : times) {
            for (size_t k = 0; k < n; ++k) e[k] = std::exp(-l[k] * t);
            for (size_t r = 0; r < n; ++r) {
                double sum = 0;
                for (size_t c = 0; c < n; ++c) sum += matrix[r * n + c] * e[c];
                out[r] = sum;
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["members"] = static_cast<double>(n);
}

void Decay(benchmark::State& state, const std::vector<Parent>& parents, double start) {
    std::vector<double> table(static_cast<size_t>(radphys::kDecayTableRows) * radphys::kDecayTableColumns);
    int32_t result = 0;
    for (auto _ : state) {
        RESETMEM();
        for (const Parent& p : parents) result = DECAY(table.data(), p.z, p.a, p.i, 1.0, start, kEnd, kPoints, 2);
        benchmark::DoNotOptimize(table.data());
    }
    RESETMEM();
    state.counters["columns"] = result;
}

void BM_FloorU238Linear(benchmark::State& s) { Floor(s, kUranium, 0.0); }
void BM_DecayActivityU238Linear(benchmark::State& s) { Decay(s, kUranium, 0.0); }
void BM_FloorMixtureGeometric(benchmark::State& s) { Floor(s, kMixture, 1.0); }
void BM_DecayActivityMixtureGeometric(benchmark::State& s) { Decay(s, kMixture, 1.0); }

}  // namespace

BENCHMARK(BM_FloorU238Linear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecayActivityU238Linear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorMixtureGeometric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecayActivityMixtureGeometric)->Unit(benchmark::kMillisecond);
