#include "platform/processors.h"

namespace platform {

// Windows: the processors are not told and threads are not kept on one; a
// batch then runs as many jobs as cores and leaves their placing to the system.
std::vector<int> Usable_Processors() {
    return {};
}

bool Keep_Thread_On(const std::vector<int>&) {
    return false;
}

}  // namespace platform
