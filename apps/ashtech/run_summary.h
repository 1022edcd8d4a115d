// What a run saw, for the closing summary on standard error.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/kernel/reports.h"

class Posted_Block;
struct Obs_Epoch;
enum class Block_Kind;

class Run_Summary {
  public:
    // Counts one block (called on the host's window thread).
    void Count_Block(Posted_Block& block);
    // Counts one record of a record outlet (any thread): its kind, its time
    // (GPS seconds, 0 for none) and, for observations, the epoch.
    void Count_Record(Block_Kind kind, double time, const Obs_Epoch* epoch = nullptr);
    // Counts one report (any thread).
    void Count_Report(const Report& report);
    void Set_Bytes(unsigned long long bytes) { bytes_ = bytes; }
    void Set_Message_Count(const std::string& tag, unsigned long count);

    unsigned long Epochs() const;
    unsigned long Blocks(const std::string& kind) const;
    // Records of every kind.
    unsigned long Records() const;
    // Receiver messages of every tag the decoder counted.
    unsigned long Messages() const;
    unsigned long Message_Count(const std::string& tag) const;
    unsigned long Reports(int number) const;
    bool Any_Glonass() const;
    // not_shown: how many reports of a number were left off standard error.
    std::string Text(const std::function<unsigned long(int)>& not_shown = {}) const;

  private:
    // With mutex_ held.
    void Count_Kind(Block_Kind kind, double time);
    void Note_Satellite(int sv);

    mutable std::mutex mutex_;
    unsigned long long bytes_ = 0;
    std::map<std::string, unsigned long> messages_;
    std::map<std::string, unsigned long> blocks_;
    unsigned long* kind_counts_[16] = {};  // blocks_'s entry of each kind, once it has one
    std::set<int> satellites_;
    bool seen_[256] = {};  // the satellite numbers in satellites_ below 256
    std::map<int, unsigned long> reports_;
    std::map<int, std::string> report_texts_;
    double first_time_ = -1, last_time_ = -1;
};

// A report sink that counts every report and passes it on.
class Counting_Report_Sink final : public Report_Sink {
  public:
    Counting_Report_Sink(Run_Summary& summary, Report_Sink* next)
        : summary_(summary), next_(next) {}
    void Publish(const Report& report) override {
        summary_.Count_Report(report);
        if (next_) next_->Publish(report);
    }

  private:
    Run_Summary& summary_;
    Report_Sink* next_;
};
