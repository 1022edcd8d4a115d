#include "batch_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "gps_calendar.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/processors.h"
#include "progress.h"

namespace batch {

namespace {

// Splits the seconds into whole days since 6 January 1980 and a rest, dropping fractions. For
// 90061 that is day 1 and 3661 seconds, giving "1980-01-07 01:01:01"; zero or less gives "-".
std::string Gps_Text(double gps_seconds) {
    if (gps_seconds <= 0.0) return "-";
    const long days = static_cast<long>(gps_seconds / 86400.0);
    const long second_of_day = static_cast<long>(gps_seconds - days * 86400.0);
    int year, month, day;
    gps_calendar::Civil_From_Days(days + gps_calendar::Days_From_Civil(1980, 1, 6), year, month,
                                  day);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02ld:%02ld:%02ld", year, month, day,
                  second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60);
    return text;
}

}  // namespace

// A fileset that was never converted counts as failed too, because ok starts out false.
bool Result::Any_Failed() const {
    return std::any_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return !o.ok; });
}

// Beyond this a conversion gains little from more threads.
constexpr unsigned MAX_TAIL_THREADS = 4;

Result Run(std::vector<rawfiles::Fileset> sets, const Job& job, const Options& options) {
    Result result;
    result.sets = std::move(sets);
    result.outcomes.resize(result.sets.size());
    std::vector<unsigned long long> sizes;
    unsigned long long total_bytes = 0;
    for (const rawfiles::Fileset& s : result.sets)
        total_bytes += sizes.emplace_back(rawfiles::Fileset_Bytes(s));

    // The largest filesets first, so that the last ones to start are the
    // shortest and the jobs end close together.
    std::vector<size_t> order(result.sets.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });

    // By default a job per processor this process may use (under `taskset`
    // or in a container fewer than the machine has).
    const std::vector<int> processors = platform::Usable_Processors();
    const unsigned usable = processors.empty() ? std::thread::hardware_concurrency()
                                               : static_cast<unsigned>(processors.size());
    const unsigned jobs = options.jobs ? options.jobs : std::max(1u, usable);
    const unsigned workers =
        static_cast<unsigned>(std::min<size_t>(jobs, std::max<size_t>(result.sets.size(), 1)));
    // With a job for each processor, a worker's children run on its own: the
    // threads of a child then hand each other its records within one core's
    // caches (across cores a child took some 8 % more CPU). Fewer jobs than
    // processors are left to the system to place: two batches side by side
    // would otherwise share the first processors and leave the others idle.
    const bool own_processor = jobs == processors.size();
    std::vector<char> started(result.sets.size(), 0);
    std::atomic<size_t> next{0}, done{0};
    std::atomic<unsigned long long> bytes_done{0};
    std::atomic<unsigned long> epochs_done{0};
    // The workers that have run out of filesets (or stopped); the main
    // thread waits for all of them, woken by the last, not by looking.
    std::mutex ended_mutex;
    std::condition_variable ended_changed;
    unsigned ended = 0;
    auto work = [&](unsigned worker) {
        if (own_processor) platform::Keep_Thread_On({processors[worker]});
        for (size_t n; (n = next++) < order.size();) {
            if (platform::Stop_Requested()) break;
            const size_t i = order[n];
            started[i] = 1;  // each slot written by one worker only
            // The last filesets share the processors that the workers without
            // one leave idle: each of them may use the batch's processors.
            const size_t left = order.size() - n;  // this one included
            const unsigned threads =
                left < workers ? std::min(MAX_TAIL_THREADS, static_cast<unsigned>(workers / left))
                               : 1;
            if (threads > 1 && own_processor) platform::Keep_Thread_On(processors);
            Outcome outcome = job(result.sets[i], threads);
            epochs_done += static_cast<unsigned long>(outcome.epochs);
            result.outcomes[i] = std::move(outcome);  // each slot written by one worker only
            bytes_done += sizes[i];
            ++done;
            if (options.show_progress) ended_changed.notify_all();
        }
        std::lock_guard<std::mutex> lock(ended_mutex);
        ++ended;
        ended_changed.notify_all();
    };
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work, w);

    if (options.show_progress) {
        // Redrawn when a fileset is done and a few times a second between.
        platform::Clock& clock = platform::System_Clock();
        const double start = clock.Monotonic();
        std::unique_lock<std::mutex> lock(ended_mutex);
        while (ended < workers) {
            std::fprintf(stderr, "\r%s\033[K",
                         Progress_Text(done, result.sets.size(), bytes_done, total_bytes,
                                       clock.Monotonic() - start, epochs_done)
                             .c_str());
            ended_changed.wait_for(lock, std::chrono::milliseconds(200));
        }
    }
    for (std::thread& t : threads) t.join();
    if (options.show_progress) std::fputs("\r\033[K", stderr);
    for (size_t i = 0; i < result.sets.size(); ++i)
        if (!started[i]) result.outcomes[i].problems.push_back("not converted: stopped");
    return result;
}

std::optional<std::pair<int, int>> Parse_Shard(const std::string& text) {
    int k = 0, n = 0;
    char rest = 0;
    // The extra %c detects trailing text: "3/16" converts two items and passes, "3/16x" converts
    // three and is refused.
    if (std::sscanf(text.c_str(), "%d/%d%c", &k, &n, &rest) != 2) return std::nullopt;
    if (n < 1 || k < 1 || k > n) return std::nullopt;
    return std::pair{k, n};
}

std::string Summary_Table(const Result& r) {
    std::string table;
    char line[512];
    std::snprintf(line, sizeof line, "%-28s %8s %5s  %-19s  %-19s %6s %9s\n", "fileset", "epochs",
                  "sats", "first epoch", "last epoch", "files", "problems");
    table += line;
    size_t epochs = 0, problems = 0, failed = 0;
    std::set<std::string> on_disk;  // each file once, and only when it is there
    for (size_t i = 0; i < r.sets.size(); ++i) {
        const Outcome& o = r.outcomes[i];
        const std::string name = std::filesystem::path(r.sets[i].b).filename().string();
        std::snprintf(line, sizeof line, "%-28s %8zu %5d  %-19s  %-19s %6zu %9zu%s\n", name.c_str(),
                      o.epochs, o.satellites, Gps_Text(o.first_epoch).c_str(),
                      Gps_Text(o.last_epoch).c_str(), o.files_written.size(), o.problems.size(),
                      o.ok ? "" : "  FAILED");
        table += line;
        for (const std::string& p : o.problems) table += "    " + p + "\n";
        epochs += o.epochs;
        std::error_code ec;
        for (const std::string& file : o.files_written)
            if (std::filesystem::exists(file, ec)) on_disk.insert(file);
        problems += o.problems.size();
        failed += !o.ok;
    }
    const size_t files = on_disk.size();
    std::snprintf(line, sizeof line,
                  "%zu fileset%s, %zu failed, %zu epoch%s, %zu file%s written, %zu problem%s\n",
                  r.sets.size(), r.sets.size() == 1 ? "" : "s", failed, epochs,
                  epochs == 1 ? "" : "s", files, files == 1 ? "" : "s", problems,
                  problems == 1 ? "" : "s");
    table += line;
    return table;
}

std::string Progress_Text(size_t files_done, size_t files, unsigned long long bytes_done,
                          unsigned long long bytes, double seconds, unsigned long epochs) {
    return "files " + std::to_string(files_done) + "/" + std::to_string(files) + ", " +
           Progress_Line::Text(bytes_done, bytes, seconds, epochs);
}

}  // namespace batch
