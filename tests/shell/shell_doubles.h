// Test doubles for the module shell: a receiver decoder that logs what the
// raw decoder instance asks of it, a raw decoder instance that builds such a
// decoder and shows its wiring, source clients with names, and a data target
// without a window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "decode/framework/constellation_decoders.h"
#include "shell/ashtech_raw.h"

namespace shell_test {

// A decoder on the GPS and GLONASS layer (so that every adaptor finds its
// server) that records the command-channel operations it is asked for.
class Script_Decoder : public GPS_GLONASS_Decoder {
  public:
    static constexpr const char* NAME = "Script Receiver";

    explicit Script_Decoder(int* destroyed = nullptr)
        : Object(NAME),
          Type_Code_Phase(NAME),
          String_Byte_Server(NAME, 4096, nullptr),
          GPS_GLONASS_Decoder(NAME, DN_Z12, 256),
          destroyed_(destroyed) {}
    ~Script_Decoder() override {
        if (destroyed_) ++*destroyed_;
    }

    bool Init(Byte_Server&, unsigned int speed) override {
        Log("init " + std::to_string(speed));
        return init_result;
    }
    bool Get_Ephemeris() override { return Log("eph"); }
    bool Get_Almanac() override { return Log("alm"); }
    bool Get_UTC_IONO() override { return Log("utc"); }
    bool Get_Info() override { return Log("info"); }
    bool Get_Data() override { return Log("data"); }
    bool Set_SampleRate(unsigned long ms) override { return Log("rate " + std::to_string(ms)); }
    bool Receiver_Set_Elevation(unsigned short degrees) override {
        return Log("elevation " + std::to_string(degrees));
    }
    bool Receiver_Sat(unsigned short prn, bool use, bool all) override {
        return Log("sat " + std::to_string(prn) + (use ? " on" : " off") + (all ? " all" : ""));
    }
    void SetDualFrequency(bool dual) override { Log(dual ? "dual" : "single"); }

    bool Log(const std::string& call) {
        calls.push_back(call);
        return true;
    }

    bool init_result = false;
    std::vector<std::string> calls;

  private:
    int* destroyed_;
};

// A raw decoder instance whose decoder comes from a maker the test gives; it
// shows the wiring the instance keeps.
class Scripted_Raw : public CAshtechRaw {
  public:
    using Maker = std::function<Decoder*()>;

    explicit Scripted_Raw(Maker maker) : maker_(std::move(maker)) {}

    bool CreateReceiverDecoder(DecoderSettings* s) override {
        ++create_calls;
        if (!decoder) decoder = maker_();
        chosen_model_type = s ? s->model_type : NO_MODEL;
        return true;
    }

    int Adaptor_Count() const {
        const void* all[] = {alm_client.get(),  eph_client.get(), eph_glo_client.get(),
                             obs_client.get(),  utc_client.get(), voltage_client.get(),
                             iono_client.get(), pos_client.get(), waas_client.get(),
                             met_client.get()};
        int n = 0;
        for (const void* p : all) n += p != nullptr;
        return n;
    }
    bool Has_Send_Server() const { return send_server != nullptr; }
    uint32_t Timer_Id() const { return timer_id.load(); }
    Byte_Server* Source() const { return source; }

    int create_calls = 0;

  private:
    Maker maker_;
};

// A client a host might have put on its source before the decoder.
class Named_Client : public Byte_Client {
  public:
    Named_Client(const char* name, int* destroyed) : Object(name), destroyed_(destroyed) {}
    ~Named_Client() override { ++*destroyed_; }

  private:
    int* destroyed_;
};

// A data target without a window: every block is destroyed by its adaptor.
class Windowless_Target : public OvDataTarget {
  public:
    OvUnknown* GetInterface(int) override { return nullptr; }
    CWnd* GetWindow() override { return nullptr; }
};

}  // namespace shell_test
