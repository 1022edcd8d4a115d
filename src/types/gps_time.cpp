#include "types/gps_time.h"

#include <cmath>

namespace {

// A whole number of weeks (already floored or rounded) as a 16-bit week
// count, modulo 65536, as the truncation of an int to 16 bits gives it. The
// remainder is taken in floating point so that counts beyond the int range
// wrap the same way instead of overflowing; a non-finite count gives 0.
unsigned short Wrap_Week(double whole_weeks) {
    if (!std::isfinite(whole_weeks)) return 0;
    double wrapped = std::fmod(whole_weeks, 65536.0);
    if (wrapped < 0.0) wrapped += 65536.0;
    return static_cast<unsigned short>(wrapped);
}

}  // namespace

Gps_Time::Gps_Time(double total_seconds) {
    seconds_ = std::fmod(total_seconds, SECONDS_PER_WEEK);
    week_ = Wrap_Week(std::floor((total_seconds - seconds_) * WEEKS_PER_SECOND + 0.5));
}

double Gps_Time::secondsSinceGPS() const {
    return static_cast<double>(week_) * SECONDS_PER_WEEK + seconds_;
}

double Gps_Time::operator-(const Gps_Time& other) const {
    // The week difference lies in [-65535, 65535]; its product with 604800 is
    // formed in double, where it is exact (an int product would overflow).
    const int week_difference = static_cast<int>(week_) - static_cast<int>(other.week_);
    return (static_cast<double>(week_difference) * SECONDS_PER_WEEK + seconds_) - other.seconds_;
}

void Gps_Time::Norm() {
    if (!std::isfinite(seconds_)) return;
    const double whole_weeks = std::floor(seconds_ * WEEKS_PER_SECOND);
    week_ = static_cast<unsigned short>(week_ + Wrap_Week(whole_weeks));
    seconds_ -= whole_weeks * SECONDS_PER_WEEK;
}

Gps_Time& Gps_Time::operator+=(double d) {
    seconds_ += d;
    Norm();
    return *this;
}

Gps_Time& Gps_Time::operator-=(double d) {
    seconds_ -= d;
    Norm();
    return *this;
}

Gps_Time Gps_Time::operator+(double d) const {
    Gps_Time shifted = *this;
    shifted += d;
    return shifted;
}

Gps_Time Gps_Time::operator-(double d) const {
    Gps_Time shifted = *this;
    shifted -= d;
    return shifted;
}
