// One observation epoch: its GPS time, epoch values by type and, per
// satellite entry, values by observation type. A value that was never stored
// reads as -1 (floating point) or 255 (8-bit): the kernel's mark for absent.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "types/gps_time.h"

class EPO_DATA {
  public:
    static constexpr int MAX_OBS_TYPES = 40;  // satellite value types 0..39
    static constexpr int MAX_EPO_TYPES = 16;  // epoch value types 0..15
    static constexpr uint8_t ABSENT_UINT8 = 255;

    explicit EPO_DATA(int satellites = 0) { Reset(satellites); }

    // Empties the record and sizes it for the given number of satellites.
    void Reset(int satellites);
    int Capacity() const { return capacity_; }

    void StoreGPSTime(const Gps_Time& t) { time_ = t; }
    Gps_Time ReadGPSTime() const { return time_; }

    // The accessors are inline: decoders and adaptors call them for every
    // value of every epoch.
    bool StoreUint8Epo(int type, uint8_t v) { return Store_Epo(type, v); }
    bool StoreDoubleEpo(int type, double v) { return Store_Epo(type, v); }
    uint8_t ReadUint8Epo(int type) const {
        return is_ava_epo(type) ? To_Uint8(epo_[type]) : ABSENT_UINT8;
    }
    double ReadDoubleEpo(int type) const { return is_ava_epo(type) ? epo_[type] : -1.0; }
    bool is_ava_epo(int type) const {
        return type >= 0 && type < MAX_EPO_TYPES && (epo_present_ >> type & 1u);
    }

    // Per satellite entry i (0 <= i < Capacity()); false when out of range.
    bool StoreUint8Obs(int type, uint8_t v, int i) { return Store_Obs(type, v, i); }
    bool StoreDoubleObs(int type, double v, int i) { return Store_Obs(type, v, i); }
    bool StoreFloatObs(int type, float v, int i) { return Store_Obs(type, v, i); }
    uint8_t ReadUint8Obs(int type, int i) const {
        return Has_Obs(type, i) ? To_Uint8(Value(type, i)) : ABSENT_UINT8;
    }
    double ReadDoubleObs(int type, int i) const { return Has_Obs(type, i) ? Value(type, i) : -1.0; }
    float ReadFloatObs(int type, int i) const { return To_Float(ReadDoubleObs(type, i)); }
    // True when any satellite entry holds a value of this type.
    bool is_ava_obs(int type) const {
        return type >= 0 && type < MAX_OBS_TYPES && (any_present_ >> type & 1u);
    }
    // True when entry i holds a value of this type.
    bool Has_Obs(int type, int i) const {
        return Valid(type, i) && (obs_present_[static_cast<size_t>(i)] >> type & 1u);
    }

    // Whole entries, for a decoder that fills or checks an entry at once:
    // entry i's values by type (MAX_OBS_TYPES of them) and the types it holds.
    // Values written through Entry_Values count once Mark_Present names their
    // types. Null and 0 when i is out of range.
    double* Entry_Values(int i) {
        return i >= 0 && i < capacity_ ? obs_.data() + static_cast<size_t>(i) * MAX_OBS_TYPES
                                       : nullptr;
    }
    const double* Entry_Values(int i) const {
        return i >= 0 && i < capacity_ ? obs_.data() + static_cast<size_t>(i) * MAX_OBS_TYPES
                                       : nullptr;
    }
    uint64_t Entry_Types(int i) const {
        return i >= 0 && i < capacity_ ? obs_present_[static_cast<size_t>(i)] : 0;
    }
    void Mark_Present(int i, uint64_t types) {
        if (i < 0 || i >= capacity_) return;
        types &= (uint64_t{1} << MAX_OBS_TYPES) - 1;
        obs_present_[static_cast<size_t>(i)] |= types;
        any_present_ |= types;
    }
    // The float a value reads as (ReadFloatObs).
    static float As_Float(double v) { return To_Float(v); }

  private:
    bool Store_Epo(int type, double v) {
        if (type < 0 || type >= MAX_EPO_TYPES) return false;
        epo_[type] = v;
        epo_present_ |= 1u << type;
        return true;
    }
    bool Store_Obs(int type, double v, int i) {
        if (!Valid(type, i)) return false;
        obs_[static_cast<size_t>(i) * MAX_OBS_TYPES + type] = v;
        obs_present_[static_cast<size_t>(i)] |= uint64_t{1} << type;
        any_present_ |= uint64_t{1} << type;
        return true;
    }
    bool Valid(int type, int i) const {
        return type >= 0 && type < MAX_OBS_TYPES && i >= 0 && i < capacity_;
    }
    double Value(int type, int i) const {
        return obs_[static_cast<size_t>(i) * MAX_OBS_TYPES + type];
    }
    // Conversions that stay defined for any stored value.
    static uint8_t To_Uint8(double v) {
        return v >= 0.0 && v <= 255.0 ? static_cast<uint8_t>(v) : ABSENT_UINT8;
    }
    static float To_Float(double v) {
        if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
        if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
        return static_cast<float>(v);
    }

    Gps_Time time_;
    int capacity_ = 0;
    std::vector<double> obs_;            // capacity_ x MAX_OBS_TYPES
    std::vector<uint64_t> obs_present_;  // one bit set per type, per entry
    uint64_t any_present_ = 0;
    double epo_[MAX_EPO_TYPES] = {};
    uint32_t epo_present_ = 0;
};
