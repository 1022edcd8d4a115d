#include <algorithm>
#include <array>

#include "adaptors/adaptor_send.h"
#include "adaptors/adaptors.h"
#include "adaptors/blocks/raw_obs_block.h"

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
constexpr int OBS_CODE = 15;
constexpr int OBS_PHASE = 20;
constexpr int OBS_DOPPLER = 25;
constexpr int OBS_STRENGTH = 30;

constexpr double ABSENT = -1.0;

double Present_Or_Zero(double v) {
    return v == ABSENT ? 0.0 : v;
}

// The observation types the raw decoder delivers.
struct Obs_Types {
    int count = 0;
    std::array<int, ARawObsBlock::MAX_OBS_TYPES> types{};
};

Obs_Types Types_Of(OvRawDecoder* decoder) {
    Obs_Types list;
    if (!decoder) return list;
    list.count = std::clamp(decoder->GetFrequencies(1), 0, int{ARawObsBlock::MAX_OBS_TYPES});
    for (int k = 0; k < list.count; ++k) list.types[k] = decoder->MapSelector(k);
    return list;
}

// Where each delivered type's values go in the block: the kernel signal it
// is read from and the block's slot for it.
struct Signal_Places {
    int count = 0;
    std::array<int, ARawObsBlock::MAX_OBS_TYPES> signal{}, slot{};
};

Signal_Places Places_Of(const RawObsBlock& block, const Obs_Types& list) {
    Signal_Places places;
    for (int k = 0; k < list.count; ++k) {
        const int f = RawObsBlock::GetFreqTypeFromObsType(list.types[k]);
        if (f < 0) continue;  // no kernel signal for this type
        places.signal[places.count] = f;
        places.slot[places.count++] = block.SlotOf(list.types[k]);
    }
    return places;
}

void Fill_Signals(RawObsBlock& block, int sat, const EPO_DATA& epoch, int i,
                  const Signal_Places& places) {
    for (int k = 0; k < places.count; ++k) {
        const int f = places.signal[k];
        const float strength = epoch.ReadFloatObs(OBS_STRENGTH + f, i);
        // The decoder stores the Doppler with the sign inverted; the host gets the receiver's.
        const float doppler = epoch.ReadFloatObs(OBS_DOPPLER + f, i);
        block.SetSignalAt(sat, places.slot[k], epoch.ReadUint8Obs(OBS_FLAG + f, i),
                          strength == -1.0f ? 0.0f : strength,
                          Present_Or_Zero(epoch.ReadDoubleObs(OBS_CODE + f, i)),
                          Present_Or_Zero(epoch.ReadDoubleObs(OBS_PHASE + f, i)),
                          doppler == -1.0f ? 0.0 : -1.0 * doppler);
    }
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
    auto* block = new RawObsBlock();

    const Gps_Time time = epoch->ReadGPSTime();
    dispatcher_.NewTime(time);

    block->SetSec(time.Seconds());
    block->SetWeek(time.Week());
    block->SetEpochType4(Present_Or_Zero(epoch->ReadDoubleEpo(EPO_VALUE_4)));
    block->SetEpochType7(Present_Or_Zero(epoch->ReadDoubleEpo(EPO_VALUE_7)));
    block->SetEpochType8(epoch->ReadUint8Epo(EPO_VALUE_8));
    block->SetEpochType6(epoch->ReadUint8Epo(EPO_VALUE_6));

    const Obs_Types list = Types_Of(Raw_Decoder());
    block->SetObsTypes(list.count, list.types.data());
    block->SetDecoderFlag(Raw_Decoder() && Raw_Decoder()->Spare47());
    const Signal_Places places = Places_Of(*block, list);

    int sat = 0;
    const int entries = epoch->ReadUint8Epo(EPO_SATELLITES);
    for (int i = 0; i < entries; ++i) {
        const int number = epoch->ReadUint8Obs(OBS_SV_NUMBER, i);
        if (number == 0 || number > ARawObsBlock::MAX_SV_NUMBER) continue;
        block->SetSvNumber(sat, number);
        block->SetSvType3(sat, epoch->ReadUint8Obs(OBS_TYPE_3, i));
        block->SetElevation(sat, epoch->ReadDoubleObs(OBS_ELEVATION, i));
        block->SetAzimuth(sat, epoch->ReadDoubleObs(OBS_AZIMUTH, i));
        block->SetChannel(sat, epoch->ReadUint8Obs(OBS_CHANNEL, i));
        Fill_Signals(*block, sat, *epoch, i, places);
        ++sat;
    }
    block->SetNumSat(sat);

    Post(block);
    server.Free_Obs(epoch);
    return true;
}
