// Runs a byte stream through a model's decoder with the RINEX writer and a
// sink that keeps a copy of every raw epoch and navigation record, so that
// tests can hold each value of the files against what it came from.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "decode/ashtech/models.h"
#include "encoder/wire.h"
#include "rinex/rinex_writer.h"
#include "support/ashtech_feed.h"
#include "support/temp_dir.h"

namespace rinex_run {

// Holds copies, since Raw_Epoch hands over its position and records by pointer; a test can read
// them after the decoder is gone.
struct Captured_Epoch {
    int week = 0;
    double gps_seconds = 0.0;
    int blocks = 3;
    PBN_RECORD position{};
    std::vector<RAWDATA> records;
};

struct Capture_Sink : Raw_Epoch_Sink {
    std::vector<Captured_Epoch> epochs;
    std::vector<KeplerData> gps;
    std::vector<GlonassEph> glonass;
    Raw_Identity identity;
    void Raw_Identification(const Raw_Identity& id) override { identity = id; }
    void Raw_Epoch_Closed(const Raw_Epoch& e) override {
        Captured_Epoch c;
        c.week = e.week;
        c.gps_seconds = e.gps_seconds;
        c.blocks = e.blocks;
        c.position = *e.position;
        c.records.assign(e.records, e.records + e.count);
        epochs.push_back(c);
    }
    void Raw_Gps_Ephemeris(const KeplerData& k) override { gps.push_back(k); }
    void Raw_Glonass_Ephemeris(const GlonassEph& g) override { glonass.push_back(g); }
    std::map<int, int> almanac_channels;  // slot -> frequency number
    void Raw_Glonass_Almanac_Channel(int slot, int channel) override {
        almanac_channels[slot] = channel;
    }
};

inline std::unique_ptr<Ashtech> Decoder_Of(const std::string& model) {
    if (model == "gg24") return std::unique_ptr<Ashtech>(Ashtech_GG24::Construct(true));
    if (model == "sca12") return std::unique_ptr<Ashtech>(Ashtech_CA12::Construct(true));
    if (model == "z18") return std::unique_ptr<Ashtech>(Ashtech_Z18::Construct(true));
    return std::unique_ptr<Ashtech>(Ashtech_Z12::Construct(true));
}

// A file that cannot be opened gives empty bytes, not an error. Binary mode keeps each byte as it
// is.
inline wire::Bytes Read_Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return wire::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A missing file reads as empty text here too, so a test should check its contents or that it
// exists.
inline std::string Read_Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string Sample(const std::string& model) {
    return std::string(ASHTECH_SOURCE_DIR) + "/examples/" + model + "_sample.bin";
}

// Options for a run into dir, with a fixed creation time.
inline rinex::Options Options_For(const std::filesystem::path& dir, int version) {
    rinex::Options o;
    o.directory = dir.string();
    o.version = version;
    o.program = "ashtech test";
    o.created = 1700000000;
    return o;
}

struct Result {
    Capture_Sink capture;
    std::vector<std::string> files;
    std::string error;
    bool ok = false;
    // The one written file whose name ends so.
    std::string File(const std::string& ending) const {
        // Takes the first match, or an empty string if there is none. The length test comes first
        // because the subtraction is unsigned and would wrap for a name shorter than the ending.
        for (const auto& f : files)
            if (f.size() >= ending.size() &&
                f.compare(f.size() - ending.size(), ending.size(), ending) == 0)
                return f;
        return "";
    }
};

// The result is filled in place because the decoder holds a pointer to its capture sink during the
// run. Use a fresh one each time: the capture is not cleared, so a second run would append to the
// first.
inline void Run(const std::string& model, const wire::Bytes& bytes, const rinex::Options& options,
                Result& result) {
    auto decoder = Decoder_Of(model);
    rinex::Writer writer(options);
    decoder->Add_Raw_Sink(&result.capture);
    decoder->Add_Raw_Sink(&writer);
    ashtech_feed::Feed(*decoder, bytes);
    // Both sinks are detached before Finish, so nothing more can reach the writer once it closes
    // its files. The writer is also destroyed before the decoder, which must not keep a pointer to
    // it.
    decoder->Remove_Raw_Sink(&writer);
    decoder->Remove_Raw_Sink(&result.capture);
    // The list of files and the error are read after Finish, so they include what finishing itself
    // wrote or failed at.
    result.ok = writer.Finish();
    result.files = writer.Files_Written();
    result.error = writer.Error();
}

// A raw epoch made by hand, kept alive for the Raw_Epoch that points into it.
struct Hand_Epoch {
    PBN_RECORD position{};
    std::vector<RAWDATA> records;
    int blocks = 3;
    Raw_Epoch Get(double tow) {
        position.tow = tow;
        std::memcpy(position.site, "HAND", 4);
        position.raw_count = static_cast<uint8_t>(records.size());
        Raw_Epoch e;
        e.week = 1459;
        e.gps_seconds = 1459 * 604800.0 + tow;
        e.position = &position;
        e.records = records.data();
        e.count = static_cast<int>(records.size());
        e.blocks = blocks;
        return e;
    }
};

}  // namespace rinex_run
