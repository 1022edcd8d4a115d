/*
 * Collects the counts of a run and prints them as the closing summary. Count_Block and
 * Count_Record feed the same two helpers, Count_Kind and Note_Satellite, which expect the caller
 * to hold mutex_. The public counters and queries each take that lock, so counting and reading may
 * happen on different threads. The mutex is not recursive, so a method that holds it must not call
 * another that locks.
 */
#include "run_summary.h"

#include <fmt/format.h>

#include <iterator>

#include "contracts/blocks/a_raw_obs_block.h"
#include "contracts/blocks/obs_epoch.h"
#include "gps_calendar.h"
#include "record_naming.h"
#include "record_time.h"
#include "report_display.h"

void Run_Summary::Count_Block(Posted_Block& block) {
    const Block_Kind kind = block.Kind();
    const bool epoch = kind == Block_Kind::Observation || kind == Block_Kind::Position;
    // The time is worked out before the lock is taken, which keeps the locked part short. Other
    // kinds pass 0, which Count_Kind leaves out of the span.
    const double t = epoch ? Record_Time(block) : 0.0;
    std::lock_guard<std::mutex> lock(mutex_);
    Count_Kind(kind, t);
    if (ARawObsBlock* obs = block.Obs_Block())
        for (int s = 0; s < obs->GetNumSat(); ++s) Note_Satellite(obs->GetSvNumber(s));
}

void Run_Summary::Count_Record(Block_Kind kind, double time, const Obs_Epoch* obs) {
    std::lock_guard<std::mutex> lock(mutex_);
    Count_Kind(kind, time);
    if (obs)
        for (int s = 0; s < obs->sat_count; ++s) Note_Satellite(obs->sats[s].number);
}

void Run_Summary::Count_Kind(Block_Kind kind, double time) {
    const auto k = static_cast<size_t>(kind);
    if (k < std::size(kind_counts_)) {
        // Caches the address of the kind's counter, so the name is built and looked up only on
        // first use. This relies on blocks_ never erasing or moving its entries. Filling the cache
        // lazily also keeps kinds that never occurred out of the summary.
        if (!kind_counts_[k]) kind_counts_[k] = &blocks_[record_naming::Record_Type(kind)];
        ++*kind_counts_[k];
    } else {
        ++blocks_[record_naming::Record_Type(kind)];
    }
    // The span is the span of the epochs.
    const bool epoch = kind == Block_Kind::Observation || kind == Block_Kind::Position;
    if (epoch && time > 0) {
        // A negative first_time_ means no epoch yet. Taking minimum and maximum keeps the span
        // right when epochs arrive out of order.
        if (first_time_ < 0 || time < first_time_) first_time_ = time;
        if (time > last_time_) last_time_ = time;
    }
}

void Run_Summary::Note_Satellite(int sv) {
    // The flags spare a set lookup for numbers already noted. Numbers outside the array, negative
    // ones included, still go into the set.
    if (sv >= 0 && sv < static_cast<int>(std::size(seen_))) {
        if (seen_[sv]) return;
        seen_[sv] = true;
    }
    satellites_.insert(sv);
}

void Run_Summary::Count_Report(const Report& report) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first text of each report number is kept; later ones with the same number just
    // raise the count.
    if (++reports_[report.number] == 1)
        report_texts_[report.number] = Report_Display::Escaped(report.text);
}

unsigned long Run_Summary::Records() const {
    std::lock_guard<std::mutex> lock(mutex_);
    unsigned long total = 0;
    for (const auto& [kind, n] : blocks_) total += n;
    return total;
}

unsigned long Run_Summary::Messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    unsigned long total = 0;
    for (const auto& [tag, n] : messages_) total += n;
    return total;
}

unsigned long Run_Summary::Message_Count(const std::string& tag) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = messages_.find(tag);
    return it == messages_.end() ? 0 : it->second;
}

unsigned long Run_Summary::Reports(int number) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = reports_.find(number);
    return it == reports_.end() ? 0 : it->second;
}

bool Run_Summary::Any_Glonass() const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int sv : satellites_)
        if (record_naming::Is_Glonass_Sv(sv)) return true;
    return false;
}

void Run_Summary::Set_Message_Count(const std::string& tag, unsigned long count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces the count instead of adding to it, so callers pass totals.
    messages_[tag] = count;
}

unsigned long Run_Summary::Epochs() const {
    // Takes no lock here because Blocks does.
    return Blocks("obs");
}

unsigned long Run_Summary::Blocks(const std::string& kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = blocks_.find(kind);
    return it == blocks_.end() ? 0 : it->second;
}

// Calls not_shown with the mutex held, so that function must not call back into this object. For
// the same reason the epoch count is read from blocks_ directly and not through Epochs.
std::string Run_Summary::Text(const std::function<unsigned long(int)>& not_shown) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out = fmt::format("bytes read:      {}\n", bytes_);
    if (!messages_.empty()) {
        out += "messages:       ";
        for (const auto& [tag, n] : messages_)
            if (n) out += fmt::format(" {}={}", tag, n);
        out += "\n";
    }
    out += "records:        ";
    for (const auto& [kind, n] : blocks_) out += fmt::format(" {}={}", kind, n);
    out += fmt::format("\nepochs:          {}\n", blocks_.count("obs") ? blocks_.at("obs") : 0);
    out += fmt::format("satellites seen: {}", satellites_.size());
    if (!satellites_.empty()) {
        out += " (";
        bool first = true;
        for (int sv : satellites_) {
            std::string name = record_naming::Sat_Of_Sv(sv);
            // A number without a satellite name is printed as the bare number.
            out += fmt::format("{}{}", first ? "" : " ", name.empty() ? std::to_string(sv) : name);
            first = false;
        }
        out += ")";
    }
    out += "\n";
    if (first_time_ > 0) {
        // A week has 604800 s: time 1300000 falls in week 2, at 1300000 - 1209600 = 90400 s.
        int w0 = static_cast<int>(first_time_ / 604800.0),
            w1 = static_cast<int>(last_time_ / 604800.0);
        out += fmt::format(
            "time span:       {} to {} GPS time (week {} {:.3f} s to week {} {:.3f} s, {:.1f} s)\n",
            gps_calendar::Iso_Date_Time(first_time_), gps_calendar::Iso_Date_Time(last_time_), w0,
            first_time_ - w0 * 604800.0, w1, last_time_ - w1 * 604800.0, last_time_ - first_time_);
    }
    if (!reports_.empty()) {
        out += "reports:\n";
        for (const auto& [number, n] : reports_) {
            // Count_Report stores a text with the first count of each number, so at() finds one
            // for every entry of reports_.
            out += fmt::format("  #{:<5} {:>8}  {}", number, n, report_texts_.at(number));
            if (unsigned long cut = not_shown ? not_shown(number) : 0)
                out += fmt::format(" ({} not shown)", cut);
            out += "\n";
        }
    }
    return out;
}
