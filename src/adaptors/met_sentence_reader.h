// Turns a sensor text of a met record ("seconds|first text|second text")
// into host blocks: the sentence block with the time and both texts, and,
// when the first text holds a weather or tilt sentence, its measured values.
#pragma once

class MetTiltData;
class NotifyData;

class MetSentenceReader {
  public:
    // The sentence block, or null when the text has fewer than two '|' or a
    // part shorter than 2 characters. The caller owns the block.
    MetTiltData* MakeMetTiltData(const char* text, int week) const;
    // A new WeatherData or TiltData read from the block's first text, or
    // null (also for a null block). The caller owns the block.
    NotifyData* MakeSensorData(MetTiltData* block) const;
};
