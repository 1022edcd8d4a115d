// A client of a byte source for the port tests: keeps every byte and every
// code it is sent (thread-safe: the source's reader thread calls it), and
// waits, in real time but briefly, for what a test expects to arrive.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/byte_server.h"

namespace control_test {

class Byte_Sink : public Byte_Client {
  public:
    Byte_Sink() : Object("Byte_Sink") {}

    bool Send(Byte_Server& source, CL_Mesg code) override {
        std::lock_guard<std::mutex> lock(mutex_);
        codes_.push_back(code);
        if (code == CL_BYTES_NEEDED) return source.Request(std::max(1L, source.Available()));
        if (code == CL_DATA_READY) {
            unsigned char chunk[512];
            long n;
            while ((n = source.GetNBytes(chunk, sizeof chunk)) > 0)
                text_.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(n));
        }
        return true;
    }

    std::string Text() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }
    bool Got(CL_Mesg code) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<CL_Mesg> codes_;
    std::string text_;
};

// Polls the condition until it holds or about five seconds have passed.
inline bool Eventually(const std::function<bool()>& condition) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace control_test
