#include "adaptors/blocks/raw_obs_block.h"

#include <algorithm>

// RefCount is a virtual base, so this most derived class has to initialise it, and the block's
// name is given here.
RawObsBlock::RawObsBlock() : RefCount("RawObsBlock"), Block_Common(Block_Defaults{}) {}

RawObsBlock::FreqType RawObsBlock::GetFreqTypeFromObsType(ObsType type) {
    return type >= 0 && type <= 2 ? type : -1;
}

NotifyData* RawObsBlock::Clone() {
    // The whole state sits in epoch_, a plain value with fixed arrays, so one assignment copies
    // it. A field added outside Epoch would need its own line here.
    auto* copy = new RawObsBlock();
    copy->epoch_ = epoch_;
    return Cloned(copy);
}

void RawObsBlock::SetSignalAt(int sat, int slot, std::uint8_t flag, float strength, double code,
                              double phase, double doppler) {
    Satellite* s = Sat(sat);
    if (!s || slot < 0 || slot >= epoch_.type_count) return;
    s->signals[slot] = Signal{flag, strength, code, phase, doppler};
}

int RawObsBlock::GetObsType(int k) const {
    return k >= 0 && k < epoch_.type_count ? epoch_.types[k] : -1;
}

void RawObsBlock::SetObsTypes(int count, const int* types) {
    epoch_.Set_Types(count, types);
}

void RawObsBlock::SetNumSat(int count) {
    epoch_.sat_count = std::clamp(count, 0, int{MAX_SATELLITES});
}

void RawObsBlock::SetSvNumber(int sat, int number) {
    // A number out of range leaves the earlier one in place.
    if (Satellite* s = Sat(sat); s && number >= 0 && number <= MAX_SV_NUMBER) s->number = number;
}

void RawObsBlock::SetSvType3(int sat, std::uint8_t v) {
    if (Satellite* s = Sat(sat)) s->type3 = v;
}

void RawObsBlock::SetElevation(int sat, double degrees) {
    if (Satellite* s = Sat(sat)) s->elevation = degrees;
}

void RawObsBlock::SetAzimuth(int sat, double degrees) {
    if (Satellite* s = Sat(sat)) s->azimuth = degrees;
}

void RawObsBlock::SetChannel(int sat, std::uint8_t channel) {
    if (Satellite* s = Sat(sat)) s->channel = channel;
}

void RawObsBlock::SetFlag(int sat, int type, std::uint8_t flag) {
    if (Signal* s = Signal_Of(sat, type)) s->flag = flag;
}

void RawObsBlock::SetSignalStrength(int sat, int type, float strength) {
    if (Signal* s = Signal_Of(sat, type)) s->strength = strength;
}

void RawObsBlock::SetCode(int sat, int type, double metres) {
    if (Signal* s = Signal_Of(sat, type)) s->code = metres;
}

void RawObsBlock::SetPhase(int sat, int type, double cycles) {
    if (Signal* s = Signal_Of(sat, type)) s->phase = cycles;
}

void RawObsBlock::SetDoppler(int sat, int type, double hz) {
    if (Signal* s = Signal_Of(sat, type)) s->doppler = hz;
}

int RawObsBlock::GetSvNumber(int sat) const {
    const Satellite* s = Sat(sat);
    return s ? s->number : 0;
}

std::uint8_t RawObsBlock::GetSvType3(int sat) const {
    const Satellite* s = Sat(sat);
    return s ? s->type3 : 0;
}

double RawObsBlock::GetElevation(int sat) const {
    const Satellite* s = Sat(sat);
    return s ? s->elevation : 0.0;
}

double RawObsBlock::GetAzimuth(int sat) const {
    const Satellite* s = Sat(sat);
    return s ? s->azimuth : 0.0;
}

std::uint8_t RawObsBlock::GetChannel(int sat) const {
    const Satellite* s = Sat(sat);
    return s ? s->channel : 0;
}

std::uint8_t RawObsBlock::GetFlag(int sat, int type) const {
    // The answer 0 can mean a stored 0, an unknown type or a satellite index out of range.
    const Signal* s = Signal_Of(sat, type);
    return s ? s->flag : 0;
}

float RawObsBlock::GetSignalStrength(int sat, int type) const {
    const Signal* s = Signal_Of(sat, type);
    return s ? s->strength : 0.0f;
}

double RawObsBlock::GetCode(int sat, int type) const {
    const Signal* s = Signal_Of(sat, type);
    return s ? s->code : 0.0;
}

double RawObsBlock::GetPhase(int sat, int type) const {
    const Signal* s = Signal_Of(sat, type);
    return s ? s->phase : 0.0;
}

double RawObsBlock::GetDoppler(int sat, int type) const {
    const Signal* s = Signal_Of(sat, type);
    return s ? s->doppler : 0.0;
}
