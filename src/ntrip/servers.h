// The listening outputs: a plain TCP server (every client gets the stream)
// and an NTRIP caster of one mount point (versions 1 and 2, source table,
// Basic authentication). Each accepts on a thread of its own and hands its
// clients to a hub.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ntrip/client_hub.h"
#include "ntrip/request.h"
#include "ntrip/users.h"
#include "platform/net/socket.h"

namespace ntrip {

class Network_Server {
  public:
    Network_Server(std::string name, size_t max_queue) : hub_(std::move(name), max_queue) {}
    virtual ~Network_Server();
    // Listens on host:port and starts accepting; false with a message.
    bool Start(const std::string& host, int port, std::string& error);
    int Port() const { return port_; }
    Client_Hub& Hub() { return hub_; }
    // Stops accepting, then sends each client what it has queued (for at
    // most drain_s) and closes.
    void Stop(double drain_s);

  protected:
    // A new connection, on the accepting thread.
    virtual void Welcome(platform::net::Socket socket, const std::string& peer) = 0;
    virtual void Stop_Welcoming() {}
    std::atomic<bool> stopping_{false};

  private:
    void Accept_Loop();
    Client_Hub hub_;
    platform::net::Socket listener_;
    std::thread thread_;
    int port_ = 0;
};

class Tcp_Server final : public Network_Server {
  public:
    Tcp_Server(const std::string& name, size_t max_queue) : Network_Server(name, max_queue) {}
    ~Tcp_Server() override { Stop(0.0); }

  private:
    void Welcome(platform::net::Socket socket, const std::string& peer) override;
};

struct Caster_Settings {
    std::string mount;
    std::optional<Users> users;  // none: open to everybody
    std::string source_table;    // the STR lines, each ending in CR LF
    // A relay: the mount point's data come from one source at a time
    // (version 1 SOURCE with a user's password, version 2 POST with a
    // user's name and password; never without a users file).
    bool accept_sources = false;
};

class Caster final : public Network_Server {
  public:
    Caster(const std::string& name, size_t max_queue, Caster_Settings settings)
        : Network_Server(name, max_queue), settings_(std::move(settings)) {}
    ~Caster() override { Stop(0.0); }

    // The caster's answer to a request (and whether the client then gets
    // the stream), for the request's version.
    struct Answer {
        std::string text;
        bool stream = false;
        bool chunked = false;
        const char* refusal = nullptr;  // why, for the report
    };
    Answer Answer_To(const Request& request) const;

  private:
    void Welcome(platform::net::Socket socket, const std::string& peer) override;
    void Stop_Welcoming() override;
    void Handshake(platform::net::Socket socket, const std::string& peer);
    // Takes a source's frames until its link ends; `received` holds what
    // came after its request.
    void Relay(platform::net::Socket& socket, const Request& request, std::string received,
               const std::string& peer);
    std::atomic<bool> source_busy_{false};

    Caster_Settings settings_;
    std::mutex mutex_;
    struct Pending {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::list<std::unique_ptr<Pending>> pending_;
};

// A source-table line for a mount point of RTCM 3 from this program.
std::string Source_Table_Line(const std::string& mount, const std::string& messages,
                              const std::string& systems, double lat_deg, double lon_deg);

}  // namespace ntrip
