// A progress line on standard error: bytes and epochs done, rate and time
// left. Lines printed through Print_Above appear above it, and the progress
// line is drawn again below them. Callable from any thread.
#pragma once

#include <mutex>
#include <string>

class Progress_Line {
  public:
    // enabled: draw at all (a terminal, not --quiet).
    Progress_Line(unsigned long long total, bool enabled) : total_(total), enabled_(enabled) {}
    // Redraws the line when at least a fifth of a second has passed.
    void Update(unsigned long long done, unsigned long epochs);
    // Prints one line (without newline) on standard error above the progress line.
    void Print_Above(const std::string& line);
    // Clears the line; later lines print plainly.
    void Finish();
    static std::string Text(unsigned long long done, unsigned long long total, double seconds,
                            unsigned long epochs);

  private:
    void Draw();  // with mutex_ held

    std::mutex mutex_;
    unsigned long long total_;
    bool enabled_;
    double start_ = -1;
    double last_draw_ = -1;
    bool drawn_ = false;
    std::string text_;
};
