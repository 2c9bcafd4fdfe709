// Progress of a long computation, shown on stderr only when stderr is a
// terminal (a person is watching); nothing at all when stderr goes to a file
// or a pipe, so that logs hold no escape codes.
#pragma once

#include <string>

class Progress {
public:
    Progress();
    ~Progress();
    // "decaying Cs-137 (1/3)": replaces the previous line.
    void step(const std::string& what, int index, int count);
    // Any one-line text in place of the previous one ("12 % ... ETA 3 min").
    void show(const std::string& line);
    bool shown() const { return shown_; }
    // Clears the progress line; call before printing the result.
    void finish();

private:
    bool shown_;
    bool active_ = false;
};
