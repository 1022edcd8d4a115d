// POSIX version; a win32/ file provides the same function on Windows.
#if !defined(_WIN32)

#include "platform/terminal.h"

#include <unistd.h>

namespace platform {

bool Stdin_Is_Terminal() {
    return isatty(STDIN_FILENO) == 1;
}

}  // namespace platform

#endif
