// Load of `ashtech serve` as a caster: N NTRIP clients on loopback take the
// RTCM 3 of a Z-12 stream that arrives on serve's standard input at 1 Hz,
// epoch by epoch, as from a receiver. Prints the distribution of the time
// from the moment an epoch's last byte (its position message) entered serve
// to the moment each client had the epoch's last observation message, the
// epochs any client missed, and serve's resident memory once the clients
// are in, after each fifth of the run and at the end.
//
//   ashtech-serve-load [--clients 200] [--seconds 30] [--ashtech PATH]
//
// --seconds 600 is the ten-minute run; the default stays short.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/socket.h"
#include "stream_generator.h"

extern char** environ;

namespace {

constexpr const char* MOUNT = "LOAD";

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A value of /proc/PID/status in kB ("VmRSS", "VmHWM").
long Status_Kb(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::atol(line.c_str() + prefix.size());
    return -1;
}

// The stream cut after each epoch: chunk k ends with the position message
// that closes epoch k (the first chunk also holds what comes before, the
// receiver's first position among it).
std::vector<std::string> Epoch_Chunks(const wire::Bytes& bytes, size_t epochs) {
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> chunks;
    size_t from = 0, at = 0;
    while (chunks.size() < epochs && (at = text.find("$PASHR,PBN,", at)) != std::string::npos) {
        const size_t next = text.find("$PASHR,", at + 1);
        const size_t end = next == std::string::npos ? text.size() : next;
        at = end;
        if (text.find("$PASHR,MPC,", from) > end) continue;  // a position without an epoch
        chunks.push_back(text.substr(from, end - from));
        from = end;
    }
    return chunks;
}

// A free port on loopback, for serve to listen on.
int Free_Port() {
    platform::net::Socket s;
    std::string error;
    if (!s.Listen("127.0.0.1", 0, error)) return -1;
    return s.Local_Port();
}

// Reads RTCM 3 frames from a client's stream; calls took(epoch_ms, time)
// for each GPS observation message that ends its epoch's (the
// multiple-message bit clear).
class Frame_Reader {
  public:
    template <typename Took>
    void Add(const char* data, size_t n, double now, Took took) {
        buffer_.insert(buffer_.end(), data, data + n);
        size_t at = 0;
        while (buffer_.size() - at >= 6) {
            if (static_cast<uint8_t>(buffer_[at]) != 0xD3) {
                ++at;
                continue;
            }
            const size_t length = (static_cast<uint8_t>(buffer_[at + 1]) & 3) << 8 |
                                  static_cast<uint8_t>(buffer_[at + 2]);
            if (buffer_.size() - at < length + 6) break;
            const auto* body = reinterpret_cast<const uint8_t*>(buffer_.data() + at + 3);
            if (length >= 8) {
                const int number = body[0] << 4 | body[1] >> 4;
                if (number == 1074 || number == 1077) {
                    // After the number (12) and the station (12): 30 bits of
                    // time, then the multiple-message bit.
                    uint64_t bits = 0;
                    for (int i = 3; i < 8; ++i) bits = bits << 8 | body[i];
                    const auto epoch_ms = static_cast<uint32_t>(bits >> 10 & 0x3FFFFFFF);
                    const bool more = (bits >> 9 & 1) != 0;
                    if (!more) took(epoch_ms, now);
                }
            }
            at += length + 6;
        }
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(at));
    }

  private:
    std::vector<char> buffer_;
};

bool Write_All(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string Own_Folder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string s(path, static_cast<size_t>(n));
    return s.substr(0, s.find_last_of('/'));
}

}  // namespace

int main(int argc, char** argv) {
    int clients = 200, seconds = 30;
    std::string ashtech = Own_Folder() + "/ashtech";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--clients")
            clients = std::atoi(argv[i + 1]);
        else if (name == "--seconds")
            seconds = std::atoi(argv[i + 1]);
        else if (name == "--ashtech")
            ashtech = argv[i + 1];
        else
            clients = -1;
    }
    if (argc % 2 == 0 || clients < 1 || clients > 1000 || seconds < 2 || seconds > 3600) {
        std::fprintf(stderr,
                     "usage: ashtech-serve-load [--clients 1..1000] [--seconds 2..3600] "
                     "[--ashtech PATH]\n");
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);
    const auto epochs = static_cast<size_t>(seconds);
    const std::vector<std::string> chunks =
        Epoch_Chunks(bench_streams::Z12((epochs + 10) * 1500).bytes, epochs);
    if (chunks.size() < epochs) {
        std::fprintf(stderr, "serve-load: the generated stream has too few epochs\n");
        return 1;
    }
    const int port = Free_Port();
    if (port <= 0) {
        std::fprintf(stderr, "serve-load: no free port on 127.0.0.1\n");
        return 1;
    }

    // serve reads its standard input, our pipe, as a recording at full
    // speed: each epoch goes out as soon as its position message is in.
    int feed[2];
    if (::pipe(feed) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, feed[0], 0);
    posix_spawn_file_actions_addclose(&actions, feed[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string to = "ntrip://127.0.0.1:" + std::to_string(port) + "/" + MOUNT;
    std::vector<std::string> args = {ashtech, "serve", "--model", "z12", "-", "--to", to};
    std::vector<char*> argv_serve;
    for (std::string& a : args) argv_serve.push_back(a.data());
    argv_serve.push_back(nullptr);
    pid_t serve = 0;
    if (posix_spawn(&serve, ashtech.c_str(), &actions, nullptr, argv_serve.data(), environ) != 0) {
        std::fprintf(stderr, "serve-load: cannot start %s\n", ashtech.c_str());
        return 1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(feed[0]);

    const uint32_t first_ms = static_cast<uint32_t>(bench_streams::FIRST_SECOND) * 1000u;
    std::vector<double> entered(epochs, 0.0);
    std::mutex mutex;
    std::vector<std::vector<double>> arrivals;  // per client: the time of each epoch, -1 none
    std::atomic<int> ready{0}, refused{0};
    long missed = 0;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&] {
            platform::net::Socket s;
            std::string e;
            bool connected = false;
            for (int tries = 0; tries < 200 && !connected; ++tries) {
                connected = s.Connect("127.0.0.1", port, 5.0, e);
                if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            const std::string request =
                std::string("GET /") + MOUNT + " HTTP/1.0\r\nUser-Agent: NTRIP serve-load\r\n\r\n";
            std::string answer;
            char ch;
            if (connected && s.Send_All(request.data(), request.size(), 10.0))
                while (answer.find("\r\n") == std::string::npos && s.Receive(&ch, 1, 10.0) == 1)
                    answer += ch;
            if (answer.rfind("ICY 200 OK", 0) != 0) {
                ++refused;
                ++ready;
                return;
            }
            ++ready;
            std::vector<double> arrived(epochs, -1.0);
            Frame_Reader reader;
            std::vector<char> buffer(65536);
            long n;
            while ((n = s.Receive(buffer.data(), buffer.size(), 30.0)) > 0)
                reader.Add(buffer.data(), static_cast<size_t>(n), Now(),
                           [&](uint32_t epoch_ms, double t) {
                               const long k = std::lround((epoch_ms - first_ms) / 1000.0);
                               if (k >= 0 && static_cast<size_t>(k) < epochs && arrived[k] < 0)
                                   arrived[k] = t;
                           });
            std::lock_guard<std::mutex> lock(mutex);
            arrivals.push_back(std::move(arrived));
        });
    while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long start_kb = Status_Kb(serve, "VmRSS");
    std::vector<long> rss_kb;  // after each fifth of the run
    const double start = Now();
    for (size_t k = 0; k < epochs; ++k) {
        const double due = start + static_cast<double>(k);
        while (Now() < due) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!Write_All(feed[1], chunks[k])) {
            std::fprintf(stderr, "serve-load: serve stopped reading at epoch %zu\n", k);
            break;
        }
        entered[k] = Now();
        if ((k + 1) % std::max<size_t>(epochs / 5, 1) == 0)
            rss_kb.push_back(Status_Kb(serve, "VmRSS"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long end_kb = Status_Kb(serve, "VmRSS"), peak_kb = Status_Kb(serve, "VmHWM");
    ::close(feed[1]);  // the end of the input: serve finishes its outputs
    int status = 0;
    ::waitpid(serve, &status, 0);
    for (auto& t : threads) t.join();
    std::vector<double> latencies;
    for (const std::vector<double>& arrived : arrivals)
        for (size_t k = 0; k < epochs; ++k)
            if (arrived[k] < 0 || entered[k] <= 0.0)
                ++missed;
            else
                latencies.push_back(arrived[k] - entered[k]);
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * (latencies.size() - 1))];
    };
    std::printf(
        "%d NTRIP clients of ashtech serve, %zu epochs of a Z-12 at 1 Hz on its input: "
        "%zu arrivals, %ld missed, %d refused; serve exit %d\n",
        clients, epochs, latencies.size(), missed, refused.load(),
        WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::printf(
        "from the epoch's position message into serve to the client, ms: median %.2f, "
        "p90 %.2f, p99 %.2f, max %.2f\n",
        at(0.5) * 1e3, at(0.9) * 1e3, at(0.99) * 1e3, at(1.0) * 1e3);
    std::string fifths;
    for (const long kb : rss_kb) fifths += " " + std::to_string(kb);
    std::printf(
        "serve's resident memory, kB: %ld with the clients in, after each fifth of the "
        "run%s, %ld at the end (peak %ld)\n",
        start_kb, fifths.c_str(), end_kb, peak_kb);
    return missed == 0 && refused.load() == 0 ? 0 : 1;
}
