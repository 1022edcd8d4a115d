// The raw-file readers on any bytes: B files (then the stream rebuilt from
// them into the decoder of the receiver their header names), E files as from
// a GPS and from a GLONASS receiver, site information texts and almanac
// files.
//
// rawfiles_b input: one byte of decoder options (as for the decoder
// targets), then the B file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "decoder_target.h"
#include "fuzz_support.h"
#include "rawfiles/alm_file.h"
#include "rawfiles/b_file.h"
#include "rawfiles/e_file.h"
#include "rawfiles/s_file.h"
#include "rawfiles/stream_rebuilder.h"

namespace fuzz_targets {

namespace rawfile_checks {

// Passed to Read_B_File as its visitor. Each epoch handed to it is checked against the file's size
// and the record limit before its values are read.
class Epoch_Reader final : public rawfiles::B_Epoch_Visitor {
  public:
    // The size is that of the B file alone, without the options byte in front of it.
    explicit Epoch_Reader(size_t size) : size_(size) {}
    void B_Epoch(const PBN_RECORD& p, const RAWDATA* records, size_t offset) override {
        fuzz_support::Check(offset < size_, "epoch beyond the file", static_cast<long>(offset));
        // This must come before the loop below, which uses the count as its bound: a count above
        // 24 aborts here, before any record is indexed.
        fuzz_support::Check(p.raw_count <= 24, "more raw records than channels", p.raw_count);
        fuzz_support::Sink().Take(p.tow);
        for (int i = 0; i < p.raw_count; ++i) fuzz_support::Sink().Take(records[i].obs[2].phase);
    }

  private:
    size_t size_;
};

// Every value has a decoder: 25 gives GG24, while an unlisted one such as 7 falls back to Z12, so
// a damaged header still leads to a decoder run.
inline Model Model_Of(int model_type) {
    switch (model_type) {
        case 20:
            return Model::SCA12;
        case 25:
            return Model::GG24;
        case 35:
            return Model::Z18;
        default:
            return Model::Z12;
    }
}

}  // namespace rawfile_checks

// Works in two stages: the B file is read and rebuilt into a stream, then that stream is run
// through the decoder chosen by the rebuilt model type.
inline int Rawfiles_B(const uint8_t* data, size_t size) {
    // Without this, an empty input would be read past its end for the options byte. A single byte
    // is enough and leaves an empty B file.
    if (size == 0) return 0;
    const uint8_t options = data[0];
    std::vector<unsigned char> b(data + 1, data + size);
    std::vector<unsigned char> stream;
    Model model = Model::Z12;
    {
        // Lives only to the end of this block, so its clock and report sink are gone before
        // Decoder_Target runs.
        fuzz_support::Run_Environment environment;
        rawfile_checks::Epoch_Reader reader(b.size());
        const rawfiles::B_Read_Result read = rawfiles::Read_B_File("B", b.data(), b.size(), reader);
        fuzz_support::Check(read.end <= b.size(), "read beyond the file",
                            static_cast<long>(read.end));
        // The options byte serves a second time here, scaled to 0 to 2550 in steps of 10: a byte
        // of 7 passes 70.
        const rawfiles::Rebuilt_Fileset rebuilt =
            rawfiles::Rebuild_Stream("B", b, {}, {}, options * 10);
        // A fileset without a week is not rebuilt.
        fuzz_support::Check(!rebuilt.ok || rebuilt.epochs == read.epochs,
                            "epochs rebuilt and read differ", static_cast<long>(rebuilt.epochs));
        fuzz_support::Check(!rebuilt.ok || !rebuilt.stream.empty(), "a header gives no stream");
        // The decoder target expects its options byte first, so it is put back in front. It is
        // added even when nothing was rebuilt, so the decoder's input is never empty.
        stream.push_back(options);
        stream.insert(stream.end(), rebuilt.stream.begin(), rebuilt.stream.end());
        model = rawfile_checks::Model_Of(rebuilt.model_type);
    }
    return Decoder_Target(model, stream.data(), stream.size());
}

inline int Rawfiles_E(const uint8_t* data, size_t size) {
    fuzz_support::Run_Environment environment;
    // The same bytes are read twice, once for each kind of receiver.
    for (bool glonass_receiver : {false, true}) {
        const std::vector<rawfiles::E_Record> records =
            rawfiles::Read_E_File("E", data, size, glonass_receiver);
        // The division rounds down, so an incomplete record at the end must not be counted, and an
        // input shorter than one record must give none.
        fuzz_support::Check(records.size() <= size / rawfiles::E_RECORD_SIZE,
                            "more records than bytes");
        for (const rawfiles::E_Record& r : records) {
            if (r.kind == rawfiles::E_Record::Kind::Gps) {
                fuzz_support::Sink().Take(
                    nav_messages::Snv_Message(rawfiles::Gps_Message_Of(r)).size());
            } else {
                // Reaching this branch in the first pass, where glonass_receiver is false, is a
                // failure.
                fuzz_support::Check(glonass_receiver, "GLONASS record from a GPS receiver");
                fuzz_support::Sink().Take(
                    nav_messages::Sng_Message(rawfiles::Glonass_Message_Of(r)).size());
                fuzz_support::Sink().Take(rawfiles::Glonass_Time_Of(r).second);
            }
        }
    }
    return 0;
}

inline int Rawfiles_S(const uint8_t* data, size_t size) {
    fuzz_support::Run_Environment environment;
    // Built with an explicit length, so zero bytes inside the input stay in the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Text that yields no site information is an accepted outcome, not a broken invariant.
    if (const std::optional<rawfiles::Site_Information> s = rawfiles::Parse_S_File(text)) {
        fuzz_support::Sink().Take(s->site);
        fuzz_support::Sink().Take(s->receiver_type);
        if (const std::optional<double> h = s->Mean_Antenna_Height()) fuzz_support::Sink().Take(*h);
    }
    return 0;
}

inline int Rawfiles_Alm(const uint8_t* data, size_t size) {
    fuzz_support::Run_Environment environment;
    const rawfiles::Almanac_File file = rawfiles::Read_Almanac_File("ALM", data, size);
    // Both lists are bounded before their entries are turned into messages: 32 for GPS, 24 for
    // GLONASS.
    fuzz_support::Check(file.gps.size() <= 32 && file.glonass.size() <= 24,
                        "more almanacs than slots");
    for (const nav_messages::Sal& m : file.gps)
        fuzz_support::Sink().Take(nav_messages::Sal_Message(m).size());
    for (const nav_messages::Sag& m : file.glonass)
        fuzz_support::Sink().Take(nav_messages::Sag_Message(m).size());
    return 0;
}

}  // namespace fuzz_targets
