/*
 * Reads and sets which processors the calling thread may run on, using the Linux affinity calls;
 * on other systems the list is empty and Keep_Thread_On answers false.
 */
#include "platform/processors.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace platform {

std::vector<int> Usable_Processors() {
    std::vector<int> processors;
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) processors.push_back(cpu);
#endif
    return processors;
}

bool Keep_Thread_On(const std::vector<int>& processors) {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int processor : processors) {
        // A number that does not fit the set refuses the whole list, before the affinity is
        // touched.
        if (processor < 0 || processor >= CPU_SETSIZE) return false;
        CPU_SET(processor, &set);
    }
    return ::sched_setaffinity(0, sizeof set, &set) == 0;  // 0: the calling thread
#else
    (void)processors;
    return false;
#endif
}

}  // namespace platform
