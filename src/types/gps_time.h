// GPS time stamp: GPS week and seconds into that week.
//
// A plain value: no resources, no virtual operations, copied as a whole.
// The week is an unsigned 16-bit count that wraps modulo 65536 on every
// change. Seconds are normally in [0, 604800), but the two-value and the
// total-seconds constructors store what they are given; Norm() moves whole
// weeks from the seconds into the week.
//
// Comparisons work on the difference in seconds and have no tolerance: two
// stamps are equal only if their difference is exactly 0.0.
#pragma once

#include <cstddef>
#include <type_traits>

class Gps_Time {
  public:
    static constexpr double SECONDS_PER_WEEK = 604800.0;
    // 1 / 604800, the multiplier that turns seconds into weeks. For whole
    // multiples of 604800 it yields exact whole numbers.
    static constexpr double WEEKS_PER_SECOND = 1.6534391534391535e-06;

    Gps_Time() = default;
    // Stores both values unchanged, without normalisation.
    Gps_Time(unsigned short week, double seconds) : seconds_(seconds), week_(week) {}
    // From seconds since week 0, second 0. The seconds are the C remainder of
    // total / 604800 (sign of total, not normalised); the week is the rounded
    // number of whole weeks, wrapped into 16 bits.
    explicit Gps_Time(double total_seconds);

    unsigned short Week() const { return week_; }
    double Seconds() const { return seconds_; }
    void Set_Week(unsigned short week) { week_ = week; }
    void Set_Seconds(double seconds) { seconds_ = seconds; }

    // week * 604800 + seconds.
    double secondsSinceGPS() const;

    // this - other in seconds, evaluated as
    // ((week - other.week) * 604800 + seconds) - other.seconds
    // with a signed week difference.
    double operator-(const Gps_Time& other) const;

    bool operator<(const Gps_Time& other) const { return (*this - other) < 0.0; }
    bool operator<=(const Gps_Time& other) const { return (*this - other) <= 0.0; }
    bool operator>(const Gps_Time& other) const { return (*this - other) > 0.0; }
    bool operator>=(const Gps_Time& other) const { return (*this - other) >= 0.0; }
    bool operator==(const Gps_Time& other) const { return (*this - other) == 0.0; }
    bool operator!=(const Gps_Time& other) const { return (*this - other) != 0.0; }

    // Moves floor(seconds / 604800) whole weeks from the seconds into the week
    // (either direction). Afterwards the seconds lie in [0, 604800) up to
    // rounding. Non-finite seconds are left as they are.
    void Norm();

    // Shift by d seconds, then Norm().
    Gps_Time& operator+=(double d);
    Gps_Time& operator-=(double d);
    Gps_Time operator+(double d) const;
    Gps_Time operator-(double d) const;

  private:
    double seconds_ = 0.0;
    unsigned short week_ = 0;
};

static_assert(std::is_trivially_copyable_v<Gps_Time>);
static_assert(std::is_standard_layout_v<Gps_Time>);
