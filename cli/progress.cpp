#include "progress.h"

#include <unistd.h>

#include <cstdio>

// The line is redrawn with a carriage return and an erase-line escape, which
// only a terminal understands: in a file or a pipe they would be noise.
Progress::Progress() : shown_(isatty(STDERR_FILENO) == 1) {}

Progress::~Progress() { finish(); }

void Progress::finish() {
    if (active_) std::fputs("\r\033[K", stderr);
    active_ = false;
}

void Progress::step(const std::string& what, int index, int count) {
    if (!shown_) return;
    std::fprintf(stderr, "\r\033[K%s (%d/%d)", what.c_str(), index, count);
    std::fflush(stderr);
    active_ = true;
}

void Progress::show(const std::string& line) {
    if (!shown_) return;
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    active_ = true;
}
