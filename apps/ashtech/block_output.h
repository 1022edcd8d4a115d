// Turns the data blocks a host receives into output lines: JSON lines (a
// fixed schema other tools parse) or aligned text for people.
#pragma once

#include <string>

#include "platform/kernel/reports.h"

class Posted_Block;

enum class Output_Format { Json_Lines, Text };

class Block_Output {
  public:
    explicit Block_Output(Output_Format format) : format_(format) {}

    // Appends the lines of one block to out. receiver: tag of the receiver
    // that produced it (replay), empty for none.
    void Append(Posted_Block& block, std::string& out, const std::string& receiver = "") const;
    void Append_Report(const Report& report, std::string& out) const;

    Output_Format Format() const { return format_; }

  private:
    Output_Format format_;
};
