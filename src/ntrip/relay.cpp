// The caster as a relay: one source's RTCM frames, checked, to the clients.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ntrip/ntrip_reports.h"
#include "ntrip/servers.h"
#include "rtcm/frame.h"

namespace ntrip {

namespace {

constexpr size_t MAX_CHUNK = 1 << 20;

// HTTP chunked transfer undone; false when the framing is broken.
class Dechunker {
  public:
    // Works byte by byte and keeps its state between calls, so a size line or a chunk may be split
    // anywhere across reads. For "5;x=1" CR LF "hello" CR LF, the size line gives 5, five bytes go
    // to out, and the empty line that follows is passed over. After a chunk of size 0 the
    // remaining input is swallowed and Feed still returns true.
    bool Feed(const std::string& in, std::string& out) {
        for (char c : in) {
            if (state_ == State::Size) {
                if (c == '\r') continue;
                if (c != '\n') {
                    if (line_.size() >= 32) return false;
                    line_ += c;
                    continue;
                }
                const std::string hex = line_.substr(0, line_.find(';'));
                line_.clear();
                if (hex.empty()) continue;  // the CR LF after a chunk's data
                if (hex.size() > 8 ||
                    hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    return false;
                left_ = std::strtoul(hex.c_str(), nullptr, 16);
                if (left_ > MAX_CHUNK) return false;
                // Data is entered only with left_ at least 1, so the decrement there cannot wrap
                // around.
                state_ = left_ == 0 ? State::End : State::Data;
            } else if (state_ == State::Data) {
                out += c;
                if (--left_ == 0) state_ = State::Size;
            }
        }
        return true;
    }

  private:
    enum class State { Size, Data, End } state_ = State::Size;
    std::string line_;
    size_t left_ = 0;
};

// Whole frames with a good CRC out of a byte stream; anything else skipped.
void Take_Frames(std::string& buffer, Client_Hub& hub) {
    size_t at = 0;
    while (at < buffer.size()) {
        if (static_cast<uint8_t>(buffer[at]) != rtcm::PREAMBLE) {
            ++at;
            continue;
        }
        if (buffer.size() - at < 3) break;
        // The length has ten bits; the upper six bits of the second byte are ignored. Bytes 0x00
        // 0x13 give 19, so the frame takes 3 + 19 + 3 = 25 bytes, with its CRC at offsets 22 to
        // 24.
        const size_t length = (static_cast<size_t>(static_cast<uint8_t>(buffer[at + 1]) & 3) << 8) |
                              static_cast<uint8_t>(buffer[at + 2]);
        if (buffer.size() - at < length + 6) break;
        const auto* p = reinterpret_cast<const uint8_t*>(buffer.data() + at);
        const uint32_t crc =
            (uint32_t{p[length + 3]} << 16) | (uint32_t{p[length + 4]} << 8) | p[length + 5];
        if (rtcm::Crc24q(p, length + 3) != crc) {
            // Only one byte is skipped, since the preamble value may have been ordinary data and a
            // real frame may start inside the supposed length.
            ++at;
            continue;
        }
        hub.Publish(std::make_shared<const std::vector<uint8_t>>(p, p + length + 6));
        at += length + 6;
    }
    // What stays is empty or the start of one unfinished frame, at most 1028 bytes (a full frame
    // is 3 + 1023 + 3), and it is tried again when more data arrives.
    buffer.erase(0, at);
}

}  // namespace

void Caster::Relay(platform::net::Socket& socket, const Request& request, std::string received,
                   const std::string& peer) {
    const bool v2 = request.version == 2;
    const bool allowed =
        request.mount == settings_.mount && settings_.users &&
        (v2 ? request.has_basic && settings_.users->Allows(request.user, request.password)
            : settings_.users->Allows_Password(request.source_password));
    if (!allowed) {
        const char* no = v2 ? "HTTP/1.1 401 Unauthorized\r\nConnection: close\r\n\r\n"
                            : "ERROR - Bad Password\r\n";
        socket.Send_All(no, std::strlen(no), 2.0);
        Report_At(__LINE__).Print_Out(REPORT_INFO, 0,
                                      CST(CLIENT_REFUSED, Hub().Name(), peer, "source refused"));
        return;
    }
    // The exchange sets and reads the flag in one step, so of two sources arriving together only
    // one gets in. The one turned away leaves the flag set, because it belongs to the other.
    if (source_busy_.exchange(true)) {
        const char* taken = v2 ? "HTTP/1.1 409 Conflict\r\nConnection: close\r\n\r\n"
                               : "ERROR - Mount Point Taken or Invalid\r\n";
        socket.Send_All(taken, std::strlen(taken), 2.0);
        return;
    }
    const char* ok = v2 ? "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nConnection: close\r\n\r\n"
                        : "ICY 200 OK\r\n";
    if (socket.Send_All(ok, std::strlen(ok), 2.0)) {
        Report_At(__LINE__).Print_Out(REPORT_INFO, 0, CST(CLIENT_CONNECTED, Hub().Name(), peer));
        Dechunker dechunk;
        std::string frames;
        char buffer[4096];
        for (;;) {
            std::string data;
            if (!v2) {
                // The first round handles the bytes passed in by the caller, before the socket is
                // read, so frames that arrived along with the request are not lost.
                data.swap(received);
            } else if (!dechunk.Feed(received, data)) {
                break;
            }
            received.clear();
            frames += data;
            Take_Frames(frames, Hub());
            if (frames.size() > 4 * rtcm::MAX_BODY) frames.clear();
            if (stopping_) break;
            const long n = socket.Receive(buffer, sizeof buffer, 0.2);
            // With -2 the loop goes round again with received empty, so nothing is handled twice
            // and stopping_ is looked at again. Other results up to 0 end the relay.
            if (n == -2) continue;
            if (n <= 0) break;
            received.assign(buffer, static_cast<size_t>(n));
        }
        Report_At(__LINE__).Print_Out(REPORT_INFO, 0, CST(CLIENT_GONE, Hub().Name(), peer));
    }
    source_busy_ = false;
}

}  // namespace ntrip
