// An NTRIP source: pushes the epoch blocks to a caster's mount point
// (version 1 SOURCE when no user is given, version 2 POST with Basic
// authentication otherwise). When the caster drops the link it connects
// again with a growing pause; the epochs in between are counted and
// reported, not queued, and a block is only ever sent whole on one link.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "ntrip/client_hub.h"
#include "platform/net/socket.h"

namespace ntrip {

struct Source_Settings {
    std::string host;
    int port = 2101;
    std::string mount, user, password;
    double first_backoff_s = 1.0, max_backoff_s = 30.0;
    size_t max_queue = 64;  // blocks waiting while the link is up
};

class Source_Client {
  public:
    Source_Client(std::string name, Source_Settings settings);
    ~Source_Client();
    void Start();
    void Publish(const Block& block);
    // Sends what is queued (for at most drain_s) and closes.
    void Stop(double drain_s);
    int Connections() const { return connections_; }
    long Epochs_Missed() const { return missed_total_; }

    // The request that opens the link.
    static std::string Request_Of(const Source_Settings& s);

  private:
    void Run();
    bool Open_Link(platform::net::Socket& socket);
    void Pause(double seconds);

    std::string name_;
    Source_Settings settings_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Block> queue_;
    bool up_ = false, stopping_ = false;
    double drain_s_ = 0.0;
    long missed_ = 0;
    std::atomic<long> missed_total_{0};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

}  // namespace ntrip
