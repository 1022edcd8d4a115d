// A command port that keeps every byte a decoder sends it, with the line
// speed of a serial port, and checks the command lines it received.
#pragma once

#include <string>

#include "fuzz_support.h"
#include "platform/kernel/byte_server.h"

namespace fuzz_targets {

class Checking_Port : public Byte_Client {
  public:
    explicit Checking_Port(unsigned long speed = 9600) : Object("Checking_Port"), speed_(speed) {}

    bool Send(Byte_Server& source, CL_Mesg code) override {
        if (code == CL_BYTES_NEEDED) return source.Request(source.Available());
        if (code != CL_DATA_READY) return true;
        unsigned char buffer[512];
        long n;
        while ((n = source.GetNBytes(buffer, sizeof buffer)) > 0)
            text_.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
        return true;
    }
    bool Set_Speed(unsigned long speed) override {
        speed_ = speed;
        return true;
    }
    unsigned long Get_Speed() override { return speed_; }

    const std::string& Text() const { return text_; }

    // Everything received is whole command lines: each begins with "$PASH",
    // ends with CR LF and holds printable characters only, none in lower case
    // (the decoder upper-cases every line it formats).
    void Check_Command_Lines() const {
        size_t start = 0;
        while (start < text_.size()) {
            const size_t end = text_.find("\r\n", start);
            fuzz_support::Check(end != std::string::npos, "command line without CR LF",
                                static_cast<long>(start));
            const std::string line = text_.substr(start, end - start);
            fuzz_support::Check(line.rfind("$PASH", 0) == 0, "command line without $PASH",
                                static_cast<long>(start));
            for (char c : line) {
                const auto u = static_cast<unsigned char>(c);
                fuzz_support::Check(u >= 0x20 && u < 0x7F, "unprintable command character", u);
                fuzz_support::Check(!(c >= 'a' && c <= 'z'), "lower-case command character", u);
            }
            fuzz_support::Sink().Take(line);
            start = end + 2;
        }
    }

  private:
    unsigned long speed_;
    std::string text_;
};

}  // namespace fuzz_targets
