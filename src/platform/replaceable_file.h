// The pieces of writing a file under a temporary name beside its target and
// putting it in place at the end, one set per system.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// A new file beside target (its folder, a hidden name made from target's),
// open for binary writing, with the permissions target has or a new file
// gets. Null with errno set when none can be made; path gets its name.
std::FILE* Create_Beside(const std::string& target, std::string& path);
// Gives file the permissions target has, when target exists (a file made
// beside one name and put in the place of another). False with errno set.
bool Take_Mode_Of(std::FILE* file, const std::string& target);
// Flushes what the system holds of file to the disk. False with errno set.
bool Sync_To_Disk(std::FILE* file);
// Puts from in the place of to, replacing a file there. False with errno set.
bool Replace_With(const std::string& from, const std::string& to);

}  // namespace platform
