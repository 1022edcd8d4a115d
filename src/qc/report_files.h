// Writing a report's files: the JSON document, and the pictures with their
// page into a directory.
#pragma once

#include <functional>
#include <string>

#include "qc/session_report.h"

namespace qc {

// False with a message in error; a file already written stays.
bool Write_Text_File(const std::string& path, const std::string& text, std::string& error);
// Writes one file whole or not at all (a program passes its own).
using Text_Writer =
    std::function<bool(const std::string& path, const std::string& text, std::string& error)>;
// The directory is made when missing: the SVG files and index.html, each
// through write.
bool Write_Plots(const Session_Report& report, const std::string& directory, std::string& error,
                 const Text_Writer& write = Write_Text_File);

}  // namespace qc
