// Which of the decoder's reports a person sees on standard error, and how:
// informational reports only with --verbose, only errors with --quiet (and
// the warnings that must always be seen), each report number at most
// SHOWN_PER_NUMBER times, and every text with its non-printable bytes
// escaped. Callable from any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/reports.h"

class Report_Display {
  public:
    static constexpr unsigned long SHOWN_PER_NUMBER = 20;

    Report_Display(bool quiet, bool verbose) : quiet_(quiet), verbose_(verbose) {}

    // The line to show for a report (without newline), or nothing.
    std::optional<std::string> Line_For(const Report& report);
    // One line per report number that was cut short:
    // "… 2689 more of #299 (Ephemeris of PRN … requested)".
    std::vector<std::string> Closing_Lines() const;
    unsigned long Not_Shown(int number) const;

    // Bytes outside printable ASCII as \xNN.
    static std::string Escaped(std::string_view text);
    // The catalogue text of a number with "…" for its arguments; fallback
    // (escaped) when the catalogue has no text.
    static std::string Short_Text(int number, std::string_view fallback);

  private:
    bool Wanted(const Report& report) const;

    bool quiet_;
    bool verbose_;
    mutable std::mutex mutex_;
    std::map<int, unsigned long> shown_;
    std::map<int, unsigned long> cut_;
    std::map<int, std::string> texts_;
};

// Report numbers that are shown whatever the options say: the week the
// decoder took for a 10-bit week without a reference.
inline constexpr int REPORT_WEEK_ASSUMED = 5202;
