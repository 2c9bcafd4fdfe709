// Coefficient lookups and the loaded shield.
//  - RowLookup per call, over a spread of energies on a long row (lead, 58
//    points) and at the far end of the longest row (lead glass, 74 points).
//  - TissueAbsorption per call (the weighting of every dose-rate line).
//  - GETATTEN for Ag-97, the nuclide with the most photon lines, through a
//    five-component shield: one lookup per component and line.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "photons/nuclide_lines.h"
#include "radphys.h"
#include "coefficients/coefficient_lookup.h"
#include "coefficients/medium_lookup.h"

namespace {

// Energies spread log-uniformly over 1 keV .. 20 MeV.
std::vector<double> SpreadEnergies(int count) {
    std::vector<double> energies;
    double e = 1000.0;
    const double step = std::pow(2e7 / 1000.0, 1.0 / (count - 1));
    for (int k = 0; k < count; ++k, e *= step) energies.push_back(e);
    energies.back() = 2e7;
    return energies;
}

void BM_RowLookupLeadSpread(benchmark::State& state) {
    const std::vector<double> energies = SpreadEnergies(256);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            radphys::RowLookup(82, energies[k], radphys::CoefficientColumn::kMassAttenuation));
        k = (k + 1) & 255;
    }
}
BENCHMARK(BM_RowLookupLeadSpread);

void BM_RowLookupLeadGlassAt20MeV(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(radphys::RowLookup(136, 1.9e7, radphys::CoefficientColumn::kMassAttenuation));
}
BENCHMARK(BM_RowLookupLeadGlassAt20MeV);

void BM_TissueAbsorptionSpread(benchmark::State& state) {
    const std::vector<double> energies = SpreadEnergies(256);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(radphys::TissueAbsorption(energies[k]));
        k = (k + 1) & 255;
    }
}
BENCHMARK(BM_TissueAbsorptionSpread);

void BM_GetAttenAg97FiveComponents(benchmark::State& state) {
    // Ordinary-concrete-like mix of H, O, Si, Ca and Fe; the cut-off of
    // 1 keV keeps the lines the coefficient tables cover.
    const double a[] = {2.3, 1, 8, 14, 20, 26, 0};
    const double b[] = {30.0, 0.01, 0.53, 0.34, 0.08, 0.04};
    LOAD_SHIELD(a, b);
    const int32_t savedCutoff = GETENERGYMIN();
    SETENERGYMIN(1000);
    double energies[radphys::kLineListSize], yields[radphys::kLineListSize];
    const int32_t lines = radphys::NuclidePhotonLines(47, 97, 0, energies, yields);
    double result = 0;
    for (auto _ : state) benchmark::DoNotOptimize(result = GETATTEN(47, 97, 0));
    state.counters["lines"] = lines;
    state.counters["lookups/s"] = benchmark::Counter(5.0 * lines, benchmark::Counter::kIsIterationInvariantRate);
    if (result <= 0) state.SkipWithError("GETATTEN failed");
    SETENERGYMIN(savedCutoff);
    const double none[] = {1.0, 0.0}, zero[] = {0.0};
    LOAD_SHIELD(none, zero);
}
BENCHMARK(BM_GetAttenAg97FiveComponents);

}  // namespace
