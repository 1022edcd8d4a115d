// What every fuzz target shares: a fake clock and a report sink installed for
// the run of one input, a reader of the input's bytes, a sink for values the
// targets read (so that nothing read is optimised away) and the way a target
// reports a broken invariant.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/kernel/reports.h"

namespace fuzz_support {

// A broken invariant: said on standard error, then the process aborts, so
// that libFuzzer (or the replay test) records the input.
[[noreturn]] inline void Fail(const char* what, long detail = 0) {
    std::fprintf(stderr, "fuzz invariant broken: %s (%ld)\n", what, detail);
    std::abort();
}

inline void Check(bool ok, const char* what, long detail = 0) {
    if (!ok) Fail(what, detail);
}

// Takes every value a target reads. The sum is kept in a volatile, so each
// read really happens (and the sanitizers see it).
class Value_Sink {
  public:
    void Take(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Mix(bits);
    }
    void Take(float v) { Take(static_cast<double>(v)); }
    void Take(unsigned long long v) { Mix(v); }
    void Take(long long v) { Mix(static_cast<uint64_t>(v)); }
    void Take(int v) { Mix(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void Take(unsigned v) { Mix(v); }
    void Take(long v) { Mix(static_cast<uint64_t>(v)); }
    void Take(unsigned long v) { Mix(v); }
    void Take(short v) { Take(static_cast<int>(v)); }
    void Take(unsigned short v) { Take(static_cast<unsigned>(v)); }
    void Take(signed char v) { Take(static_cast<int>(v)); }
    void Take(unsigned char v) { Take(static_cast<unsigned>(v)); }
    void Take(char v) { Take(static_cast<int>(v)); }
    void Take(bool v) { Take(v ? 1u : 0u); }
    void Take(const char* text) {
        if (!text) return;
        for (const char* p = text; *p; ++p) Take(*p);
    }
    void Take(const std::string& text) {
        for (char c : text) Take(c);
    }
    template <typename T, size_t N>
    void Take(const T (&values)[N]) {
        for (const T& v : values) Take(v);
    }

  private:
    void Mix(uint64_t v) { sum_ = sum_ * 1099511628211ULL + v; }
    volatile uint64_t sum_ = 0;
};

inline Value_Sink& Sink() {
    static Value_Sink sink;
    return sink;
}

// Reads every report in full: its text, arguments and source file.
class Reading_Report_Sink final : public Report_Sink {
  public:
    void Publish(const Report& r) override {
        Check(!r.text.empty(), "report without text", r.number);
        Sink().Take(r.status);
        Sink().Take(r.code);
        Sink().Take(r.line);
        Sink().Take(r.file);
        Sink().Take(r.text);
        for (const std::string& a : r.args) Sink().Take(a);
    }
};

// The fake clock and the reading sink, for the lifetime of one input: every
// input starts at the same time, so that a finding replays alike.
class Run_Environment {
  public:
    Run_Environment() : clock_(1200000000), scoped_clock_(clock_), scoped_sink_(sink_) {}
    platform::Fake_Clock& Clock() { return clock_; }

  private:
    platform::Fake_Clock clock_;
    platform::Scoped_Clock scoped_clock_;
    Reading_Report_Sink sink_;
    Scoped_Report_Sink scoped_sink_;
};

// Takes values from the front of the input; past its end every value is 0.
class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return position_ >= size_; }
    size_t Left() const { return Empty() ? 0 : size_ - position_; }
    const uint8_t* Here() const { return data_ + position_; }

    uint8_t Byte() { return Empty() ? 0 : data_[position_++]; }
    // Most significant byte first. (The reads are sequenced one by one: the
    // operands of one expression may be evaluated in any order.)
    uint16_t U16() {
        const unsigned high = Byte();
        return static_cast<uint16_t>(high << 8 | Byte());
    }
    uint32_t U32() {
        const uint32_t high = U16();
        return high << 16 | U16();
    }
    uint64_t U64() {
        const uint64_t high = U32();
        return high << 32 | U32();
    }
    // Any double, NaN and infinities included.
    double Double() {
        const uint64_t bits = U64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // Up to max bytes as a text (a zero byte ends it early).
    std::string Text(size_t max) {
        std::string s;
        const size_t n = std::min<size_t>(Byte(), max);
        for (size_t i = 0; i < n && !Empty(); ++i) {
            const char c = static_cast<char>(Byte());
            if (c == '\0') break;
            s += c;
        }
        return s;
    }
    // The rest of the input.
    void Skip_All() { position_ = size_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace fuzz_support
