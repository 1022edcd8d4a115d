// Test doubles for the decoder framework: a concrete decoder on any layer, a
// typed client that answers chosen probes and records every code it gets, and
// a port that records the command bytes together with the time slept so far.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "decode/framework/constellation_decoders.h"
#include "platform/clock.h"
#include "platform/kernel/object_server.h"

namespace framework_test {

// A receiver decoder on the given layer (Decoder or one of the constellation
// layers). It builds the virtual bases itself, as every concrete decoder does,
// and scripts or records the operations the framework calls.
template <class Layer>
class Test_Decoder final : public Layer {
  public:
    static constexpr const char* NAME = "Test Receiver";

    explicit Test_Decoder(const char* name = NAME, Decoder_Number number = DN_Z12)
        : Object(name),
          Type_Code_Phase(name),
          String_Byte_Server(name, 4096, nullptr),
          Layer(name, number, 256) {}

    bool Init(Byte_Server&, unsigned int) override { return true; }
    void Idle() override { ++idle_calls; }
    bool Get_UTC_IONO() override {
        calls.push_back("utc");
        return utc_result;
    }
    bool Get_Ephemeris() override {
        calls.push_back("eph");
        return eph_result;
    }
    bool Get_Almanac() override {
        calls.push_back("alm");
        return alm_result;
    }
    bool Receiver_Sat(unsigned short sat, bool on, bool all) override {
        sat_calls.push_back({sat, on, all});
        return true;
    }
    void Check_Time(unsigned int week, double seconds) override {
        check_time_calls.push_back({week, seconds});
        Layer::Check_Time(week, seconds);
    }

    void Set_Receiver_Time(const Gps_Time& t) { this->rtime = t; }
    void Set_Receiver_Type(const char* text) { this->Set_Text(this->receiver_type, text); }

    struct Sat_Call {
        unsigned short sat;
        bool on;
        bool all;
        bool operator==(const Sat_Call&) const = default;
    };

    int idle_calls = 0;
    bool utc_result = true;
    bool eph_result = true;
    bool alm_result = true;
    std::vector<std::string> calls;
    std::vector<Sat_Call> sat_calls;
    std::vector<std::pair<unsigned int, double>> check_time_calls;
};

// One code as a client or the port received it.
struct Received {
    std::string who;
    CL_Mesg code;
    const void* server;
    bool operator==(const Received&) const = default;
};

// A typed client that answers true to the probes it is given and records
// every code it receives (in a log it may share with other clients). On 70 it
// asks for the record; on 80 it runs on_data, which takes the record.
class Scripted_Client final : public Object_Client {
  public:
    explicit Scripted_Client(std::string who, std::set<int> accepted = {},
                             std::vector<Received>* shared_log = nullptr)
        : Object("Scripted client"),
          Object_Client(CL_REFUSE),
          who_(std::move(who)),
          accepted_(std::move(accepted)),
          log_(shared_log ? shared_log : &own_log_) {}

    bool Send(Object_Server& server, CL_Mesg code) override {
        log_->push_back({who_, code, &server});
        if (on_code) on_code(code);
        if (code >= CL_PROBE_OBS && code <= CL_PROBE_WAAS) return accepted_.count(code) > 0;
        if (code == CL_BYTES_NEEDED) return server.Request(1);
        if (code == CL_DATA_READY && on_data) on_data(server);
        return true;
    }

    // The codes received so far (from this client's own entries in the log).
    std::vector<int> Codes() const {
        std::vector<int> out;
        for (const auto& r : *log_)
            if (r.who == who_) out.push_back(r.code);
        return out;
    }

    std::function<void(CL_Mesg)> on_code;
    std::function<void(Object_Server&)> on_data;

  private:
    std::string who_;
    std::set<int> accepted_;
    std::vector<Received> own_log_;
    std::vector<Received>* log_;
};

// The receiver's port: records each delivery of command bytes with the
// milliseconds the fake clock had slept by then, plain codes in a log, and
// the speeds set.
class Recording_Port final : public Byte_Client {
  public:
    struct Chunk {
        std::string bytes;
        unsigned long long slept_ms;
        bool operator==(const Chunk&) const = default;
    };

    explicit Recording_Port(platform::Fake_Clock* clock = nullptr,
                            std::vector<Received>* shared_log = nullptr)
        : Object("Recording port"), clock_(clock), log_(shared_log) {}

    bool Send(Byte_Server& source, CL_Mesg code) override {
        if (code == CL_BYTES_NEEDED) return source.Request(source.Available());
        if (code != CL_DATA_READY) {
            if (log_) log_->push_back({"port", code, &source});
            return true;
        }
        if (!accept) return false;
        Chunk chunk{"", clock_ ? clock_->Total_Slept_Ms() : 0};
        unsigned char buf[256];
        for (long n; (n = source.GetNBytes(buf, sizeof buf)) > 0;)
            chunk.bytes.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
        chunks.push_back(chunk);
        return true;
    }

    bool Set_Speed(unsigned long speed) override {
        speeds.push_back(speed);
        speed_ = speed;
        return speed_result;
    }
    unsigned long Get_Speed() override { return speed_; }

    std::string All_Bytes() const {
        std::string all;
        for (const auto& c : chunks) all += c.bytes;
        return all;
    }

    bool accept = true;
    bool speed_result = true;
    std::vector<Chunk> chunks;
    std::vector<unsigned long> speeds;

  private:
    platform::Fake_Clock* clock_;
    std::vector<Received>* log_;
    unsigned long speed_ = 0;
};

}  // namespace framework_test
