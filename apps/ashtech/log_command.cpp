// ashtech log: needs the serial and TCP ports, which are not built yet.
#include <cstdio>

#include "commands.h"

int Run_Log(const Log_Options&) {
    std::fprintf(stderr, "ashtech: logging a receiver is not available in this build\n");
    return EXIT_FAILED;
}
