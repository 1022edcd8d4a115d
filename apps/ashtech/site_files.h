// The S file beside each B file a run recorded, as the maker's download
// program writes it: the site and session of the file name, the week and
// time of its first epoch, the antenna height given with --antenna-height,
// and the receiver's model and firmware from the B header. A fileset read
// back then has its site information, and the RINEX of it the same header.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace site_files {

// Writes the S file of every B file that has none yet. False after a
// message on standard error naming a file that could not be written.
bool Write_Beside(const std::vector<std::string>& b_files, std::optional<double> antenna_height_m);

}  // namespace site_files
