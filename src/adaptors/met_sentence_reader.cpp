/*
 * Splits a met record at its first two bars and reads measured values from the first text.
 * MakeMetTiltData builds the sentence block, and MakeSensorData later takes that block's text and
 * time to build a weather or tilt block.
 */
#include "adaptors/met_sentence_reader.h"

#include <cstring>

#include "adaptors/blocks/met_tilt_data.h"
#include "adaptors/blocks/sensor_data.h"
#include "adaptors/sentence_scanner.h"

namespace {

constexpr int MIN_PART_LENGTH = 2;

enum class Sensor { Weather, Tilt_North_First, Tilt_Roll, Tilt_East_First };

struct Sentence_Form {
    const char* header;
    const char* pattern;
    int values;
    Sensor sensor;
};

// Searched in this order; a header may stand anywhere in the text.
constexpr Sentence_Form FORMS[] = {
    {"$PASHS,XDR,P", "$PASHS,XDR,P,%f,B,%s,C,%f,C,%s,H,%f", 3, Sensor::Weather},
    {"$PASHS,XDR,A", "$PASHS,XDR,A,%f,D,N,A,%f", 2, Sensor::Tilt_North_First},
    {"$P", "$P%fR%f", 2, Sensor::Tilt_Roll},
    {"$YXXDR,A", "$YXXDR,A,%f,D,N,A,%f", 2, Sensor::Tilt_North_First},
    {"$", "$%f,%f", 2, Sensor::Tilt_East_First},
};

// Maps the values from sentence order to constructor order. A pressure of 1.013 bar becomes 1013
// millibar; for "$P" values 1.5 and -0.5, x is -0.5 and y is 1.5.
NotifyData* Make_Block(Sensor sensor, double t, const double v[3]) {
    switch (sensor) {
        case Sensor::Weather:  // pressure in bar, temperature, humidity
            return new WeatherData(t, v[1], v[2], v[0] * 1000.0);
        case Sensor::Tilt_North_First:  // north-south axis first, then east-west
        case Sensor::Tilt_Roll:         // north-south after "$P", east-west after "R"
            return new TiltData(t, v[1], v[0]);
        case Sensor::Tilt_East_First:
            return new TiltData(t, v[0], v[1]);
    }
    return nullptr;
}

}  // namespace

MetTiltData* MetSentenceReader::MakeMetTiltData(const char* text, int week) const {
    if (!text) return nullptr;
    const char* first_bar = std::strchr(text, '|');
    if (!first_bar) return nullptr;
    const char* second_bar = std::strchr(first_bar + 1, '|');
    if (!second_bar) return nullptr;
    const char* second_text = second_bar + 1;
    // For "12.5|$P1R2|ab" the lengths are 4, 5 and 2. Further bars belong to the second text,
    // which runs to the end.
    const long time_length = first_bar - text;
    const long first_length = second_bar - (first_bar + 1);
    const long second_length = static_cast<long>(std::strlen(second_text));
    if (time_length < MIN_PART_LENGTH || first_length < MIN_PART_LENGTH ||
        second_length < MIN_PART_LENGTH)
        return nullptr;
    double seconds = 0.0;
    const char* p = text;
    // A time that is not a number does not reject the record; the block then gets the start of the
    // week.
    if (!sentence_scanner::Read_Number(p, seconds)) seconds = 0.0;
    // The first text ends at a bar, not at a null character, so its length has to be passed.
    return new MetTiltData(week * 604800.0 + seconds,
                           CString(first_bar + 1, static_cast<int>(first_length)),
                           CString(second_text));
}

NotifyData* MetSentenceReader::MakeSensorData(MetTiltData* block) const {
    if (!block) return nullptr;
    const char* text = block->First_Text();
    for (const Sentence_Form& form : FORMS) {
        // The longer headers contain "$P" and "$", so the general forms have to stay last in the
        // table.
        const char* start = std::strstr(text, form.header);
        if (!start) continue;
        double values[3] = {};
        // A form counts only if all its values were read; otherwise the next form is tried with a
        // zeroed array.
        if (sentence_scanner::Scan(start, form.pattern, values, 3) == form.values)
            return Make_Block(form.sensor, block->RSec(), values);
    }
    return nullptr;
}
