// The pieces of writing a file under a temporary name beside its target and
// putting it in place at the end, one set per system.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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
// Flushes the files (or folders, for the names in them) to the disk, every
// one's write-out under way at once: the files child processes wrote when
// they skipped Sync_To_Disk. False with errno set when one
// fails. Where a
// system cannot flush a file by its name (Windows), files are never left
// unsynced and this does nothing. failed gets the path that failed.
bool Sync_Paths(const std::vector<std::string>& paths, std::string& failed);
constexpr bool CAN_SYNC_FOLDER =
#ifdef _WIN32
    false;
#else
    true;
#endif
// Puts from in the place of to, replacing a file there. False with errno set.
bool Replace_With(const std::string& from, const std::string& to);

}  // namespace platform
