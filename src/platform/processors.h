// The processors a program may run on, and keeping one thread (with the
// programs it starts) on one of them.
#pragma once

#include <vector>

namespace platform {

// The processors this process may run on (its affinity: a container's or
// `taskset`'s share of the machine), in order; empty where the system does
// not say.
std::vector<int> Usable_Processors();

// Keeps the calling thread, and every program it starts from now on, on
// the processors given. False where the system cannot.
bool Keep_Thread_On(const std::vector<int>& processors);

}  // namespace platform
