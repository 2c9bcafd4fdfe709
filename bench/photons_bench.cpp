// Photon line lists: the inventory spectrum of a mixture whose lines fill the
// 999-entry work list, and the single-nuclide GETPHOTONS that the dose and
// attenuation routines call once per nuclide.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <vector>

#include "inventory/result_store.h"
#include "base/capacities.h"
#include "support/one_point_inventory.h"
#include "radphys.h"

namespace {

using radphys::testing_support::StoredNuclide;

void StoreInventory(std::initializer_list<StoredNuclide> nuclides) {
    radphys::testing_support::StoreOnePointInventory(nuclides);
}

// Ag-97 (617 lines), Au-192 (372), Na-22 (4), F-18 (2) and Ar-37 (4): 999
// gamma and X-ray lines, the most the work list takes, with annihilation
// lines of three positron emitters and repeated energies to merge.
void BM_InventorySpectrumFullWorkList(benchmark::State& state) {
    StoreInventory({{470097, 1e-12}, {790192, 1e-9}, {110022, 1e-3}, {90018, 1e-7}, {180037, 1e-4}});
    std::vector<double> energies(radphys::kLineListSize), yields(radphys::kLineListSize);
    int32_t lines = 0;
    for (auto _ : state) {
        lines = GETPHOTONS(energies.data(), yields.data(), 0, 0, 0);
        benchmark::DoNotOptimize(energies.data());
    }
    state.counters["distinct_energies"] = lines;
    radphys::ClearStore();
    if (lines <= 0) state.SkipWithError("the inventory spectrum failed");
}
BENCHMARK(BM_InventorySpectrumFullWorkList);

void BM_NuclidePhotons(benchmark::State& state) {
    const int32_t z = static_cast<int32_t>(state.range(0)), a = static_cast<int32_t>(state.range(1));
    std::vector<double> energies(radphys::kLineListSize), yields(radphys::kLineListSize);
    int32_t lines = 0;
    for (auto _ : state) {
        lines = GETPHOTONS(energies.data(), yields.data(), z, a, 0);
        benchmark::DoNotOptimize(energies.data());
    }
    state.counters["lines"] = lines;
}
// Co-60 (16 lines) and Ag-97, the nuclide with the most lines (617).
BENCHMARK(BM_NuclidePhotons)->Args({27, 60})->Args({47, 97});

}  // namespace
