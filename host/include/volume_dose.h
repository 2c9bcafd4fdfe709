// The dose rate of a volume model (volume_model.h) at its detectors: the
// point kernel integrated over each source's volume.
//
// Per source point P and detector D the ray P -> D crosses every body (the
// shields and the filled sources, the source's own body included) along the
// exact chord of the segment with it; the medium fills the rest of |D - P|.
// For each photon line
//   mfp  = sum over bodies of mu_k * chord_k + mu_medium * rest
//   rate = S_line / V * R(E) * exp(-mfp) / (4 pi |D - P|^2) * B(E, mfp)
// integrated over the source's volume V (or area, or length).
//
// Integration. Gauss-Legendre (6 points a panel) in the shape's own
// coordinates: x, y, z for a box; r, phi, z for a cylinder; r, phi for a
// disk; r, cos(theta), phi for a sphere; the position along a line. Each
// coordinate range is cut at the detector's own coordinate (its projection),
// and the panels are graded quadratically towards it, where the 1/r^2 of a
// near detector and the self-absorption of a thick source put the weight.
// The number of panels per segment grows (1, 2, 3, 4, 6, 8, 12, 16, 24, 32)
// one coordinate at a time: each round compares the current estimate with
// the estimates one step finer in each coordinate alone, and refines only
// the coordinates whose change is above their share of the tolerance, until
// the changes (of the rate with build-up and of the uncollided rate) add up
// to at most the tolerance; that sum is reported as the tolerance reached,
// and the estimate kept adds each coordinate's change to the current one.
// A line deeper than 700 mean free paths along a ray is skipped (exp(-700)
// is below every normal number) and its largest contribution counted in
// the tolerance reached. A detector on a volume
// source's surface is an integrable singularity that the grading handles; on
// a point, line or disk source the rate is infinite and the model is refused.
//
// Build-up: per ray and line, by the rule of buildup_choice.h, or the named
// material, or none. The factors are the GP formula (GpBuildup) tabulated
// for each line and material once per model on the depth rows of the
// library's build-up table and interpolated linearly in depth.
//
// Work split. Everything that asks the library (lines, coefficients at the
// line energies, equilibrium daughters) is gathered once, on the calling
// thread, before any integration: the library's exports keep process-wide
// state and are not for threads. The detectors are then shared among the
// worker threads (each takes the next detector not yet done); a detector's
// integration is pure arithmetic on constant tables plus a scratch area of
// its thread, and allocates nothing per ray.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "volume_model.h"

namespace radphys::host {

struct DetectorDose {
    Vec3 at;
    double total = 0;       // with build-up, in the response's unit
    double uncollided = 0;
    double toleranceReached = 0;  // relative change between the last two refinements
    bool converged = true;        // false: the ray budget ran out first
    std::string buildupMaterial;  // whose factors carried most of the rate ("none")
    long long rays = 0;
    bool computed = false;        // false: the run was stopped before this detector
};

struct VolumeDoseResult {
    Response response = kDefaultResponse;
    double tolerance = kDefaultVolumeTolerance;
    std::vector<DetectorDose> detectors;
    std::vector<PhotonSource> sources;  // per source: its lines and the nuclides that gave them
    int threads = 1;
    bool interrupted = false;  // stopped by RunControl::stop: some detectors are not computed
};

// What a caller may watch and stop in a long run (every member optional).
struct RunControl {
    // Checked before each detector: once true, no detector is started, those
    // under way finish, and the result says interrupted (a signal handler
    // may set it).
    const std::atomic<bool>* stop = nullptr;
    // Called after each detector (index into the model's detectors) on the
    // thread that computed it, at most one call at a time.
    std::function<void(size_t index, const DetectorDose& dose)> detectorDone;
    // Compute the detectors in an order spread over the list (a golden-ratio
    // stride) rather than first to last, so that the first ones finished are
    // a fair sample of the whole map for an estimate of its time.
    bool spreadOrder = false;
};


// Computes the model on `threads` threads (0: every core). Checks the model
// first (CheckModel). Throws InputError for a bad model, std::runtime_error
// when the library fails. Loads nothing into the library but clears its decay
// store when nuclides bring equilibrium daughters.
VolumeDoseResult VolumeDose(const RadphysLibrary& lib, const VolumeModel& m, int threads = 1,
                            const RunControl& control = {});

}  // namespace radphys::host
