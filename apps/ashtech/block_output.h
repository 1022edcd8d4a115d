// Turns the data blocks a host receives into output lines: JSON lines (a
// fixed schema other tools parse) or aligned text for people, with the
// record filter of the command line applied.
#pragma once

#include <string>

#include "contracts/blocks/posted_block.h"
#include "platform/kernel/records.h"
#include "platform/kernel/reports.h"
#include "record_filter.h"

struct Obs_Epoch;
struct Position_Fix;

enum class Output_Format { Json_Lines, Text };

class Block_Output {
  public:
    explicit Block_Output(Output_Format format, Record_Filter filter = {})
        : format_(format), filter_(std::move(filter)) {}

    // Appends the lines of one block to out, unless the filter drops it.
    // receiver: tag of the receiver that produced it (replay), empty for none.
    void Append(Posted_Block& block, std::string& out, const std::string& receiver = "") const;
    // The same for the records of a record outlet.
    void Append_Observation(const Obs_Epoch& epoch, std::string& out,
                            const std::string& receiver = "") const;
    void Append_Position(const Position_Fix& fix, std::string& out,
                         const std::string& receiver = "") const;
    void Append_Record(const KeplerData& ephemeris, std::string& out,
                       const std::string& receiver = "") const;
    void Append_Record(const GlonassEph& ephemeris, std::string& out,
                       const std::string& receiver = "") const;
    void Append_Record(const almanac& almanac, std::string& out,
                       const std::string& receiver = "") const;
    void Append_Record(const IONOT& ionosphere, std::string& out,
                       const std::string& receiver = "") const;
    void Append_Record(const UTCT& utc, std::string& out, const std::string& receiver = "") const;
    void Append_Report(const Report& report, std::string& out) const;

    Output_Format Format() const { return format_; }
    const Record_Filter& Filter() const { return filter_; }

  private:
    template <typename Record>
    void Navigation_Lines(Block_Kind kind, const char* label, std::string sat, double time,
                          const Record& record, int text_lines, const std::string& receiver,
                          std::string& out) const;

    Output_Format format_;
    Record_Filter filter_;
};
