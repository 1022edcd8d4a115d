// Blocks of sensor sentences: the sentence itself with its time, and the
// weather and tilt values read from it.
#pragma once

#include "contracts/blocks/a_data_block.h"
#include "platform/host/cstring.h"

class AMetTiltData : public ADataBlock {
  public:
    Block_Kind Kind() const override { return Block_Kind::Met_Tilt; }
    // The sentence's first and second texts.
    virtual const CString& First_Text() const = 0;
    virtual const CString& Second_Text() const = 0;

  protected:
    ~AMetTiltData() = default;
};

class ATiltData : public ADataBlock {
  public:
    Block_Kind Kind() const override { return Block_Kind::Tilt; }
    virtual double Tilt_X_EastWest() const = 0;
    virtual double Tilt_Y_NorthSouth() const = 0;

  protected:
    ~ATiltData() = default;
};

class AWeatherData : public ADataBlock {
  public:
    Block_Kind Kind() const override { return Block_Kind::Weather; }
    // Seconds since GPS week 0.
    virtual double Rtime() const = 0;
    // Degrees Celsius.
    virtual double Temperatur() const = 0;
    // Percent.
    virtual double Humidity() const = 0;
    // Millibar.
    virtual double Pressure() const = 0;

  protected:
    ~AWeatherData() = default;
};
