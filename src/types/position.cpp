/*
 * Each setter stores its value and raises that value's bit in the shared flags word; each reader
 * tests the bit first and copies nothing out when it returns false. No function here lowers a bit,
 * so a later call to the same setter replaces the value but cannot withdraw it. Set_Point_Number
 * and both Set_Time overloads filter their input and leave both value and bit untouched when they
 * reject it.
 */
#include "types/position.h"

Position::Position(Solution_Type type) {
    Set_Solution(type);
}

void Position::Set_Solution(Solution_Type type) {
    solution_ = type;
    flags_ |= FLAG_SOLUTION;
}

bool Position::Read_Solution(Solution_Type& type) const {
    // UNKNOWN counts as no answer even when it was stored on purpose:
    // Position(Solution_Type::UNKNOWN) has its flag set and still reads as false.
    if (!Has(FLAG_SOLUTION) || solution_ == Solution_Type::UNKNOWN) return false;
    type = solution_;
    return true;
}

void Position::Set_WGS(const double xyz[3]) {
    Set_WGS(xyz[0], xyz[1], xyz[2]);
}

void Position::Set_WGS(const double& x, const double& y, const double& z) {
    x_ = x;
    y_ = y;
    z_ = z;
    flags_ |= FLAG_WGS;
}

bool Position::Read_WGS(double xyz[3]) const {
    return Read_WGS(xyz[0], xyz[1], xyz[2]);
}

bool Position::Read_WGS(double& x, double& y, double& z) const {
    if (!Has(FLAG_WGS)) return false;
    x = x_;
    y = y_;
    z = z_;
    return true;
}

void Position::Set_Clock_Err(const double& clock_err) {
    clock_err_ = clock_err;
    flags_ |= FLAG_CLOCK_ERR;
}

bool Position::Read_Clock_Err(double& clock_err) const {
    if (!Has(FLAG_CLOCK_ERR)) return false;
    clock_err = clock_err_;
    return true;
}

void Position::Set_Clock_Drift(const double& clock_drift) {
    clock_drift_ = clock_drift;
    flags_ |= FLAG_CLOCK_DRIFT;
}

bool Position::Read_Clock_Drift(double& clock_drift) const {
    if (!Has(FLAG_CLOCK_DRIFT)) return false;
    clock_drift = clock_drift_;
    return true;
}

void Position::Set_Velocity(double vx, double vy, double vz) {
    velocity_[0] = vx;
    velocity_[1] = vy;
    velocity_[2] = vz;
    flags_ |= FLAG_VELOCITY;
}

bool Position::Read_Velocity(double& vx, double& vy, double& vz) const {
    if (!Has(FLAG_VELOCITY)) return false;
    vx = velocity_[0];
    vy = velocity_[1];
    vz = velocity_[2];
    return true;
}

void Position::Set_Pdop(double pdop) {
    pdop_ = pdop;
    flags_ |= FLAG_PDOP;
}

bool Position::Read_Pdop(double& pdop) const {
    if (!Has(FLAG_PDOP)) return false;
    pdop = pdop_;
    return true;
}

void Position::Set_Point_Number(const char* text) {
    if (text == nullptr) return;
    int i = 0;
    for (; i < POINT_NUMBER_LENGTH && text[i] != '\0'; ++i) point_number_[i] = text[i];
    // Carries on from where the copy stopped, so index 8 is written in every case. After "AB" it
    // zeroes indices 2 to 8, which leaves nothing of a longer earlier number.
    for (; i <= POINT_NUMBER_LENGTH; ++i) point_number_[i] = '\0';
    flags_ |= FLAG_POINT_NUMBER;
}

bool Position::Read_Point_Number(char* text) const {
    if (!Has(FLAG_POINT_NUMBER)) return false;
    for (int i = 0; i <= POINT_NUMBER_LENGTH; ++i) {
        text[i] = point_number_[i];
        if (point_number_[i] == '\0') break;
    }
    return true;
}

void Position::Set_Time(double t) {
    // The negated comparison also rejects NaN, which a test for t <= 0.0 would let through.
    if (!(t > 0.0)) return;
    time_ = t;
    flags_ |= FLAG_TIME;
}

void Position::Set_Time(int week, double seconds) {
    if (week <= 0 || !(seconds >= 0.0)) return;
    // In 64 bits: a 32-bit product would wrap from week 3551 on.
    time_ = static_cast<double>(std::int64_t{week} * 604800) + seconds;
    flags_ |= FLAG_TIME;
}

bool Position::Read_Time(double& t) const {
    if (!Has(FLAG_TIME)) return false;
    t = time_;
    return true;
}
