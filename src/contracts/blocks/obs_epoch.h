// One epoch of raw observations as the module fills it: the storage of the
// observation block and the record the module hands a host's record outlet
// (record_outlet.h). A plain value: copied, filled in place and read without
// a call per value.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>

struct Obs_Epoch {
    static constexpr int MAX_SATELLITES = 24;
    static constexpr int MAX_OBS_TYPES = 5;
    static constexpr int MAX_SV_NUMBER = 64;
    // Types below this find their slot in a table.
    static constexpr int SMALL_TYPES = 8;

    struct Signal {
        std::uint8_t flag = 0;
        float strength = 0.0f;
        double code = 0.0;
        double phase = 0.0;
        double doppler = 0.0;
    };
    struct Satellite {
        int number = 0;
        std::uint8_t type3 = 0;
        double elevation = 0.0;
        double azimuth = 0.0;
        std::uint8_t channel = 0;
        Signal signals[MAX_OBS_TYPES];  // by slot: the index in types
    };

    double sec = 0.0;
    int week = 0;
    double type4 = 0.0;
    double type7 = 0.0;
    int type8 = 0;
    std::uint8_t type6 = 0;
    bool decoder_flag = false;
    int type_count = 0;
    int types[MAX_OBS_TYPES] = {};
    // The slot of each small type (-1: not in the list), kept with types.
    std::int8_t slot_of_small_type[SMALL_TYPES] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int sat_count = 0;
    Satellite sats[MAX_SATELLITES];

    // Keeps the first MAX_OBS_TYPES types of the list.
    void Set_Types(int count, const int* list) {
        type_count = list ? std::clamp(count, 0, MAX_OBS_TYPES) : 0;
        for (int k = 0; k < type_count; ++k) types[k] = list[k];
        std::fill(std::begin(slot_of_small_type), std::end(slot_of_small_type), -1);
        for (int k = type_count - 1; k >= 0; --k)  // the first of equal types wins
            if (types[k] >= 0 && types[k] < SMALL_TYPES)
                slot_of_small_type[types[k]] = static_cast<std::int8_t>(k);
    }
    // The slot of the first entry of type in the list, -1 when it is not there.
    int Slot_Of(int type) const {
        if (type >= 0 && type < SMALL_TYPES) return slot_of_small_type[type];
        for (int k = 0; k < type_count; ++k)
            if (types[k] == type) return k;
        return -1;
    }
    // The signal of type at satellite index sat; null outside.
    const Signal* Signal_Of(int sat, int type) const {
        const int slot = sat >= 0 && sat < MAX_SATELLITES ? Slot_Of(type) : -1;
        return slot < 0 ? nullptr : &sats[sat].signals[slot];
    }

    // Copies what other holds (its satellites in use, not the whole capacity).
    void Assign(const Obs_Epoch& other) {
        sec = other.sec;
        week = other.week;
        type4 = other.type4;
        type7 = other.type7;
        type8 = other.type8;
        type6 = other.type6;
        decoder_flag = other.decoder_flag;
        type_count = other.type_count;
        std::copy(std::begin(other.types), std::end(other.types), types);
        std::copy(std::begin(other.slot_of_small_type), std::end(other.slot_of_small_type),
                  slot_of_small_type);
        sat_count = std::clamp(other.sat_count, 0, MAX_SATELLITES);
        std::copy(other.sats, other.sats + sat_count, sats);
    }
};
static_assert(std::is_trivially_copyable_v<Obs_Epoch>);
