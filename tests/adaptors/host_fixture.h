// A small host for the output adaptors: a data target whose window runs on a
// message loop, a raw decoder stand-in, and a counting application object.
// The host's handler reads every value of each block it receives back
// through the block's posted view (as a host in another binary would, with no
// run-time type information), keeps the copy and releases the block. Blocks
// still queued when the window or the loop goes away are released by the
// loop's drop handler.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "contracts/blocks/a_position_block.h"
#include "contracts/blocks/a_raw_obs_block.h"
#include "contracts/blocks/a_record_blocks.h"
#include "contracts/blocks/a_sensor_blocks.h"
#include "contracts/blocks/a_waas_data.h"
#include "contracts/host/ov_data_target.h"
#include "contracts/host/ov_raw_decoder.h"
#include "platform/host/instance_manager.h"
#include "platform/host/message_loop.h"
#include "platform/host/window.h"

namespace adaptor_test {

// Answers every slot with a plain value; frequencies and the slot-47 flag are
// the test's to set.
class Fake_Raw_Decoder : public OvRawDecoder {
  public:
    // Returned by GetFrequencies whatever its argument. With 3 the observation adaptor delivers
    // types 0, 1 and 2, with 1 just type 0, so a test sets it before sending its epoch.
    int frequencies = 3;
    // Returned by Spare47; the host sees it as decoder_flag of an observation block.
    bool flag47 = false;

    // Deletes nothing: the decoder is a plain member of Host_Test and ends with the fixture.
    int Destroy() override { return 0; }
    bool Init(DecoderSettings*) override { return false; }
    const char* GetTypeName() override { return "fake"; }
    bool Create(OvUnknown*) override { return false; }
    Decoder* Connect(OvDataTarget*) override { return nullptr; }
    bool SetIO(Byte_Server*, Byte_Client*, DecoderSettings*, uint32_t) override { return false; }
    void Stop() override {}
    CString GetCaption() override { return {}; }
    int GetCode() override { return 0; }
    bool QueryUtcIonoIndirect() override { return false; }
    bool Activate(int) override { return false; }
    bool Deactivate() override { return false; }
    bool IsActive() override { return false; }
    bool QueryEphemeris(int) override { return false; }
    bool QueryAlmanac(int) override { return false; }
    bool QueryUtcIono() override { return false; }
    void Spare16() override {}
    CString GetFamilyName() override { return {}; }
    CString GetReceiverName() override { return {}; }
    bool Reinitialise(int) override { return false; }
    bool InitDirect(Byte_Server*, Byte_Client*, int, int, bool, CString) override { return false; }
    int GetFrequencies(int) override { return frequencies; }
    // Caps the selector at 2: 0 and 1 map to themselves, 2 and 7 both give 2.
    int MapSelector(int k) override { return k < 2 ? k : 2; }
    int GetMaxSatellites() override { return 24; }
    bool GetFirmwareVersion(char*) override { return false; }
    bool GetSerialNumber(char*) override { return false; }
    bool SetSampleInterval(double) override { return false; }
    bool SetElevationMask(int, uint32_t) override { return false; }
    int Spare28(int) override { return 0; }
    bool EnableSatellite(int, bool) override { return false; }
    bool DisableSatellite(int) override { return false; }
    void SetWAAS(bool) override {}
    bool QueryUtcIonoDirect() override { return false; }
    Decoder* GetDecoder() override { return nullptr; }
    Decoder* GetDecoder2() override { return nullptr; }
    bool Spare47() override { return flag47; }
};

// Read_Observation fills this by position, so the member order has to match its braced list.
struct Signal_Values {
    int flag = 0;
    float strength = 0;
    double code = 0, phase = 0, doppler = 0;
};

// Also filled by position. signals runs parallel to Received_Block::obs_types: signals[k] holds
// the values of type obs_types[k].
struct Satellite_Values {
    int number = 0, type3 = 0, channel = 0;
    double elevation = 0, azimuth = 0;
    std::vector<Signal_Values> signals;  // per observation type of the block
};

// Built by position from Id, Udre, DegF and Prc. The three ints are adjacent, so swapping two of
// them would still compile.
struct Correction_Values {
    int id, udrei, degradation;
    double prc;
};

// Everything a host can read from one block.
struct Received_Block {
    // Decides which group below is filled; the other groups keep their zero defaults. A zero
    // therefore proves little unless the kind is checked too. week is shared by observation and
    // position blocks.
    Block_Kind kind{};
    LPARAM decoder = 0;
    // A copy of the text, because the block is released before a test looks at this.
    std::string class_name;
    int status = 0, station_id = 0;
    // Seconds as the block gives them, read for every kind. For observations and positions rsec
    // counts from week 0: week 1500 with sec 345600.5 gives 1500 * 604800 + 345600.5 =
    // 907545600.5.
    double sec = 0, rsec = 0;
    // Observation.
    int week = 0, epoch8 = 0, epoch6 = 0;
    double epoch4 = 0, epoch7 = 0;
    bool decoder_flag = false;
    std::vector<int> obs_types;
    std::vector<Satellite_Values> sats;
    // Position.
    double pos[3] = {}, covariance[6] = {};
    int creator = 0, quality = 0, processing_type = 0;
    bool processing_ok = false;
    // Records.
    almanac alm{};
    KeplerData eph{};
    GlonassEph glo{};
    IONOT iono{};
    UTCT utc{};
    Voltage_Data voltage{};
    // Sensors.
    std::string first_text, second_text;
    double tilt_x = 0, tilt_y = 0;
    double temperature = 0, humidity = 0, pressure = 0, weather_time = 0;
    // WAAS.
    int waas_sat = 0, message = 0, working = 0;
    std::vector<Correction_Values> corrections;
    // Samples of GetDelay at 0, 13, 26 and 39, in that order.
    double delays[4] = {};
};

// Needs r.sec already set from the base view, since it checks that the observation view reports
// the same seconds.
inline void Read_Observation(ARawObsBlock& obs, Received_Block& r) {
    r.week = obs.GetWeek();
    r.epoch4 = obs.GetEpochType4();
    r.epoch7 = obs.GetEpochType7();
    r.epoch8 = obs.GetEpochType8();
    r.epoch6 = obs.GetEpochType6();
    r.decoder_flag = obs.GetDecoderFlag();
    EXPECT_EQ(obs.GetSec(), r.sec);
    // The types are collected first because the satellite loop asks for signals by type number,
    // not by position.
    for (int k = 0; k < obs.GetNumObsTypes(); ++k) r.obs_types.push_back(obs.GetObsType(k));
    for (int s = 0; s < obs.GetNumSat(); ++s) {
        Satellite_Values sat{obs.GetSvNumber(s),  obs.GetSvType3(s), obs.GetChannel(s),
                             obs.GetElevation(s), obs.GetAzimuth(s), {}};
        for (int type : r.obs_types)
            sat.signals.push_back({obs.GetFlag(s, type), obs.GetSignalStrength(s, type),
                                   obs.GetCode(s, type), obs.GetPhase(s, type),
                                   obs.GetDoppler(s, type)});
        r.sats.push_back(sat);
    }
}

// r.kind has to be set before the call, as it alone selects the static_cast; a kind that did not
// match the object would make the cast undefined behaviour. A kind without a case would leave its
// values at their defaults.
inline void Read_Kind_Values(Posted_Block& posted, ADataBlock& data, Received_Block& r) {
    switch (r.kind) {
        case Block_Kind::Observation:
            // The observation view comes from the posted block itself, whereas the other kinds are
            // cast down from the common data view.
            Read_Observation(*posted.Obs_Block(), r);
            break;
        case Block_Kind::Position: {
            auto& p = static_cast<APositionBlock&>(data);
            std::copy(p.Pos(), p.Pos() + 3, r.pos);
            std::copy(p.Covariance(), p.Covariance() + 6, r.covariance);
            r.week = p.Week();
            // The enumerations are kept as ints so that tests compare them with plain numbers.
            r.creator = static_cast<int>(p.GetCreator());
            r.quality = static_cast<int>(p.GetQuality());
            r.processing_type = static_cast<int>(p.GetProcessingType());
            r.processing_ok = p.ProcessingOK();
            break;
        }
        // Record kinds are copied whole by value, which keeps them readable after the release in
        // Receive.
        case Block_Kind::Almanac:
            r.alm = static_cast<ARawAlmBlock&>(data).Record();
            break;
        case Block_Kind::Ephemeris:
            r.eph = static_cast<ARawEphBlock&>(data).Record();
            break;
        case Block_Kind::Glonass_Ephemeris:
            r.glo = static_cast<ARawEphGloBlock&>(data).Record();
            break;
        case Block_Kind::Ionosphere:
            r.iono = static_cast<AIonoRawBlock&>(data).Record();
            break;
        case Block_Kind::Utc:
            r.utc = static_cast<AUTCTimeBlock&>(data).Record();
            break;
        case Block_Kind::Voltage:
            r.voltage = static_cast<AVoltageBlock&>(data).Record();
            break;
        case Block_Kind::Met_Tilt: {
            auto& m = static_cast<AMetTiltData&>(data);
            r.first_text = m.First_Text().Str();
            r.second_text = m.Second_Text().Str();
            break;
        }
        case Block_Kind::Tilt: {
            auto& t = static_cast<ATiltData&>(data);
            r.tilt_x = t.Tilt_X_EastWest();
            r.tilt_y = t.Tilt_Y_NorthSouth();
            break;
        }
        case Block_Kind::Weather: {
            auto& w = static_cast<AWeatherData&>(data);
            r.weather_time = w.Rtime();
            r.temperature = w.Temperatur();
            r.humidity = w.Humidity();
            r.pressure = w.Pressure();
            break;
        }
        case Block_Kind::Waas: {
            auto& w = static_cast<AWAASData&>(data);
            r.waas_sat = w.Sat();
            r.message = w.Message();
            r.working = w.Working();
            for (int i = 0; i < w.NumSat(); ++i)
                r.corrections.push_back({w.Id(i), w.Udre(i), w.DegF(i), w.Prc(i)});
            for (int b = 0; b < 4; ++b) r.delays[b] = w.GetDelay(13 * b);
            break;
        }
    }
}

// Reads the block the message carries, then releases it.
inline Received_Block Receive(WPARAM wparam, LPARAM lparam) {
    // The message carries the block as a bare pointer in wparam, and whoever takes the message
    // owes it one Release. Delivered messages are released here, dropped ones by the handler set
    // in Host_Test::SetUp.
    auto* posted = reinterpret_cast<Posted_Block*>(wparam);
    ADataBlock* data = posted->Data_Block();
    Received_Block r;
    // Kind and seconds go in before Read_Kind_Values, which switches on the one and compares
    // against the other.
    r.kind = posted->Kind();
    r.decoder = lparam;
    r.class_name = data->Class_Name().Str();
    r.status = data->GetStatus();
    r.station_id = data->GetStationID();
    r.sec = data->Sec();
    r.rsec = data->RSec();
    Read_Kind_Values(*posted, *data, r);
    // Has to come last: this may end the block, so neither posted nor data may be used afterwards.
    // r holds only copies.
    data->Release();
    return r;
}

// The host window: every data block is read and released.
class Host_Window : public CWnd {
  public:
    // Runs for messages other than data blocks. It may stay empty; WindowProc tests it first,
    // because calling an empty std::function throws.
    std::function<void()> on_other_message;

    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_DATA_BLOCK) {
            // The block is read and released before the lock is taken, so the mutex covers just
            // the append.
            Received_Block r = Receive(wparam, lparam);
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back(std::move(r));
        } else if (on_other_message) {
            on_other_message();
        }
        return 0;
    }
    // Returns a copy made under the lock, so a caller can walk it while the window goes on
    // receiving.
    std::vector<Received_Block> Received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Received_Block> received_;
};

// Gives the adaptors the window to post to. It does not own the window, which therefore has to
// outlive it.
class Host_Target : public OvDataTarget {
  public:
    explicit Host_Target(CWnd* window) : window_(window) {}
    OvUnknown* GetInterface(int) override { return nullptr; }
    CWnd* GetWindow() override { return window_; }

  private:
    CWnd* window_;
};

// A host with its window on the test thread's loop.
class Host_Test : public ::testing::Test {
  protected:
    // Installs the drop handler before the window exists, so that no block can be queued without
    // someone to release it. A derived fixture that overrides SetUp must call this one first.
    void SetUp() override {
        loop.Set_Drop_Handler([](UINT message, WPARAM wparam, LPARAM) {
            // Only for this message is wparam a Posted_Block pointer; the cast would be wrong for
            // others.
            if (message == WM_DATA_BLOCK)
                reinterpret_cast<Posted_Block*>(wparam)->Data_Block()->Release();
        });
        ASSERT_TRUE(window.Create_Window(nullptr, &loop));
    }

    // Delivers what was posted; returns every block received so far.
    std::vector<Received_Block> Pump() {
        // Handlers run on the calling thread, so the list is up to date on return. It is never
        // cleared: a second call returns the earlier blocks again, followed by the new ones.
        loop.Pump_Pending();
        return window.Received();
    }
    // Expects one block in total since the fixture began, not one since the last pump. The check
    // is not fatal, so an empty list yields a default block instead of calling back() on nothing.
    Received_Block Pump_One() {
        std::vector<Received_Block> blocks = Pump();
        EXPECT_EQ(blocks.size(), 1u);
        return blocks.empty() ? Received_Block{} : blocks.back();
    }
    // The value a block's message should carry in lparam, for comparison with
    // Received_Block::decoder.
    LPARAM Decoder_Param() { return reinterpret_cast<LPARAM>(&decoder); }
    // Every block created was destroyed exactly once.
    void Expect_All_Blocks_Ended() {
        // Call after Pump, since blocks still queued count as live. Live_By_Class must be empty to
        // pass; each entry in it adds a failure naming its class.
        EXPECT_EQ(app.Total_Live(), 0) << "live blocks remain";
        for (const auto& [name, live] : app.Live_By_Class()) ADD_FAILURE() << name << ": " << live;
    }

    // Members are destroyed in reverse order, so the order here matters: window and loop go first
    // and can still drop queued blocks while app is there to count them. The members of derived
    // fixtures, such as the adaptors, go before all of these.
    platform::Counting_App app{"adaptor test host"};
    platform::Message_Loop loop;
    Host_Window window;
    Host_Target target{&window};
    Fake_Raw_Decoder decoder;
};

}  // namespace adaptor_test
