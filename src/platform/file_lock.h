// An advisory lock on a file a run writes, so that two runs writing into one
// folder at once never write into the same file: the second one is told.
#pragma once

#include <cstdio>

namespace platform {

// Takes the exclusive lock on the open file at once, or answers false when
// another process holds it (or locks cannot be taken there). The lock goes
// with the file's close. Devices and pipes need none (true).
bool Try_Lock_For_Writing(std::FILE* file);

}  // namespace platform
