// The libFuzzer entry of one target, chosen when the program is built
// (FUZZ_TARGET_FUNCTION names a function of all_targets.h).
#include <cstddef>
#include <cstdint>

#include "targets/all_targets.h"

#ifndef FUZZ_TARGET_FUNCTION
#error "FUZZ_TARGET_FUNCTION must name the target function"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_targets::FUZZ_TARGET_FUNCTION(data, size);
}
