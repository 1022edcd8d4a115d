// Formatting on worker threads with the output in submission order: each
// submitted job writes its text into a buffer of its own on whichever worker
// takes it, and the texts are handed to the sink strictly in the order the
// jobs came, so the output is byte for byte what one thread would give.
//
//   Ordered_Formatter f(4, [&](std::string& text) { output.Write(text); });
//   f.Submit([block](std::string& out) { Format(*block, out); });
//   f.Flush();  // everything submitted so far has reached the sink
//
// Submit blocks while a bounded number of jobs are waiting; the sink is
// called on the workers, one call at a time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Ordered_Formatter {
  public:
    using Job = std::function<void(std::string& out)>;
    using Sink = std::function<void(std::string& text)>;

    // threads: at least 1; jobs_in_flight: jobs submitted and not yet written
    // before Submit waits (at least threads).
    Ordered_Formatter(unsigned threads, Sink sink, size_t jobs_in_flight = 0);
    ~Ordered_Formatter();  // writes what was submitted, then ends the workers
    Ordered_Formatter(const Ordered_Formatter&) = delete;
    Ordered_Formatter& operator=(const Ordered_Formatter&) = delete;

    void Submit(Job job);
    void Flush();

  private:
    struct Slot {
        Job job;
        std::string text;
        bool done = false;
    };
    void Work();
    // Hands the finished texts at the head of the order to the sink.
    void Write_Ready(std::unique_lock<std::mutex>& lock);

    Sink sink_;
    std::vector<Slot> slots_;  // job n in slot n % size
    std::mutex mutex_;
    std::condition_variable job_ready_, room_, written_;
    uint64_t submitted_ = 0;  // jobs submitted
    uint64_t claimed_ = 0;    // jobs taken by a worker
    uint64_t written_count_ = 0;
    bool writing_ = false;  // a worker is calling the sink
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
