/*
 * Fans blocks out to network clients, each served by a thread of its own. Publish puts the same
 * shared block into the clients' queues, and Serve, running in the client's thread, takes blocks
 * out and sends them with no lock held. The hub's mutex guards the client list and is taken before
 * a client's own mutex, which guards that client's queue and closing state. Serve never takes the
 * hub's mutex, so Reap and Finish can join threads while holding it.
 */
#include "ntrip/client_hub.h"

#include <cstdio>

#include "ntrip/ntrip_reports.h"

namespace ntrip {

namespace {

// A client that takes nothing for this long is gone.
constexpr double SEND_TIMEOUT_S = 10.0;

}  // namespace

bool Send_Block(platform::net::Socket& socket, const Block& block, bool chunked, double timeout_s) {
    if (!chunked) return socket.Send_All(block->data(), block->size(), timeout_s);
    char size[24];
    // The size goes out in hex: 1029 bytes become "405", CR LF, the data, CR LF. Size 0 would end
    // the chunked transfer, so a chunked block must not be empty.
    const int n = std::snprintf(size, sizeof size, "%zx\r\n", block->size());
    return socket.Send_All(size, static_cast<size_t>(n), timeout_s) &&
           socket.Send_All(block->data(), block->size(), timeout_s) &&
           socket.Send_All("\r\n", 2, timeout_s);
}

// A limit of 0 becomes 1, because Publish drops a client whose queue size has reached the limit,
// and 0 would drop everyone at the first block.
Client_Hub::Client_Hub(std::string name, size_t max_queue)
    : name_(std::move(name)), max_queue_(max_queue < 1 ? 1 : max_queue) {}

Client_Hub::~Client_Hub() {
    Finish(0.0);
}

void Client_Hub::Add(platform::net::Socket socket, bool chunked, const std::string& peer) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_) return;
    auto c = std::make_unique<Client>();
    c->socket = std::move(socket);
    c->chunked = chunked;
    c->peer = peer;
    // The list holds pointers, so the thread's reference stays valid while other clients come and
    // go.
    Client& ref = *c;
    clients_.push_back(std::move(c));
    ref.thread = std::thread([this, &ref] { Serve(ref); });
    Report_At(__LINE__).Print_Out(REPORT_INFO, 0, CST(CLIENT_CONNECTED, name_, peer));
}

void Client_Hub::Serve(Client& c) {
    for (;;) {
        Block block;
        bool closing;
        {
            std::unique_lock<std::mutex> lock(c.mutex);
            c.wake.wait(lock, [&] { return !c.queue.empty() || c.closing; });
            closing = c.closing;
            if (!c.queue.empty()) {
                block = c.queue.front();
                c.queue.pop_front();
            }
        }
        // No block means closing with an empty queue; blocks queued before Finish still go out
        // first.
        if (!block) break;
        const double timeout = closing ? c.drain_s : SEND_TIMEOUT_S;
        const bool ok = Send_Block(c.socket, block, c.chunked, timeout);
        if (!ok) {
            bool was_dropped;
            {
                std::lock_guard<std::mutex> lock(c.mutex);
                was_dropped = c.closing && c.queue.empty() && c.drain_s < 0.0;
            }
            if (!was_dropped)
                Report_At(__LINE__).Print_Out(REPORT_INFO, 0, CST(CLIENT_GONE, name_, c.peer));
            c.done = true;
            c.socket.Close();
            return;
        }
    }
    if (c.chunked) c.socket.Send_All("0\r\n\r\n", 5, 1.0);
    c.socket.Shut_Down();
    c.socket.Close();
    c.done = true;
}

void Client_Hub::Reap() {
    for (auto it = clients_.begin(); it != clients_.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = clients_.erase(it);
        } else {
            ++it;
        }
    }
}

void Client_Hub::Publish(const Block& block) {
    std::lock_guard<std::mutex> lock(mutex_);
    Reap();
    for (auto& c : clients_) {
        std::lock_guard<std::mutex> client_lock(c->mutex);
        if (c->closing) continue;
        if (c->queue.size() >= max_queue_) {
            // Fallen behind: dropped, so that it holds nobody up.
            c->queue.clear();
            c->closing = true;
            // The negative value tells Serve that the drop is already reported, so it does not
            // report the client as gone too.
            c->drain_s = -1.0;
            c->socket.Shut_Down();
            c->wake.notify_one();
            ++dropped_;
            Report_At(__LINE__).Print_Out(REPORT_WARNING, 0,
                                          CST(CLIENT_DROPPED, name_, c->peer, max_queue_));
            continue;
        }
        c->queue.push_back(block);
        c->wake.notify_one();
    }
}

void Client_Hub::Finish(double drain_s) {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    for (auto& c : clients_) {
        std::lock_guard<std::mutex> client_lock(c->mutex);
        if (!c->closing) c->drain_s = drain_s;
        c->closing = true;
        c->wake.notify_one();
    }
    // Every client is woken before the first join, so they drain side by side. A second call, as
    // from the destructor, finds an empty list.
    for (auto& c : clients_) c->thread.join();
    clients_.clear();
}

size_t Client_Hub::Clients() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const auto& c : clients_) n += !c->done;
    return n;
}

}  // namespace ntrip
