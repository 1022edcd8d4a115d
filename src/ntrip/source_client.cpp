/*
 * Keeps one link to a caster open on a thread of its own and sends it the blocks that other
 * threads hand to Publish. Run opens the link, takes blocks from queue_ until a send fails, then
 * pauses and connects again. mutex_ guards the queue, up_, stopping_, drain_s_ and the count
 * missed_. Publish queues only while up_ is set, so blocks from a time without a link are counted
 * and not sent late. Stop lets Run empty the queue before it joins the thread.
 */
#include "ntrip/source_client.h"

#include <cstdio>

#include "ntrip/ntrip_reports.h"
#include "ntrip/request.h"
#include "platform/clock.h"

namespace ntrip {

namespace {

constexpr double CONNECT_TIMEOUT_S = 5.0;
constexpr double SEND_TIMEOUT_S = 10.0;

}  // namespace

Source_Client::Source_Client(std::string name, Source_Settings settings)
    : name_(std::move(name)), settings_(std::move(settings)) {}

Source_Client::~Source_Client() {
    Stop(0.0);
}

void Source_Client::Start() {
    thread_ = std::thread([this] { Run(); });
}

// The user decides the protocol version here and the chunked framing in Run, so the two tests must
// stay alike. Without a user, password pw and mount M give "SOURCE pw /M".
std::string Source_Client::Request_Of(const Source_Settings& s) {
    if (s.user.empty())
        return "SOURCE " + s.password + " /" + s.mount +
               "\r\nSource-Agent: NTRIP ashtech\r\nSTR: \r\n\r\n";
    return "POST /" + s.mount + " HTTP/1.1\r\nHost: " + s.host + ":" + std::to_string(s.port) +
           "\r\nNtrip-Version: Ntrip/2.0\r\nUser-Agent: NTRIP ashtech\r\nAuthorization: Basic " +
           Base64_Encode(s.user + ":" + s.password) +
           "\r\nContent-Type: gnss/data\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
}

// Does not wait for the network: without a link, or with a full queue, the block is dropped and
// counted. missed_ is what the next connection reports, while missed_total_ keeps running.
void Source_Client::Publish(const Block& block) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    if (!up_ || queue_.size() >= settings_.max_queue) {
        ++missed_;
        ++missed_total_;
        return;
    }
    queue_.push_back(block);
    wake_.notify_one();
}

void Source_Client::Pause(double seconds) {
    // In short steps through the system's clock, so that a stop ends it.
    for (double waited = 0.0; waited < seconds; waited += 0.05) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
        }
        platform::Sleep_Ms(50);
    }
}

bool Source_Client::Open_Link(platform::net::Socket& socket) {
    std::string error;
    if (!socket.Connect(settings_.host, settings_.port, CONNECT_TIMEOUT_S, error)) return false;
    const std::string request = Request_Of(settings_);
    if (!socket.Send_All(request.data(), request.size(), SEND_TIMEOUT_S)) return false;
    // The caster's answer: one line ("ICY 200 OK") or an HTTP head.
    std::string answer;
    char c;
    while (answer.size() < 1024 && answer.find("\r\n") == std::string::npos) {
        if (socket.Receive(&c, 1, CONNECT_TIMEOUT_S) != 1) return false;
        answer += c;
    }
    // With position 0, rfind can match only at the very start, so these are prefix tests.
    const bool ok = answer.rfind("ICY 200", 0) == 0 || answer.rfind("HTTP/1.1 200", 0) == 0 ||
                    answer.rfind("HTTP/1.0 200", 0) == 0;
    if (!ok) {
        const std::string line = Printable(answer.substr(0, answer.find('\r')), 80);
        Report_At(__LINE__).Print_Out(REPORT_WARNING, 0, CST(SOURCE_REFUSED, name_, line));
        return false;
    }
    // The rest of an HTTP head.
    if (answer.rfind("HTTP", 0) == 0) {
        // Starts with the status line, because its CR LF is the first half of the blank line when
        // no header follows. Reading byte by byte stops exactly at the end of the head.
        std::string head = answer;
        while (head.size() < MAX_HEAD && head.find("\r\n\r\n") == std::string::npos) {
            if (socket.Receive(&c, 1, CONNECT_TIMEOUT_S) != 1) return false;
            head += c;
        }
    }
    return true;
}

void Source_Client::Run() {
    double backoff = settings_.first_backoff_s;
    const bool chunked = !settings_.user.empty();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
        }
        platform::net::Socket socket;
        if (!Open_Link(socket)) {
            Report_At(__LINE__).Print_Out(REPORT_WARNING, 0,
                                          CST(SOURCE_LINK_LOST, name_, "no link", backoff));
            Pause(backoff);
            // With the default settings, failed attempts are followed by pauses of 1, 2, 4, 8, 16
            // and then 30 seconds.
            backoff = std::min(backoff * 2.0, settings_.max_backoff_s);
            continue;
        }
        backoff = settings_.first_backoff_s;
        ++connections_;
        long missed;
        {
            // Setting up_ and taking the count under one lock leaves no gap: a block is either in
            // this count or may enter the queue.
            std::lock_guard<std::mutex> lock(mutex_);
            up_ = true;
            missed = missed_;
            missed_ = 0;
        }
        Report_At(__LINE__).Print_Out(REPORT_INFO, 0, CST(SOURCE_CONNECTED, name_));
        if (missed > 0)
            Report_At(__LINE__).Print_Out(REPORT_WARNING, 0,
                                          CST(SOURCE_EPOCHS_MISSED, name_, missed));
        for (;;) {
            Block block;
            double timeout = SEND_TIMEOUT_S;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return !queue_.empty() || stopping_; });
                // An empty queue here means a stop, since the wait ends for nothing else. Blocks
                // still queued at a stop are therefore sent first.
                if (queue_.empty()) {
                    // A chunk of length zero ends the chunked body.
                    if (chunked) socket.Send_All("0\r\n\r\n", 5, 1.0);
                    up_ = false;
                    return;
                }
                block = queue_.front();
                queue_.pop_front();
                if (stopping_) timeout = drain_s_;
            }
            // Sent without the lock, so that a slow link does not hold up Publish.
            const bool ok = Send_Block(socket, block, chunked, timeout);
            if (!ok) {
                std::lock_guard<std::mutex> lock(mutex_);
                up_ = false;
                // What was queued for the lost link is missed as well.
                missed_ += static_cast<long>(queue_.size()) + 1;
                missed_total_ += static_cast<long>(queue_.size()) + 1;
                queue_.clear();
                break;
            }
        }
        Report_At(__LINE__).Print_Out(REPORT_WARNING, 0,
                                      CST(SOURCE_LINK_LOST, name_, "send failed", backoff));
        Pause(backoff);
    }
}

void Source_Client::Stop(double drain_s) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Changed under the lock, so Run cannot miss the wake-up between testing its condition and
        // falling asleep, and sees drain_s_ together with the flag.
        stopping_ = true;
        drain_s_ = drain_s;
        wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

}  // namespace ntrip
