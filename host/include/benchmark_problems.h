// The published benchmark problems of photon shielding, run through the same
// code as `radphys dose` (the point kernel) and `radphys model` (a model
// text read by the model reader and integrated by the volume kernel): the
// installation verification of the hosts' shielding physics.
//
//   ans-I.1   ANSI/ANS-6.6.1-1979 problem I.1: a 6.2 MeV isotropic point
//             source in air, 57 ft off the axis at 200 .. 5000 ft
//   ans-II.1  ANSI/ANS-6.6.1-1979 problem II.1: a water tank of 0.8 MeV
//             photons on the ground, 20 .. 500 ft away
//   esis-1    ESIS problem 1: a cylindrical water tank in a steel wall, one
//             detector beside it and one behind a concrete wall
//   esis-2    ESIS problem 2: the same source in a box tank behind a steel
//             plate, one detector beside it and one behind a concrete wall
//
// Each detector carries an acceptance range: the published one, or, where
// only a reference value is published (ESIS problem 2), a band about it (see
// docs/validation.md for the band and the sources).
#pragma once

#include <string>
#include <vector>

#include "library.h"

namespace radphys::host {

struct BenchmarkDetector {
    std::string problem;     // "ans-I.1"
    std::string detector;    // "z = 200 ft"
    double computed = 0;     // in `unit`
    double low = 0, high = 0;  // acceptance range, in `unit`
    double reference = 0;    // a published reference value, 0 when none
    std::string unit;        // "rad/y", "R/h", "mR/h"
    std::string note;        // how the range was set when not published
    bool passed() const { return computed >= low && computed <= high; }
};

struct BenchmarkProblem {
    std::string name;        // "esis-1"
    std::string title;       // one line
    std::string source;      // where it is published
};

// The problems, in the order `radphys verify` runs them.
const std::vector<BenchmarkProblem>& BenchmarkProblems();

// Runs one problem (by name; InputError for an unknown one) on `threads`
// threads for the volume problems; its detectors with their verdicts.
std::vector<BenchmarkDetector> RunBenchmarkProblem(const RadphysLibrary& lib, const std::string& name, int threads = 0);

// The model texts of a volume problem (YAML, as `radphys model` reads them;
// one per build-up material), empty for the point-source problem.
std::vector<std::string> BenchmarkModelTexts(const std::string& name);

}  // namespace radphys::host
