// The clients of one network output: each has its own thread and a bounded
// queue of epoch blocks. A client joins at the next block (the next epoch);
// one whose queue is full is dropped with a report, and the others go on,
// so that no client slows the receiver's side.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/socket.h"

namespace ntrip {

using Block = std::shared_ptr<const std::vector<uint8_t>>;

// Sends a block whole: as it is, or as one HTTP chunk (NTRIP 2).
bool Send_Block(platform::net::Socket& socket, const Block& block, bool chunked, double timeout_s);

class Client_Hub {
  public:
    // name: the output, for reports; max_queue: blocks a client may lag.
    Client_Hub(std::string name, size_t max_queue);
    ~Client_Hub();
    Client_Hub(const Client_Hub&) = delete;
    Client_Hub& operator=(const Client_Hub&) = delete;

    // chunked: HTTP chunked transfer (NTRIP 2).
    void Add(platform::net::Socket socket, bool chunked, const std::string& peer);
    void Publish(const Block& block);
    // Sends what is queued (each client for at most drain_s), then closes.
    void Finish(double drain_s);

    size_t Clients() const;
    int Dropped() const { return dropped_; }
    const std::string& Name() const { return name_; }

  private:
    struct Client {
        platform::net::Socket socket;
        bool chunked = false;
        std::string peer;
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Block> queue;
        bool closing = false;
        double drain_s = 0.0;
        std::atomic<bool> done{false};
        std::thread thread;
    };
    void Serve(Client& c);
    void Reap();

    std::string name_;
    size_t max_queue_;
    mutable std::mutex mutex_;
    std::list<std::unique_ptr<Client>> clients_;
    std::atomic<int> dropped_{0};
    bool finished_ = false;
};

}  // namespace ntrip
