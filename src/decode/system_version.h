#pragma once

namespace decode {
// Version of the decoder system, as reported by the programs and the module.
const char* System_Version();
}  // namespace decode
