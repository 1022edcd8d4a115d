/*
 * Supplies the decoder's version as a string constant with static lifetime.
 */
#include "decode/system_version.h"

namespace decode {
const char* System_Version() { return "0.1.0"; }
}  // namespace decode
