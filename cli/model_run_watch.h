// Watching a long `radphys model` run: a progress line with the time left on
// a terminal, an estimate of the whole run said once when it is long, and
// SIGINT/SIGTERM turned into a request to stop after the detectors under way
// (the ones finished are then written, not lost). A second signal ends the
// process at once, as usual.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "progress.h"

class ModelRunWatch {
public:
    // Installs the signal handlers; `detectors` is the run's count, `threads`
    // the threads computing them.
    ModelRunWatch(size_t detectors, int threads);
    // Restores the signals' previous handling.
    ~ModelRunWatch();
    ModelRunWatch(const ModelRunWatch&) = delete;
    ModelRunWatch& operator=(const ModelRunWatch&) = delete;

    // The flag the run checks between detectors.
    const std::atomic<bool>* stopFlag() const;
    // After each detector (callers serialise the calls).
    void detectorDone();
    // Clears the progress line.
    void finish();
    // The signal that stopped the run (SIGINT, SIGTERM), or 0.
    int signal() const;

private:
    Progress progress_;
    size_t total_;
    int threads_;
    size_t done_ = 0;
    bool estimated_ = false;
    std::chrono::steady_clock::time_point start_, lastDrawn_;
};

// "3.2 s", "14 min", "2.5 h", "10 d": a duration as a person reads it.
std::string RoughDuration(double seconds);
