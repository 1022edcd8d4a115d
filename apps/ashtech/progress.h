// A progress line on standard error: bytes done, rate and time left.
#pragma once

#include <string>

class Progress_Line {
  public:
    explicit Progress_Line(unsigned long long total) : total_(total) {}
    // Redraws the line when at least a fifth of a second has passed.
    void Update(unsigned long long done);
    // Clears the line.
    void Finish();
    static std::string Text(unsigned long long done, unsigned long long total, double seconds);

  private:
    unsigned long long total_;
    double start_ = -1;
    double last_draw_ = -1;
    bool drawn_ = false;
};
