// Every fuzz target by name: the libFuzzer programs and the replay of the
// regression inputs take them from here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "command_target.h"
#include "decoder_target.h"
#include "met_sentence_target.h"
#include "ntrip_target.h"
#include "program_target.h"
#include "rawfile_targets.h"
#include "rtcm_target.h"
#include "waas_target.h"

namespace fuzz_targets {

using Target_Function = int (*)(const uint8_t* data, size_t size);

struct Named_Target {
    const char* name;  // also the folder of its regression inputs
    Target_Function run;
};

inline constexpr Named_Target ALL_TARGETS[] = {
    {"decoder_z12", &Decoder_Z12},     {"decoder_sca12", &Decoder_SCA12},
    {"decoder_gg24", &Decoder_GG24},   {"decoder_z18", &Decoder_Z18},
    {"met_sentence", &Met_Sentence},   {"waas", &Waas_Records},
    {"commands", &Command_Operations}, {"program_options", &Program_Options},
    {"rawfiles_b", &Rawfiles_B},       {"rawfiles_e", &Rawfiles_E},
    {"rawfiles_s", &Rawfiles_S},       {"rawfiles_alm", &Rawfiles_Alm},
    {"rtcm_writer", &Rtcm_Writer},     {"ntrip_request", &Ntrip_Request},
};

}  // namespace fuzz_targets
