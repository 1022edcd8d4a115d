/*
 * Accepts TCP connections on one thread and turns them into hub clients, either at once or after
 * an NTRIP request has been read and answered. Accept_Loop hands each open socket to the virtual
 * Welcome: the plain server adds it straight to its hub, while the caster starts a thread for
 * Handshake, which passes a stream client on to the hub and, where sources are accepted, a source
 * to Relay. The accepting and handshake loops both watch stopping_. Stop sets it first, then ends
 * the stages in the order a socket passes through them.
 */
#include "ntrip/servers.h"

#include <cstdio>

#include "ntrip/ntrip_reports.h"

namespace ntrip {

namespace {

constexpr double ACCEPT_POLL_S = 0.1;
constexpr double HANDSHAKE_S = 5.0;  // the whole request must come within this
constexpr size_t MAX_PENDING = 64;   // requests read at once

}  // namespace

// Both servers call Stop in their own destructors, because the accepting thread calls virtual
// methods of theirs. A thread still joinable when thread_ is destroyed would terminate the
// program.
Network_Server::~Network_Server() = default;

bool Network_Server::Start(const std::string& host, int port, std::string& error) {
    if (!listener_.Listen(host, port, error)) {
        error = "cannot listen on " + (host.empty() ? std::string("*") : host) + ":" +
                std::to_string(port) + ": " + error;
        return false;
    }
    port_ = listener_.Local_Port();
    Report_At(__LINE__).Print_Out(REPORT_INFO, 0, CST(LISTENING, hub_.Name(), port_));
    thread_ = std::thread([this] { Accept_Loop(); });
    return true;
}

void Network_Server::Accept_Loop() {
    while (!stopping_) {
        platform::net::Socket s = listener_.Accept(ACCEPT_POLL_S);
        if (!s.Open()) continue;
        // Read before the move, which gives the connection away.
        const std::string peer = s.Peer();
        Welcome(std::move(s), peer);
    }
}

void Network_Server::Stop(double drain_s) {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    // The accepting thread has ended, so no new handshake can start. Once the running ones are
    // joined too, none can add a client behind Finish.
    Stop_Welcoming();
    listener_.Close();
    hub_.Finish(drain_s);
}

void Tcp_Server::Welcome(platform::net::Socket socket, const std::string& peer) {
    Hub().Add(std::move(socket), false, peer);
}

// The mount fills two fields, and the position is rounded to two decimals: 48.137 becomes 48.14.
// The line brings its own CR LF because Answer_To puts ENDSOURCETABLE directly behind the table.
std::string Source_Table_Line(const std::string& mount, const std::string& messages,
                              const std::string& systems, double lat_deg, double lon_deg) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "STR;%s;%s;RTCM 3.3;%s;2;%s;NONE;XXX;%.2f;%.2f;0;0;ashtech;none;B;N;0;\r\n",
                  mount.c_str(), mount.c_str(), messages.c_str(), systems.c_str(), lat_deg,
                  lon_deg);
    return line;
}

Caster::Answer Caster::Answer_To(const Request& r) const {
    Answer a;
    const bool v2 = r.version == 2;
    if (r.method != Method::Get) {
        a.text = v2 ? "HTTP/1.1 405 Method Not Allowed\r\nConnection: close\r\n\r\n"
                    : "ERROR - Bad Password\r\n";
        a.refusal = "a source, and this caster has its own";
        return a;
    }
    // Tested before the credentials, so the table goes out without a login. With neither stream
    // nor refusal set, Handshake sends it and lets the socket go.
    if (r.mount != settings_.mount) {
        const std::string body = settings_.source_table + "ENDSOURCETABLE\r\n";
        // Counts the closing line as well: a table of 100 bytes gives 116.
        const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
        a.text =
            v2 ? "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nServer: NTRIP ashtech\r\n"
                 "Content-Type: gnss/sourcetable\r\n" +
                     length + "Connection: close\r\n\r\n" + body
               : "SOURCETABLE 200 OK\r\nServer: NTRIP ashtech\r\nContent-Type: text/plain\r\n" +
                     length + "\r\n" + body;
        return a;
    }
    if (settings_.users && !(r.has_basic && settings_.users->Allows(r.user, r.password))) {
        a.text = std::string(v2 ? "HTTP/1.1" : "HTTP/1.0") +
                 " 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"/" + settings_.mount +
                 "\"\r\nConnection: close\r\n\r\n";
        a.refusal = r.has_basic ? "wrong user or password" : "no credentials";
        return a;
    }
    a.stream = true;
    // Must agree with the head below: version 2 announces chunked transfer, version 1 gets the
    // bare stream after its one line.
    a.chunked = v2;
    a.text = v2 ? "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nServer: NTRIP ashtech\r\n"
                  "Content-Type: gnss/data\r\nCache-Control: no-store, no-cache, max-age=0\r\n"
                  "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                : "ICY 200 OK\r\n";
    return a;
}

void Caster::Welcome(platform::net::Socket socket, const std::string& peer) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = pending_.begin(); it != pending_.end();) {
        // Finished threads are collected here, when the next connection comes. The flag is the
        // last thing a thread sets, so the join hardly waits.
        if ((*it)->done) {
            (*it)->thread.join();
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Requests still being read are bounded too: past this, a connection
    // is closed at once.
    if (pending_.size() >= MAX_PENDING) {
        Report_At(__LINE__).Print_Out(REPORT_INFO, 0,
                                      CST(CLIENT_REFUSED, Hub().Name(), peer, "too many requests"));
        return;
    }
    auto p = std::make_unique<Pending>();
    // The list holds pointers, and an entry is erased only after its thread is joined, so the
    // reference stays valid while the thread uses it.
    Pending& ref = *p;
    pending_.push_back(std::move(p));
    auto shared = std::make_shared<platform::net::Socket>(std::move(socket));
    ref.thread = std::thread([this, shared, peer, &ref] {
        Handshake(std::move(*shared), peer);
        ref.done = true;
    });
}

void Caster::Stop_Welcoming() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& p : pending_) p->thread.join();
    pending_.clear();
}

void Caster::Handshake(platform::net::Socket socket, const std::string& peer) {
    std::string received;
    char buffer[1024];
    size_t end = 0;
    Head state = Head::Incomplete;
    double left = HANDSHAKE_S;
    while (state == Head::Incomplete && left > 0.0 && !stopping_) {
        const long n = socket.Receive(buffer, sizeof buffer, 0.1);
        if (n == -2) {
            left -= 0.1;
            continue;
        }
        if (n <= 0) return;
        received.append(buffer, static_cast<size_t>(n));
        // Searches all that has come so far, so a head split over several reads is still found.
        state = Find_Head_End(received, end);
    }
    std::string why;
    std::optional<Request> request;
    if (state == Head::Complete)
        request = Parse_Request(std::string_view(received).substr(0, end), why);
    // Empty in three cases: the head was too large, it never became complete, or Parse_Request
    // refused it and left its own reason in why.
    if (!request) {
        if (state == Head::Too_Large) why = "request too large";
        if (state == Head::Incomplete) why = "no whole request in time";
        socket.Send_All("HTTP/1.0 400 Bad Request\r\nConnection: close\r\n\r\n", 47, 1.0);
        Report_At(__LINE__).Print_Out(REPORT_INFO, 0, CST(CLIENT_REFUSED, Hub().Name(), peer, why));
        return;
    }
    // The last read may have gone past the head; those bytes are already the source's data and go
    // along to Relay.
    if (request->method != Method::Get && settings_.accept_sources)
        return Relay(socket, *request, received.substr(end), peer);
    const Answer a = Answer_To(*request);
    if (!socket.Send_All(a.text.data(), a.text.size(), 2.0)) return;
    if (a.refusal) {
        // The user's name only: the password never reaches a report.
        Report_At(__LINE__).Print_Out(
            REPORT_INFO, 0,
            CST(CLIENT_REFUSED, Hub().Name(),
                peer + (request->has_basic ? " user " + Printable(request->user, 32) : ""),
                a.refusal));
        return;
    }
    if (a.stream) Hub().Add(std::move(socket), a.chunked, peer);
}

}  // namespace ntrip
