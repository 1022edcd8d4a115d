// One receiver position as it travels from a decoder to the position
// adaptor.
//
// Every value has its own validity bit in the flags word, so that a value
// that was not delivered can be told from a zero: a Read_ operation answers
// false and leaves its arguments alone while the bit is clear. HDOP and the
// number of satellites have no bit. A plain record: no virtual operations,
// copied as a whole.
#pragma once

#include <cstdint>
#include <type_traits>

#include "types/solution_type.h"

class Position {
  public:
    // Flag bits; a set bit means the value is present (kinematic: set means
    // kinematic, clear means static).
    static constexpr std::uint32_t FLAG_KINEMATIC = 0x1;
    static constexpr std::uint32_t FLAG_WGS = 0x2;
    static constexpr std::uint32_t FLAG_CLOCK_ERR = 0x8;
    static constexpr std::uint32_t FLAG_CLOCK_DRIFT = 0x10;
    static constexpr std::uint32_t FLAG_POINT_NUMBER = 0x40;
    static constexpr std::uint32_t FLAG_SOLUTION = 0x80;
    static constexpr std::uint32_t FLAG_TIME = 0x100;
    static constexpr std::uint32_t FLAG_VELOCITY = 0x200;
    static constexpr std::uint32_t FLAG_PDOP = 0x400;

    // Characters of a point number, without the terminating zero.
    static constexpr int POINT_NUMBER_LENGTH = 8;

    // Everything zero and absent; solution type UNKNOWN without its flag.
    Position() = default;
    // As above, with the given solution type and its flag set.
    explicit Position(Solution_Type type);

    std::uint32_t Get_Flags() const { return flags_; }

    // The static Get_Solution_Name of the record's interface.
    static const char* Get_Solution_Name(Solution_Type type) { return ::Get_Solution_Name(type); }

    void Set_Solution(Solution_Type type);
    // The stored type, whether or not its flag is set.
    Solution_Type Get_Solution() const { return solution_; }
    // False while the flag is clear or the type is UNKNOWN.
    bool Read_Solution(Solution_Type& type) const;

    // Cartesian WGS-84 coordinates in metres.
    void Set_WGS(const double xyz[3]);
    void Set_WGS(const double& x, const double& y, const double& z);
    bool Read_WGS(double xyz[3]) const;
    bool Read_WGS(double& x, double& y, double& z) const;

    void Set_Clock_Err(const double& clock_err);
    bool Read_Clock_Err(double& clock_err) const;
    void Set_Clock_Drift(const double& clock_drift);
    bool Read_Clock_Drift(double& clock_drift) const;

    void SetKinematic() { flags_ |= FLAG_KINEMATIC; }
    void SetStatic() { flags_ &= ~FLAG_KINEMATIC; }
    bool IsKinematic() const { return (flags_ & FLAG_KINEMATIC) != 0; }
    bool IsStatic() const { return !IsKinematic(); }

    // Keeps the first 8 characters, pads a shorter text with zeros and
    // terminates it. A null text changes nothing.
    void Set_Point_Number(const char* text);
    // Copies the text with its terminator (at most 9 bytes) into text.
    bool Read_Point_Number(char* text) const;

    // Seconds since GPS week 0. Stored only if t > 0.
    void Set_Time(double t);
    // Stored only if week > 0 and seconds >= 0, as week * 604800 + seconds.
    // The product is formed as a 32-bit integer: weeks from 3551 on wrap
    // modulo 2^32 into the signed range, as two's complement arithmetic does
    // (the product is computed unsigned, so nothing overflows).
    void Set_Time(int week, double seconds);
    bool Read_Time(double& t) const;

    // Velocity X, Y, Z in m/s, WGS-84.
    void Set_Velocity(double vx, double vy, double vz);
    bool Read_Velocity(double& vx, double& vy, double& vz) const;
    void Set_Pdop(double pdop);
    bool Read_Pdop(double& pdop) const;

    void SetHdop(double hdop) { hdop_ = hdop; }
    double GetHdop() const { return hdop_; }
    void SetNSat(int satellites) { satellites_ = satellites; }
    int GetNSat() const { return satellites_; }

  private:
    bool Has(std::uint32_t flag) const { return (flags_ & flag) != 0; }

    double x_ = 0.0;
    double y_ = 0.0;
    double z_ = 0.0;
    double clock_err_ = 0.0;
    double clock_drift_ = 0.0;
    double hdop_ = 0.0;
    std::int32_t satellites_ = 0;
    double time_ = 0.0;
    std::uint32_t flags_ = 0;
    Solution_Type solution_ = Solution_Type::UNKNOWN;
    char point_number_[POINT_NUMBER_LENGTH + 1] = {};
    // Added after the record's original fields, which keep their places.
    double velocity_[3] = {};
    double pdop_ = 0.0;
};

static_assert(std::is_trivially_copyable_v<Position>);
static_assert(std::is_standard_layout_v<Position>);
