/*
 * Builds the tilt and weather blocks and clones them by passing the stored values through the same
 * constructors.
 */
#include "adaptors/blocks/sensor_data.h"

namespace {
// SetStatus of both classes answers 0.
constexpr Block_Defaults Sensor_Defaults(int status) {
    return Block_Defaults{status, 0, false};
}
}  // namespace

TiltData::TiltData(double time, double x, double y)
    : RefCount("TiltData"),
      Block_Common(Sensor_Defaults(DEFAULT_STATUS)),
      time_(time),
      x_(x),
      y_(y) {}

NotifyData* TiltData::Clone() {
    return Cloned(new TiltData(time_, x_, y_));
}

WeatherData::WeatherData(double time, double temperature, double humidity, double pressure)
    : RefCount("WeatherData"),
      Block_Common(Sensor_Defaults(DEFAULT_STATUS)),
      time_(time),
      temperature_(temperature),
      pressure_(pressure),
      humidity_(humidity) {}

NotifyData* WeatherData::Clone() {
    // The constructor takes humidity before pressure, the reverse of the member order; swapped
    // arguments would still compile, since all are doubles.
    return Cloned(new WeatherData(time_, temperature_, humidity_, pressure_));
}
