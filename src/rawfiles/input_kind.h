// What an input of the program is, by its content first and its name second:
// a B header starts with "Version:", a receiver stream with "$" or binary
// bytes. A file named like one of the raw files that holds something else is
// read for what it is or refused, never decoded as garbage.
#pragma once

#include <string>
#include <vector>

namespace rawfiles {

enum class Input_Kind {
    Stream,
    Mislabelled_Stream,  // named like a B file
    B_File,
    Folder,
    Unreadable,  // reason: the system's
    Refused
};

struct Input_Check {
    Input_Kind kind = Input_Kind::Refused;
    std::string reason;  // why it is refused, e.g. "an ephemeris (E) file: ..."
};

// Nothing is reported: the caller tells why.
Input_Check Classify_Input(const std::string& path);
// "cannot read PATH: REASON" or "PATH: REASON" for an input not taken.
std::string Refusal_Text(const std::string& path, const Input_Check& check);

}  // namespace rawfiles
