// Load of the NTRIP caster: N clients on loopback take a 1-Hz stream of
// epoch blocks for a bounded time; prints the distribution of the time from
// an epoch's publication to its arrival at each client, the epochs any
// client missed, and the peak resident memory at the start and the end.
//
//   ashtech-serve-load [CLIENTS=200] [SECONDS=60] [BLOCK_BYTES=1200]
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "ntrip/servers.h"

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long Peak_Kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    const int clients = argc > 1 ? std::atoi(argv[1]) : 200;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    const size_t block_bytes = argc > 3 ? static_cast<size_t>(std::atoi(argv[3])) : 1200;
    if (clients < 1 || seconds < 1 || seconds > 3600 || block_bytes < 8) {
        std::fprintf(stderr, "usage: ashtech-serve-load [CLIENTS] [SECONDS<=3600] [BLOCK_BYTES]\n");
        return 2;
    }
    ntrip::Caster_Settings settings;
    settings.mount = "LOAD";
    ntrip::Caster caster("load", 60, std::move(settings));
    std::string error;
    if (!caster.Start("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<double> published(static_cast<size_t>(seconds), 0.0);
    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<int> ready{0};
    std::atomic<long> missed{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&] {
            platform::net::Socket s;
            std::string e;
            if (!s.Connect("127.0.0.1", caster.Port(), 10.0, e)) return;
            const std::string request = "GET /LOAD HTTP/1.0\r\nUser-Agent: NTRIP load\r\n\r\n";
            s.Send_All(request.data(), request.size(), 10.0);
            std::string answer;
            char ch;
            while (answer.find("\r\n") == std::string::npos && s.Receive(&ch, 1, 10.0) == 1)
                answer += ch;
            ++ready;
            std::vector<char> buffer(65536);
            std::vector<double> mine;
            size_t bytes = 0;
            long n;
            while ((n = s.Receive(buffer.data(), buffer.size(), 5.0)) > 0) {
                const size_t before = bytes / block_bytes;
                bytes += static_cast<size_t>(n);
                const double t = Now();
                for (size_t k = before; k < bytes / block_bytes && k < published.size(); ++k)
                    mine.push_back(t - published[k]);
            }
            missed += static_cast<long>(published.size() - mine.size());
            std::lock_guard<std::mutex> lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    while (ready < clients && caster.Hub().Clients() < static_cast<size_t>(clients))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long start_kb = Peak_Kb();
    const double start = Now();
    for (int k = 0; k < seconds; ++k) {
        const double due = start + k;
        while (Now() < due) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        published[static_cast<size_t>(k)] = Now();
        caster.Hub().Publish(std::make_shared<const std::vector<uint8_t>>(block_bytes, 0xD3));
    }
    caster.Stop(5.0);
    for (auto& t : threads) t.join();
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * (latencies.size() - 1))];
    };
    std::printf(
        "%d clients, %d epochs of %zu bytes at 1 Hz: %zu arrivals, %ld missed, %d dropped\n",
        clients, seconds, block_bytes, latencies.size(), missed.load(), caster.Hub().Dropped());
    std::printf("latency ms: median %.2f, p90 %.2f, p99 %.2f, max %.2f\n", at(0.5) * 1e3,
                at(0.9) * 1e3, at(0.99) * 1e3, at(1.0) * 1e3);
    std::printf("peak resident memory: %ld kB after the clients joined, %ld kB at the end\n",
                start_kb, Peak_Kb());
    return missed.load() == 0 ? 0 : 1;
}
