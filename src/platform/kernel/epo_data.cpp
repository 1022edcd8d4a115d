#include "platform/kernel/epo_data.h"

#include <algorithm>
#include <limits>

void EPO_DATA::Reset(int satellites) {
    capacity_ = std::max(0, satellites);
    time_ = Gps_Time();
    obs_.assign(static_cast<size_t>(capacity_) * MAX_OBS_TYPES, -1.0);
    obs_present_.assign(static_cast<size_t>(capacity_), 0);
    any_present_ = 0;
    std::fill(std::begin(epo_), std::end(epo_), -1.0);
    epo_present_ = 0;
}

bool EPO_DATA::Store_Epo(int type, double v) {
    if (type < 0 || type >= MAX_EPO_TYPES) return false;
    epo_[type] = v;
    epo_present_ |= 1u << type;
    return true;
}

namespace {
// Conversions that stay defined for any stored value.
uint8_t To_Uint8(double v) {
    return v >= 0.0 && v <= 255.0 ? static_cast<uint8_t>(v) : EPO_DATA::ABSENT_UINT8;
}
float To_Float(double v) {
    if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}
}  // namespace

uint8_t EPO_DATA::ReadUint8Epo(int type) const {
    if (!is_ava_epo(type)) return ABSENT_UINT8;
    return To_Uint8(epo_[type]);
}

double EPO_DATA::ReadDoubleEpo(int type) const {
    return is_ava_epo(type) ? epo_[type] : -1.0;
}

bool EPO_DATA::is_ava_epo(int type) const {
    return type >= 0 && type < MAX_EPO_TYPES && (epo_present_ >> type & 1u);
}

bool EPO_DATA::Store_Obs(int type, double v, int i) {
    if (!Valid(type, i)) return false;
    obs_[static_cast<size_t>(i) * MAX_OBS_TYPES + type] = v;
    obs_present_[i] |= uint64_t{1} << type;
    any_present_ |= uint64_t{1} << type;
    return true;
}

bool EPO_DATA::Has_Obs(int type, int i) const {
    return Valid(type, i) && (obs_present_[i] >> type & 1u);
}

uint8_t EPO_DATA::ReadUint8Obs(int type, int i) const {
    if (!Has_Obs(type, i)) return ABSENT_UINT8;
    return To_Uint8(obs_[static_cast<size_t>(i) * MAX_OBS_TYPES + type]);
}

double EPO_DATA::ReadDoubleObs(int type, int i) const {
    return Has_Obs(type, i) ? obs_[static_cast<size_t>(i) * MAX_OBS_TYPES + type] : -1.0;
}

float EPO_DATA::ReadFloatObs(int type, int i) const {
    return To_Float(ReadDoubleObs(type, i));
}

bool EPO_DATA::is_ava_obs(int type) const {
    return type >= 0 && type < MAX_OBS_TYPES && (any_present_ >> type & 1u);
}
