// Refuses outputs that would overwrite an input: two names are the same file
// when they lead (after every link) to the same device and inode.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace same_file_guard {

// The input (as given) that is the same file as output, if any. output "-"
// or "" stands for standard output, an input "-" for standard input.
std::optional<std::string> Input_Overwritten_By(const std::string& output,
                                                const std::vector<std::string>& inputs);

// The input (as given) that a recorder writing into directory could write
// to: a file in that directory whose name has the form of the recorder's B,
// E or almanac files.
std::optional<std::string> Input_Overwritten_By_Recording(const std::string& directory,
                                                          const std::vector<std::string>& inputs);

// The same for a RINEX writer writing into directory (names of the form
// Is_Rinex_File_Name gives).
std::optional<std::string> Input_Overwritten_By_Rinex(const std::string& directory,
                                                      const std::vector<std::string>& inputs);

// The same for the quality pictures and their page (".svg", "index.html").
std::optional<std::string> Input_Overwritten_By_Plots(const std::string& directory,
                                                      const std::vector<std::string>& inputs);

// Whether name has the form of a RINEX file the writer makes: "ssssdddf.yyt"
// (2.11) or a long name ending in ".rnx" (3.04).
bool Is_Rinex_File_Name(const std::string& name);

// Whether name has the form of a recorder file: B or E, four site
// characters, the hour letter, "." and a two-digit year and three-digit day
// ("BMUC1A07.357"), or "ALM" with year and day ("ALM07.357").
bool Is_Recorder_File_Name(const std::string& name);

}  // namespace same_file_guard
