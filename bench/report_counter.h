// A report sink that only counts, so that reports cost the benchmarks no
// more than the decoder's own work to make them.
#pragma once

#include <atomic>

#include "platform/kernel/reports.h"

namespace bench_clients {

class Report_Counter final : public Report_Sink {
  public:
    void Publish(const Report&) override { count_.fetch_add(1, std::memory_order_relaxed); }
    long Count() const { return count_.load(); }

  private:
    std::atomic<long> count_{0};
};

}  // namespace bench_clients
