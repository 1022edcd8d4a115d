// Raw recording under test: a receiver class with its recording steps
// reachable, a name callback that points into a temporary directory, and
// helpers that fill a position record with its raw records.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "decode/ashtech/models.h"
#include "platform/clock.h"
#include "platform/kernel/m_time.h"
#include "support/record_collector.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace recording_test {

constexpr double W = 604800.0;

template <typename Model>
class Recorder : public Model {
  public:
    explicit Recorder(bool no_control = true)
        : Object(Model::CLASS_NAME),
          String_Byte_Server(Model::CLASS_NAME, 4096, nullptr),
          Model(no_control) {}
    using Ashtech::OpenFiles;
    using Ashtech::Write_B_Epoch;
    using Ashtech::WriteAlmanac;
};

// The name callback: the prefix is Prefix() (null when empty); year and day
// of year of the GPS time.
inline std::string& Prefix() {
    static std::string prefix;
    return prefix;
}
inline int& Callback_Calls() {
    static int calls = 0;
    return calls;
}
inline char* Name_Callback(double gps_seconds, int& year, int& day_of_year) {
    ++Callback_Calls();
    const mTime t(gps_seconds);
    year = t.get_year();
    day_of_year = t.get_day_of_year();
    if (Prefix().empty()) return nullptr;
    char* text = static_cast<char*>(std::malloc(Prefix().size() + 1));
    if (text) std::memcpy(text, Prefix().c_str(), Prefix().size() + 1);
    return text;
}

// Identifies the receiver as the identification reply does (model text,
// board, signal blocks per satellite).
inline void Identify(Ashtech& decoder, int blocks) {
    std::memcpy(decoder.b_header + B_Header_Layout::MODEL, "Z-XII3", 6);
    std::memcpy(decoder.b_header + B_Header_Layout::BOARD, "1C00", 4);
    std::memcpy(decoder.b_header + B_Header_Layout::FIRMWARE, "4PRT", 4);
    decoder.b_header[B_Header_Layout::HEADER_BYTE] = 3;
    decoder.b_header[B_Header_Layout::FIELD_16] = 3;
    decoder.b_header[B_Header_Layout::BLOCKS] = static_cast<unsigned char>(blocks);
    decoder.rid_received = 1;
}

// The i-th raw record of an epoch: every byte tells it apart.
inline RAWDATA Raw_Record(int i) {
    RAWDATA r;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&r);
    for (size_t k = 0; k < sizeof r; ++k) bytes[k] = static_cast<unsigned char>(i * 31 + k);
    return r;
}

// A position record at GPS second gps (the decoder's week set from it) with
// count raw records.
inline void Fill_Epoch(Ashtech& decoder, double gps, int count) {
    decoder.gps_week = static_cast<uint16_t>(gps / W);
    decoder.tow = static_cast<int>(gps - decoder.gps_week * W);
    PBN_RECORD& p = decoder.pbn_record;
    std::memcpy(p.site, "MOLK", 4);
    p.tow = gps - decoder.gps_week * W;
    p.x = 4.0e6 + gps;
    p.y = -3.0e6;
    p.z = 2.5e6;
    p.vx = 0.25f;
    p.vy = -0.5f;
    p.vz = 0.125f;
    p.clock_offset = 1.5e-4;
    p.clock_drift = -2.5e-9;
    p.pdop = 210;
    p.raw_count = static_cast<uint8_t>(count);
    for (int i = 0; i < count && i < Ashtech::MAX_RAW_RECORDS; ++i)
        decoder.raw_records[i] = Raw_Record(i);
}

template <typename Model>
class Recording_Fixture : public ::testing::Test {
  protected:
    Recording_Fixture() {
        Prefix() = dir.Path().string() + "/";
        Callback_Calls() = 0;
    }
    ~Recording_Fixture() override { Prefix().clear(); }

    void Record(double gps, int count) {
        Fill_Epoch(decoder, gps, count);
        decoder.Write_B_Epoch(gps);
        decoder.pbn_record.raw_count = 0;
    }
    std::vector<unsigned char> File(const std::string& name) const {
        return test_support::Temp_Dir::Read(dir.File(name));
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir.File(name)); }

    test_support::Temp_Dir dir;
    platform::Fake_Clock clock{1200000000};
    platform::Scoped_Clock use_clock{clock};
    test_support::Report_Capture reports;
    Recorder<Model> decoder;
};

}  // namespace recording_test
