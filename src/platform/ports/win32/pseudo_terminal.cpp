// Windows has no pseudo-terminals: the receiver emulator runs on a system
// that has them, and a Windows program reaches it through a COM port mapped
// onto its device.
#include "platform/ports/pseudo_terminal.h"

namespace platform {

std::unique_ptr<Pseudo_Terminal> Pseudo_Terminal::Open(std::string& why) {
    why = "pseudo-terminals are not available on Windows";
    return nullptr;
}

}  // namespace platform
