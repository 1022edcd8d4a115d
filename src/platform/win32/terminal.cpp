/*
 * Tells whether standard input is attached to a character device such as a console.
 */
#include "platform/terminal.h"

#include <io.h>

#include <cstdio>

namespace platform {

bool Stdin_Is_Terminal() {
    return _isatty(_fileno(stdin)) != 0;
}

}  // namespace platform
