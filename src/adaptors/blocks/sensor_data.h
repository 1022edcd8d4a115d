// The module's blocks of values read from sensor sentences.
#pragma once

#include "adaptors/blocks/block_common.h"
#include "contracts/blocks/a_sensor_blocks.h"

// Holds tilt and weather readings whose values are set at construction and have no setters. Both
// times come from the one stored time: RSec returns it as it is and Sec passes it through
// Seconds_Of_Week.
class TiltData : public Block_Common<ATiltData> {
  public:
    static constexpr int DEFAULT_STATUS = 0x111B;

    TiltData() : TiltData(0.0, 0.0, 0.0) {}
    // time: seconds since GPS week 0; x east-west, y north-south tilt.
    TiltData(double time, double x, double y);

    NotifyData* Clone() override;
    double Sec() const override { return Seconds_Of_Week(time_); }
    double RSec() const override { return time_; }
    double Tilt_X_EastWest() const override { return x_; }
    double Tilt_Y_NorthSouth() const override { return y_; }

  private:
    // A private destructor rules out local variables of this type, so blocks are made with new.
    ~TiltData() override = default;

    double time_;
    double x_;
    double y_;
};

class WeatherData : public Block_Common<AWeatherData> {
  public:
    static constexpr int DEFAULT_STATUS = 0x1112;

    // Delegates to the full constructor, so both ways of construction share the same name and
    // status.
    WeatherData() : WeatherData(0.0, 0.0, 0.0, 0.0) {}
    // time: seconds since GPS week 0; degrees Celsius, percent, millibar.
    WeatherData(double time, double temperature, double humidity, double pressure);

    NotifyData* Clone() override;
    double Sec() const override { return Seconds_Of_Week(time_); }
    double RSec() const override { return time_; }
    // Gives the same value as RSec.
    double Rtime() const override { return time_; }
    double Temperatur() const override { return temperature_; }
    double Humidity() const override { return humidity_; }
    double Pressure() const override { return pressure_; }

  private:
    ~WeatherData() override = default;

    // Members are initialised in this order, whatever the order of the constructor's arguments.
    double time_;
    double temperature_;
    double pressure_;
    double humidity_;
};
