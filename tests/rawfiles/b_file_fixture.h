// B files written record by record for tests, in the stored layout the
// recorder writes (the packed records of the decoder, little-endian host).
//
//   B_File_Fixture b("Z-XII3", "1C00", "4PRT", 1459, 3);
//   b.Epoch(Position("ROV1", 30.0), {Satellite(5, 1)});
//   dir.Write("BROV1A07.360", b.Bytes());
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "decode/ashtech/raw_records.h"

namespace rawfiles_test {

// Copies exactly four characters of the site, so a shorter name would be read past its end.
inline PBN_RECORD Position(const char* site, double tow) {
    PBN_RECORD p{};
    std::memcpy(p.site, site, 4);
    p.tow = tow;
    p.x = 4177179.5;
    p.y = 855021.25;
    p.z = 4728322.75;
    p.vx = 0.125f;
    p.vy = -0.25f;
    p.vz = 0.5f;
    p.clock_offset = 12.5;
    p.clock_drift = -0.75;
    p.pdop = 180;
    return p;
}

// A satellite with good C/A, L1 and L2 blocks; smoothing in centimetres.
inline RAWDATA Satellite(int svprn, int channel, int smoothing_cm = -123) {
    RAWDATA r{};
    r.svprn = static_cast<uint8_t>(svprn);
    r.elevation = 40;
    r.azimuth = 60;
    r.channel = static_cast<uint8_t>(channel);
    for (int k = 0; k < 3; ++k) {
        CHAN_OBS& o = r.obs[k];
        // The range differs by satellite and by block, so a mix-up shows: satellite 5 has 0.071235
        // in its first block and 0.071235001 in the second. The phase alone does not tell them
        // apart, since satellite 5 in block 1 equals satellite 6 in block 0.
        o.raw_range = 0.0712345 + 1e-7 * svprn + 1e-9 * k;
        o.smoothing = static_cast<float>(smoothing_cm * 0.01);
        o.smooth_count = 17;
        o.polarity_known = 5;
        o.good_bad = 22;
        o.ireg = 40;
        o.doppler = -23456 + svprn;
        o.phase = 1234567.25 + svprn + k;
    }
    return r;
}

// A GPS ephemeris record of an E file (129 bytes): satellite, then the SNV
// fields little-endian; a plausible orbit with the given week and toe.
inline std::vector<unsigned char> Gps_E_Record(int prn, int16_t week, int32_t toe) {
    std::vector<unsigned char> r(129, 0);
    r[0] = static_cast<unsigned char>(prn);
    unsigned char* f = r.data() + 1;
    const double e = 0.01, roota = 5153.6;
    std::memcpy(f + 0, &week, 2);
    std::memcpy(f + 2, &toe, 4);
    std::memcpy(f + 46, &e, 8);
    std::memcpy(f + 54, &roota, 8);
    std::memcpy(f + 62, &toe, 4);
    return r;
}

// The text of an S file with its site, WEEK and TIME.
inline std::string Site_Text(const char* site, int week, double time) {
    return "************ SITE INFORMATION *********************************\r\n"
           "NAME  WORDS   WEEK   TIME    SES RCR ANT MMDD OPR CODE             TYPE\r\n" +
           std::string(site) + "  211036  " + std::to_string(week) + "   " +
           std::to_string(static_cast<long>(time)) +
           "    A  ___ ___ ____ ___ _____________  GEODETIC\r\n"
           "***************************************************************\r\n";
}

// Builds the file in memory: the constructor lays down the header, then each Epoch call appends
// one position and its satellites in call order.
class B_File_Fixture {
  public:
    B_File_Fixture(const char* model, const char* board, const char* firmware, uint32_t week,
                   int blocks)
        : blocks_(blocks) {
        // The zero fill pads the names copied below and leaves the fields not set here at zero.
        // The names are copied by their own length, so they must fit their fields.
        bytes_.assign(B_Header_Layout::SIZE, 0);
        std::memcpy(bytes_.data(), "Version:", 8);
        bytes_[B_Header_Layout::HEADER_BYTE] = 3;
        std::memcpy(bytes_.data() + B_Header_Layout::MODEL, model, std::strlen(model));
        std::memcpy(bytes_.data() + B_Header_Layout::BOARD, board, std::strlen(board));
        std::memcpy(bytes_.data() + B_Header_Layout::FIRMWARE, firmware, std::strlen(firmware));
        bytes_[B_Header_Layout::FIELD_16] = static_cast<unsigned char>(blocks == 3 ? 3 : 1);
        // Lowest byte first: week 1459 is 0x5B3 and is stored as B3 05 00 00.
        for (int i = 0; i < 4; ++i)
            bytes_[B_Header_Layout::WEEK + i] = static_cast<unsigned char>(week >> (8 * i));
        bytes_[B_Header_Layout::BLOCKS] = static_cast<unsigned char>(blocks);
    }

    // The position is taken by value because its satellite count is overwritten from the list, so
    // the two agree up to 255 records.
    void Epoch(PBN_RECORD p, const std::vector<RAWDATA>& records) {
        p.raw_count = static_cast<uint8_t>(records.size());
        Append(&p, sizeof p);
        for (const RAWDATA& r : records) {
            if (blocks_ == 3) {
                Append(&r, sizeof r);
            } else {
                // A single-block file keeps the fields before the observations and the first block
                // only.
                Append(&r, offsetof(RAWDATA, obs));
                Append(&r.obs[0], sizeof(CHAN_OBS));
            }
        }
    }

    const std::vector<unsigned char>& Bytes() const { return bytes_; }

  private:
    void Append(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }

    std::vector<unsigned char> bytes_;
    int blocks_;
};

}  // namespace rawfiles_test
