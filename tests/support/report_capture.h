// Collects every report made while it lives, instead of printing them.
//
//   test_support::Report_Capture reports;
//   ... code under test ...
//   EXPECT_EQ(reports.Count(5001), 1) << reports.Dump();
//
// Install it after any thread that reports has been started and destroy it
// only after those threads are gone (it restores the stderr sink).
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/reports.h"

namespace test_support {

class Report_Capture {
  public:
    Report_Capture() : scope_(sink_) {}
    Report_Capture(const Report_Capture&) = delete;
    Report_Capture& operator=(const Report_Capture&) = delete;

    Collecting_Report_Sink& Sink() { return sink_; }
    std::vector<Report> All() const { return sink_.Reports(); }
    std::vector<Report> With_Number(int number) const { return sink_.With_Number(number); }
    int Count(int number) const { return sink_.Count(number); }
    bool Has(int number) const { return sink_.Has(number); }
    size_t Size() const { return sink_.Reports().size(); }
    void Clear() { sink_.Clear(); }
    // Every report as a stderr line, one per line, for assertion messages.
    std::string Dump() const {
        std::string out;
        for (const auto& r : sink_.Reports()) out += Stderr_Report_Sink::Format_Line(r) + "\n";
        return out;
    }

  private:
    Collecting_Report_Sink sink_;
    Scoped_Report_Sink scope_;
};

}  // namespace test_support
