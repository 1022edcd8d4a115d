// Read access to one observation epoch as a host sees it. Satellites are
// addressed by their index in the block (0 .. GetNumSat() - 1), signal values
// by observation type (one of the block's observation types). Indexes or
// types the block does not hold read as 0.
#pragma once

#include <cstdint>

class ObsData {
  public:
    virtual double GetSec() const = 0;
    virtual int GetWeek() const = 0;
    virtual double GetEpochType4() const = 0;
    virtual double GetEpochType7() const = 0;
    virtual int GetEpochType8() const = 0;
    virtual std::uint8_t GetEpochType6() const = 0;
    virtual bool GetDecoderFlag() const = 0;

    virtual int GetNumObsTypes() const = 0;
    // The k-th observation type; -1 outside the list.
    virtual int GetObsType(int k) const = 0;

    virtual int GetNumSat() const = 0;
    virtual int GetSvNumber(int sat) const = 0;
    virtual std::uint8_t GetSvType3(int sat) const = 0;
    virtual double GetElevation(int sat) const = 0;
    virtual double GetAzimuth(int sat) const = 0;
    virtual std::uint8_t GetChannel(int sat) const = 0;

    virtual std::uint8_t GetFlag(int sat, int type) const = 0;
    virtual float GetSignalStrength(int sat, int type) const = 0;
    // Metres.
    virtual double GetCode(int sat, int type) const = 0;
    // Cycles.
    virtual double GetPhase(int sat, int type) const = 0;
    // Hz, with the receiver's sign.
    virtual double GetDoppler(int sat, int type) const = 0;

  protected:
    ObsData() = default;
    ObsData(const ObsData&) = default;
    ObsData& operator=(const ObsData&) = default;
    ~ObsData() = default;
};
