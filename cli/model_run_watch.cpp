#include "model_run_watch.h"

#include <signal.h>

#include <cstdio>

namespace {

std::atomic<bool> stopRequested{false};
volatile sig_atomic_t stopSignal = 0;
struct sigaction previousInt, previousTerm;

// Async-signal-safe: sets the flag and the number only. SA_RESETHAND gives
// the signal back its default action, so a second Ctrl-C ends the process.
void onStopSignal(int sig) {
    stopSignal = sig;
    stopRequested.store(true);
}

// A run whose whole is estimated above this is announced (seconds).
constexpr double kAnnounceAboveSeconds = 60;
// The estimate waits for this many detectors, or this long, whichever first.
constexpr size_t kEstimateAfterDetectors = 16;
constexpr double kEstimateAfterSeconds = 2;
// The progress line is redrawn at most this often (seconds).
constexpr double kRedrawSeconds = 0.25;

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

std::string RoughDuration(double seconds) {
    char buf[48];
    if (seconds < 60) {
        std::snprintf(buf, sizeof buf, "%.0f s", seconds);
    } else if (seconds < 3600) {
        std::snprintf(buf, sizeof buf, "%.0f min", seconds / 60);
    } else if (seconds < 86400) {
        std::snprintf(buf, sizeof buf, "%.1f h", seconds / 3600);
    } else {
        std::snprintf(buf, sizeof buf, "%.1f d", seconds / 86400);
    }
    return buf;
}

ModelRunWatch::ModelRunWatch(size_t detectors, int threads)
    : total_(detectors), threads_(threads), start_(std::chrono::steady_clock::now()), lastDrawn_(start_) {
    stopRequested.store(false);
    stopSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &sa, &previousInt);
    sigaction(SIGTERM, &sa, &previousTerm);
}

ModelRunWatch::~ModelRunWatch() {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    finish();
}

const std::atomic<bool>* ModelRunWatch::stopFlag() const { return &stopRequested; }

int ModelRunWatch::signal() const { return stopSignal; }

void ModelRunWatch::finish() { progress_.finish(); }

void ModelRunWatch::detectorDone() {
    // The clock starts at the first detector finished: the set-up before it
    // (lines, coefficients, build-up tables) is paid once, not per detector.
    if (++done_ == 1) {
        start_ = std::chrono::steady_clock::now();
        return;
    }
    const double elapsed = SecondsSince(start_);
    const double left = elapsed / static_cast<double>(done_ - 1) * static_cast<double>(total_ - done_);
    if (!estimated_ && done_ < total_ && (done_ >= kEstimateAfterDetectors || elapsed >= kEstimateAfterSeconds)) {
        estimated_ = true;
        if (elapsed + left > kAnnounceAboveSeconds) {
            progress_.finish();
            std::fprintf(stderr,
                         "radphys model: about %s for %zu detectors on %d thread(s) (estimated from the first %zu, "
                         "spread over the map); Ctrl-C stops it and writes the detectors finished; ray-budget or a "
                         "coarser grid shortens it\n",
                         RoughDuration(elapsed + left).c_str(), total_, threads_, done_);
        }
    }
    if (!progress_.shown() || SecondsSince(lastDrawn_) < kRedrawSeconds) return;
    lastDrawn_ = std::chrono::steady_clock::now();
    char line[160];
    std::snprintf(line, sizeof line, "detector %zu of %zu (%.0f %%), %s left", done_, total_,
                  100.0 * static_cast<double>(done_) / static_cast<double>(total_), RoughDuration(left).c_str());
    progress_.show(line);
}
