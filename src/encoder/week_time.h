// A generator's running time as a receiver sends it: the GPS week and the
// second within it, which wraps to 0 at the end of the week while the week
// goes on by one.
//
//   week_time::Split(1459, 604800.5)  // {1460, 0.5}
#pragma once

#include <cmath>

namespace week_time {

constexpr double WEEK_SECONDS = 604800.0;

struct Week_Second {
    int week = 0;
    double second = 0.0;  // [0, 604800)
};

// seconds: counted from the start of first_week (may pass its end, or lie
// before its start).
inline Week_Second Split(int first_week, double seconds) {
    const double weeks = std::floor(seconds / WEEK_SECONDS);
    Week_Second t{first_week + static_cast<int>(weeks), seconds - weeks * WEEK_SECONDS};
    if (t.second >= WEEK_SECONDS) {  // rounding just below a week's end
        t.second -= WEEK_SECONDS;
        ++t.week;
    }
    return t;
}

}  // namespace week_time
