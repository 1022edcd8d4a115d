#pragma once

namespace decode {
// Version of the decoder system, as reported by the programs and the module.
inline const char* System_Version() {
    return "0.1.0";
}
}  // namespace decode
