#include "run_summary.h"

#include <fmt/format.h>

#include "contracts/blocks/a_position_block.h"
#include "contracts/blocks/a_raw_obs_block.h"

namespace {
const char* Kind_Name(Block_Kind kind) {
    switch (kind) {
        case Block_Kind::Observation:
            return "obs";
        case Block_Kind::Position:
            return "pos";
        case Block_Kind::Almanac:
            return "alm";
        case Block_Kind::Ephemeris:
            return "eph";
        case Block_Kind::Glonass_Ephemeris:
            return "geph";
        case Block_Kind::Ionosphere:
            return "iono";
        case Block_Kind::Utc:
            return "utc";
        case Block_Kind::Voltage:
            return "voltage";
        case Block_Kind::Met_Tilt:
            return "met";
        case Block_Kind::Tilt:
            return "tilt";
        case Block_Kind::Weather:
            return "weather";
        case Block_Kind::Waas:
            return "waas";
    }
    return "other";
}
}  // namespace

void Run_Summary::Count_Block(Posted_Block& block) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++blocks_[Kind_Name(block.Kind())];
    double t = -1;
    if (ARawObsBlock* obs = block.Obs_Block()) {
        for (int s = 0; s < obs->GetNumSat(); ++s) satellites_.insert(obs->GetSvNumber(s));
        t = obs->GetWeek() * 604800.0 + obs->GetSec();
    } else if (block.Kind() == Block_Kind::Position) {
        auto* p = static_cast<APositionBlock*>(block.Data_Block());
        t = p->Week() * 604800.0 + p->Sec();
    }
    if (t > 0) {
        if (first_time_ < 0 || t < first_time_) first_time_ = t;
        if (t > last_time_) last_time_ = t;
    }
}

void Run_Summary::Count_Report(const Report& report) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++reports_[report.number];
}

void Run_Summary::Set_Message_Count(const std::string& tag, unsigned long count) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_[tag] = count;
}

unsigned long Run_Summary::Epochs() const {
    return Blocks("obs");
}

unsigned long Run_Summary::Blocks(const std::string& kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = blocks_.find(kind);
    return it == blocks_.end() ? 0 : it->second;
}

std::string Run_Summary::Text() const {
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
            out += fmt::format("{}{}{:02d}", first ? "" : " ", sv > 32 ? 'R' : 'G',
                               sv > 32 ? sv - 37 : sv);
            first = false;
        }
        out += ")";
    }
    out += "\n";
    if (first_time_ > 0) {
        int w0 = static_cast<int>(first_time_ / 604800.0),
            w1 = static_cast<int>(last_time_ / 604800.0);
        out += fmt::format("time span:       week {} {:.3f} s to week {} {:.3f} s ({:.1f} s)\n", w0,
                           first_time_ - w0 * 604800.0, w1, last_time_ - w1 * 604800.0,
                           last_time_ - first_time_);
    }
    if (!reports_.empty()) {
        out += "reports:        ";
        for (const auto& [number, n] : reports_) out += fmt::format(" #{}={}", number, n);
        out += "\n";
    }
    return out;
}
