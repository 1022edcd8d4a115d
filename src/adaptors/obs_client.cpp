#include <algorithm>
#include <array>
#include <cstdint>

#include "adaptors/adaptor_send.h"
#include "adaptors/adaptors.h"
#include "adaptors/blocks/raw_obs_block.h"
#include "contracts/host/record_outlet.h"

namespace {

// Kernel value types of an epoch and of its satellite entries.
constexpr int EPO_SATELLITES = 1;
constexpr int EPO_VALUE_4 = 4;
constexpr int EPO_VALUE_6 = 6;
constexpr int EPO_VALUE_7 = 7;
constexpr int EPO_VALUE_8 = 8;
constexpr int OBS_ELEVATION = 1;
constexpr int OBS_AZIMUTH = 2;
constexpr int OBS_TYPE_3 = 3;
constexpr int OBS_SV_NUMBER = 4;
constexpr int OBS_CHANNEL = 36;
// Per signal f: base type + f.
constexpr int OBS_FLAG = 5;
// The bases lie at least 5 apart, so f = 0 to 2 cannot run into the next group: f = 2 reads code
// 17, phase 22, Doppler 27 and strength 32.
constexpr int OBS_CODE = 15;
constexpr int OBS_PHASE = 20;
constexpr int OBS_DOPPLER = 25;
constexpr int OBS_STRENGTH = 30;

// Marks a missing value in the epoch; the block uses 0 for that instead.
constexpr double ABSENT = -1.0;

double Present_Or_Zero(double v) {
    return v == ABSENT ? 0.0 : v;
}

// The observation types the raw decoder delivers.
struct Obs_Types {
    int count = 0;
    std::array<int, Obs_Epoch::MAX_OBS_TYPES> types{};
};

Obs_Types Types_Of(OvRawDecoder* decoder) {
    Obs_Types list;
    if (!decoder) return list;
    list.count = std::clamp(decoder->GetFrequencies(1), 0, int{Obs_Epoch::MAX_OBS_TYPES});
    for (int k = 0; k < list.count; ++k) list.types[k] = decoder->MapSelector(k);
    return list;
}

// Where each delivered type's values go in the epoch: the kernel signal it
// is read from and the epoch's slot for it.
struct Signal_Places {
    int count = 0;
    unsigned filled = 0;  // a bit per slot that a signal fills
    std::array<int, Obs_Epoch::MAX_OBS_TYPES> signal{}, slot{};
};

Signal_Places Places_Of(const Obs_Epoch& record, const Obs_Types& list) {
    Signal_Places places;
    for (int k = 0; k < list.count; ++k) {
        const int f = RawObsBlock::GetFreqTypeFromObsType(list.types[k]);
        if (f < 0) continue;  // no kernel signal for this type
        const int slot = record.Slot_Of(list.types[k]);
        if (slot < 0) continue;
        places.signal[places.count] = f;
        places.slot[places.count++] = slot;
        places.filled |= 1u << slot;
    }
    return places;
}

// The values of one satellite entry of the decoder's epoch, read in place:
// an absent value reads -1, as through the epoch's accessors.
struct Entry_Reader {
    const double* values;
    uint64_t present;
    double Double(int type) const { return present >> type & 1u ? values[type] : -1.0; }
    float Float(int type) const { return EPO_DATA::As_Float(Double(type)); }
};

void Fill_Signals(Obs_Epoch::Satellite& sat, const EPO_DATA& epoch, const Entry_Reader& entry,
                  int i, const Signal_Places& places) {
    for (int k = 0; k < places.count; ++k) {
        const int f = places.signal[k];
        const float strength = entry.Float(OBS_STRENGTH + f);
        // The decoder stores the Doppler with the sign inverted; the host gets the receiver's.
        const float doppler = entry.Float(OBS_DOPPLER + f);
        sat.signals[places.slot[k]] = Obs_Epoch::Signal{
            epoch.ReadUint8Obs(OBS_FLAG + f, i), strength == -1.0f ? 0.0f : strength,
            Present_Or_Zero(entry.Double(OBS_CODE + f)),
            Present_Or_Zero(entry.Double(OBS_PHASE + f)), doppler == -1.0f ? 0.0 : -1.0 * doppler};
    }
}

// The host's epoch of the decoder's: every satellite with a number in range,
// at most MAX_SATELLITES of them.
void Fill_Epoch(Obs_Epoch& record, const EPO_DATA& epoch, const Gps_Time& time,
                OvRawDecoder* decoder) {
    record.sec = time.Seconds();
    record.week = time.Week();
    record.type4 = Present_Or_Zero(epoch.ReadDoubleEpo(EPO_VALUE_4));
    record.type7 = Present_Or_Zero(epoch.ReadDoubleEpo(EPO_VALUE_7));
    record.type8 = epoch.ReadUint8Epo(EPO_VALUE_8);
    record.type6 = epoch.ReadUint8Epo(EPO_VALUE_6);

    const Obs_Types list = Types_Of(decoder);
    record.Set_Types(list.count, list.types.data());
    record.decoder_flag = decoder && decoder->Spare47();
    const Signal_Places places = Places_Of(record, list);

    int count = 0;
    const int entries = epoch.ReadUint8Epo(EPO_SATELLITES);
    for (int i = 0; i < entries && count < Obs_Epoch::MAX_SATELLITES; ++i) {
        const int number = epoch.ReadUint8Obs(OBS_SV_NUMBER, i);
        if (number == 0 || number > Obs_Epoch::MAX_SV_NUMBER) continue;
        const Entry_Reader entry{epoch.Entry_Values(i), epoch.Entry_Types(i)};
        Obs_Epoch::Satellite& sat = record.sats[count++];
        // Field by field: clearing the whole entry costs more than filling it.
        sat.number = number;
        sat.type3 = epoch.ReadUint8Obs(OBS_TYPE_3, i);
        sat.elevation = entry.Double(OBS_ELEVATION);
        sat.azimuth = entry.Double(OBS_AZIMUTH);
        sat.channel = epoch.ReadUint8Obs(OBS_CHANNEL, i);
        for (int k = 0; k < record.type_count; ++k)
            if (!(places.filled >> k & 1u)) sat.signals[k] = Obs_Epoch::Signal{};
        Fill_Signals(sat, epoch, entry, i, places);
    }
    record.sat_count = count;
}

}  // namespace

ObsClient::ObsClient(OvDataTarget* target, OvRawDecoder* decoder)
    : Object("ObsClient"), Adaptor_Target(target, decoder) {}

bool ObsClient::Send(Object_Server& server, CL_Mesg code) {
    return Adaptor_Send<Obs_Server, Obs_Client>(*this, server, code,
                                                [this](Obs_Server& s) { return Deliver(s); });
}

bool ObsClient::Deliver(Obs_Server& server) {
    EPO_DATA* epoch = server.Get_Obs();
    if (!epoch) return false;
    const Gps_Time time = epoch->ReadGPSTime();
    dispatcher_.NewTime(time);
    if (Record_Outlet* outlet = Outlet()) {
        Fill_Epoch(record_, *epoch, time, Raw_Decoder());
        outlet->Observation_Epoch(record_);
    } else {
        auto* block = new RawObsBlock();
        Fill_Epoch(block->Epoch(), *epoch, time, Raw_Decoder());
        Post(block);
    }
    server.Free_Obs(epoch);
    return true;
}
