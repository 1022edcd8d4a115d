// The host's observation block: one epoch with up to 24 satellites and 5
// observation types. Setters ignore satellite indexes outside the capacity,
// satellite numbers outside 0 .. 64 and observation types that are not in
// the block's list of types; nothing is ever written outside the block.
#pragma once

#include <cstdint>

#include "adaptors/blocks/block_common.h"
#include "contracts/blocks/a_raw_obs_block.h"
#include "contracts/blocks/obs_epoch.h"

// Its ADataBlock part is its primary base: the object begins with it.
class RawObsBlock final : public Block_Common<ARawObsBlock> {
  public:
    RawObsBlock();

    // The signal index of an observation type: 0, 1, 2 for the types 0, 1, 2
    // (C/A, L1, L2); -1 for any other type.
    static FreqType GetFreqTypeFromObsType(ObsType type);

    NotifyData* Clone() override;
    double Sec() const override { return epoch_.sec; }
    double RSec() const override { return epoch_.week * 604800.0 + epoch_.sec; }

    double GetSec() const override { return epoch_.sec; }
    int GetWeek() const override { return epoch_.week; }
    double GetEpochType4() const override { return epoch_.type4; }
    double GetEpochType7() const override { return epoch_.type7; }
    int GetEpochType8() const override { return epoch_.type8; }
    std::uint8_t GetEpochType6() const override { return epoch_.type6; }
    bool GetDecoderFlag() const override { return epoch_.decoder_flag; }
    int GetNumObsTypes() const override { return epoch_.type_count; }
    int GetObsType(int k) const override;
    int GetNumSat() const override { return epoch_.sat_count; }
    int GetSvNumber(int sat) const override;
    std::uint8_t GetSvType3(int sat) const override;
    double GetElevation(int sat) const override;
    double GetAzimuth(int sat) const override;
    std::uint8_t GetChannel(int sat) const override;
    std::uint8_t GetFlag(int sat, int type) const override;
    float GetSignalStrength(int sat, int type) const override;
    double GetCode(int sat, int type) const override;
    double GetPhase(int sat, int type) const override;
    double GetDoppler(int sat, int type) const override;

    void SetSec(double sec) { epoch_.sec = sec; }
    void SetWeek(int week) { epoch_.week = week; }
    void SetEpochType4(double v) { epoch_.type4 = v; }
    void SetEpochType7(double v) { epoch_.type7 = v; }
    void SetEpochType8(int v) { epoch_.type8 = v; }
    void SetEpochType6(std::uint8_t v) { epoch_.type6 = v; }
    // Keeps the first 5 types of the list.
    void SetObsTypes(int count, const int* types);
    void SetDecoderFlag(bool flag) { epoch_.decoder_flag = flag; }
    void SetSvNumber(int sat, int number);
    void SetSvType3(int sat, std::uint8_t v);
    void SetElevation(int sat, double degrees);
    void SetAzimuth(int sat, double degrees);
    void SetChannel(int sat, std::uint8_t channel);
    void SetFlag(int sat, int type, std::uint8_t flag);
    void SetSignalStrength(int sat, int type, float strength);
    void SetCode(int sat, int type, double metres);
    void SetPhase(int sat, int type, double cycles);
    void SetDoppler(int sat, int type, double hz);
    // Every value of one signal at once: slot is the index in the list of
    // types of the first entry of that type (what the setters above find).
    void SetSignalAt(int sat, int slot, std::uint8_t flag, float strength, double code,
                     double phase, double doppler);
    // The slot the setters of type use, or -1 when the type is not in the list.
    int SlotOf(int type) const { return epoch_.Slot_Of(type); }
    // Clamped to 0 .. 24.
    void SetNumSat(int count);
    // The whole epoch, for the adaptor that fills it in place.
    Obs_Epoch& Epoch() { return epoch_; }
    const Obs_Epoch& Epoch() const { return epoch_; }

  private:
    ~RawObsBlock() override = default;

    using Signal = Obs_Epoch::Signal;
    using Satellite = Obs_Epoch::Satellite;
    static_assert(Obs_Epoch::MAX_SATELLITES == MAX_SATELLITES &&
                  Obs_Epoch::MAX_OBS_TYPES == MAX_OBS_TYPES &&
                  Obs_Epoch::MAX_SV_NUMBER == MAX_SV_NUMBER);

    // Inline: every getter of every value goes through them.
    Satellite* Sat(int sat) {
        return sat >= 0 && sat < MAX_SATELLITES ? &epoch_.sats[sat] : nullptr;
    }
    const Satellite* Sat(int sat) const {
        return sat >= 0 && sat < MAX_SATELLITES ? &epoch_.sats[sat] : nullptr;
    }
    const Signal* Signal_Of(int sat, int type) const { return epoch_.Signal_Of(sat, type); }
    Signal* Signal_Of(int sat, int type) {
        return const_cast<Signal*>(static_cast<const RawObsBlock*>(this)->Signal_Of(sat, type));
    }

    Obs_Epoch epoch_;
};
