// Runs a byte stream through a model's decoder with the RINEX writer and the
// RTCM writer on the same epochs, and hands the RTCM output to RTKLIB's
// convbin, so that tests can hold what a rover reads against our RINEX.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rinex/rinex_run.h"
#include "rtcm/rtcm_writer.h"

namespace rtcm_run {

struct Collected : rtcm::Block_Output {
    std::vector<uint8_t> bytes;
    std::vector<size_t> epoch_starts;  // offsets of the epochs' blocks
    void Rtcm_Block(const uint8_t* data, size_t size, double gps_seconds) override {
        if (gps_seconds > 0.0) epoch_starts.push_back(bytes.size());
        bytes.insert(bytes.end(), data, data + size);
    }
};

struct Result {
    rinex_run::Result rinex;
    Collected rtcm;
    int epochs = 0;
};

inline void Run(const std::string& model, const wire::Bytes& stream,
                const rinex::Options& rinex_options, const rtcm::Options& rtcm_options,
                Result& result) {
    auto decoder = rinex_run::Decoder_Of(model);
    rinex::Writer rinex(rinex_options);
    rtcm::Writer rtcm(rtcm_options, result.rtcm);
    decoder->Add_Raw_Sink(&result.rinex.capture);
    decoder->Add_Raw_Sink(&rinex);
    decoder->Add_Raw_Sink(&rtcm);
    ashtech_feed::Feed(*decoder, stream);
    decoder->Remove_Raw_Sink(&rtcm);
    decoder->Remove_Raw_Sink(&rinex);
    decoder->Remove_Raw_Sink(&result.rinex.capture);
    rtcm.Finish();
    result.epochs = rtcm.Epochs_Written();
    result.rinex.ok = rinex.Finish();
    result.rinex.files = rinex.Files_Written();
    result.rinex.error = rinex.Error();
}

inline bool Have_Rtklib() {
    return std::system(
               "command -v convbin >/dev/null 2>&1 && command -v rnx2rtkp >/dev/null 2>&1") == 0;
}

inline void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// convbin of an RTCM 3 file into RINEX 3.04 observation and navigation
// files; `approximate` is the time the decoder starts from (y/m/d h:m:s).
inline bool Convbin(const std::string& rtcm, const std::string& obs, const std::string& nav,
                    const std::string& approximate) {
    const std::string command = "convbin -r rtcm3 -tr " + approximate + " -v 3.04 -od -os -o " +
                                obs + " -n " + nav + " " + rtcm + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(obs);
}

// The run's RTCM written as dir/NAME.rtcm3 and read back by convbin into
// dir/NAME.obs and dir/NAME.nav (for a session of the samples' day).
struct Decoded {
    std::string obs, nav;
};
inline bool Decode(const Collected& rtcm, const std::filesystem::path& dir, const std::string& name,
                   Decoded& out) {
    const std::string in = (dir / (name + ".rtcm3")).string();
    out.obs = (dir / (name + ".obs")).string();
    out.nav = (dir / (name + ".nav")).string();
    Write(in, rtcm.bytes);
    return Convbin(in, out.obs, out.nav, "2007/12/26 02:00:00");
}

}  // namespace rtcm_run
