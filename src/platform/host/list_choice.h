// Choosing one entry of a numbered list on a text terminal.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Labels with their ids, in the order shown.
using Choice_List = std::vector<std::pair<std::string, int>>;

// Writes the caption and the entries numbered from 1 to out, then reads lines
// from in until one holds a listed number. Answers that entry's id, or -1 for
// an empty line, the end of the input or an empty list.
int Choose_From_List(const std::string& caption, const Choice_List& entries, std::istream& in,
                     std::ostream& out);

}  // namespace platform
