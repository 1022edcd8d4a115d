// The sensor-sentence reader on any text: the sentence block and the weather
// or tilt values read from it, every value read back through the host's
// interfaces.
//
// Input: two bytes of GPS week (signed), then the text (a zero byte ends it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "adaptors/blocks/met_tilt_data.h"
#include "adaptors/met_sentence_reader.h"
#include "block_reader.h"
#include "fuzz_support.h"

namespace fuzz_targets {

inline int Met_Sentence(const uint8_t* data, size_t size) {
    fuzz_support::Run_Environment environment;
    fuzz_support::Input input(data, size);
    const int week = static_cast<int16_t>(input.U16());
    std::string text;
    if (input.Left() > 0) text.assign(reinterpret_cast<const char*>(input.Here()), input.Left());

    MetSentenceReader reader;
    fuzz_support::Check(reader.MakeSensorData(nullptr) == nullptr, "values without a sentence");
    MetTiltData* sentence = reader.MakeMetTiltData(text.c_str(), week);
    if (!sentence) return 0;
    fuzz_support::Check(Read_Block(*sentence), "sentence block of another kind");
    if (NotifyData* values = reader.MakeSensorData(sentence)) {
        const Block_Kind kind = values->Kind();
        fuzz_support::Check(kind == Block_Kind::Weather || kind == Block_Kind::Tilt,
                            "sensor values of another kind", static_cast<long>(kind));
        Read_Block(*values);
        values->Data_Block()->Release();
    }
    sentence->Release();
    return 0;
}

}  // namespace fuzz_targets
