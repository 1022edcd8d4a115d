// Writes the seed corpora of the fuzz targets: short receiver streams of
// every message kind built with the message encoders, pieces of the bundled
// samples and of recorded captures given on the command line, sensor
// sentences of every form, WAAS records of every type and sequences of
// command operations.
//
//   fuzz-seeds OUT_DIR [CAPTURE_OR_SAMPLE_FILE...]
//   fuzz-seeds build-fuzz/corpus tests/data/captures/ac12_binary.log examples/*.bin
//
// Each target gets OUT_DIR/<target>/seed-<n>.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "encoder/ashtech_messages.h"
#include "encoder/nav_messages.h"
#include "encoder/wire.h"

namespace {

using wire::Bytes;
namespace fs = std::filesystem;

constexpr size_t PIECE = 4096;  // bytes of a recorded file per seed

class Corpus {
  public:
    Corpus(fs::path dir, std::string target) : dir_(std::move(dir) / target) {
        fs::create_directories(dir_);
    }
    void Add(const Bytes& bytes) {
        std::ofstream out(dir_ / ("seed-" + std::to_string(count_++)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    int Count() const { return count_; }

  private:
    fs::path dir_;
    int count_ = 0;
};

Bytes With_Options(unsigned char options, const Bytes& stream) {
    Bytes b{options};
    wire::Append(b, stream);
    return b;
}

// A Z-12 session: identification, receiver time, navigation data, two epochs.
Bytes Z12_Session() {
    using namespace ashtech_messages;
    Bytes s = Join({Rid("ZM,30,4PRT,C50,1C00"), Prt("A,5"), Pbn({.time_ms = 66944000})});
    wire::Append(s, nav_messages::Snv_Message(nav_messages::Snv{}));
    wire::Append(s, nav_messages::Ion_Message(nav_messages::Ion{}));
    wire::Append(s, nav_messages::Sal_Message(nav_messages::Sal{}));
    for (int k = 1; k <= 2; ++k) {
        Observation a, b;
        a.seq = b.seq = static_cast<uint16_t>((66944 + k) % 1800 * 20);
        a.left = 1;
        a.svprn = 5;
        b.svprn = 17;
        b.channel = 2;
        wire::Append(s, Mpc(a));
        wire::Append(s, Mpc(b));
        wire::Append(s, Pbn({.time_ms = (66944 + k) * 1000}));
    }
    return s;
}

// A GG24 session: GPS and GLONASS observations, GLONASS navigation data.
Bytes GG24_Session() {
    using namespace ashtech_messages;
    Bytes s = Join({Rid("G2,GJ02"), Pbn({.time_ms = 66944000})});
    wire::Append(s, nav_messages::Snv_Message(nav_messages::Snv{}));
    wire::Append(s, nav_messages::Ion_Message(nav_messages::Ion{}));
    wire::Append(s, nav_messages::Sng_Message(nav_messages::Sng{}));
    wire::Append(s, nav_messages::Sag_Message(nav_messages::Sag{}));
    wire::Append(s, nav_messages::Empty_Sag_Body(4, 2));
    Observation gps, glonass;
    gps.seq = static_cast<uint16_t>(66945 % 1800 * 20);
    gps.left = 1;
    gps.svprn = 9;
    glonass.seq = static_cast<uint16_t>((66945 + 1800 - 14) % 1800 * 20);
    glonass.svprn = 40;
    glonass.channel = 2;
    glonass.signals[0].range += 14;
    wire::Append(s, Mca(gps));
    wire::Append(s, Mca(glonass));
    wire::Append(s, Pbn({.time_ms = 66945000}));
    return s;
}

// Replies and noise the framer must skip or report.
Bytes Replies() {
    using namespace ashtech_messages;
    Observation bad;
    bad.svprn = 70;
    return Join({Ack(), Nak(), Sat("05,01"), Banner("  0114"), Nmea("GPGGA,123519,4807.038,N"),
                 Rid("UZ,12,AB,0A12,123456789"), Rid("18,ZZ,1A00"), Rid("SC,1C00"),
                 Mpc(bad, Checksum::Bad), Pbn({}, Checksum::Bad), wire::From_Text("$PASHR,XYZ,")});
}

std::vector<Bytes> Pieces_Of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Bytes> pieces;
    // At most 16 pieces, spread over the file.
    const size_t step = std::max(PIECE, all.size() / 16);
    for (size_t at = 0; at < all.size(); at += step)
        pieces.emplace_back(all.begin() + static_cast<long>(at),
                            all.begin() + static_cast<long>(std::min(all.size(), at + PIECE)));
    if (!in && all.empty()) std::fprintf(stderr, "fuzz-seeds: cannot read %s\n", path.c_str());
    return pieces;
}

void Decoder_Seeds(const fs::path& out, const std::vector<std::string>& files) {
    const Bytes streams[] = {Z12_Session(), GG24_Session(), Replies()};
    // Whole pieces, receiver control, byte by byte, recording with a week reference.
    const unsigned char options[] = {0x03, 0x07, 0x00, 0x3B};
    for (const char* target : {"decoder_z12", "decoder_sca12", "decoder_gg24", "decoder_z18"}) {
        Corpus c(out, target);
        for (const Bytes& s : streams)
            for (unsigned char o : options) c.Add(With_Options(o, s));
        for (const std::string& f : files)
            for (const Bytes& piece : Pieces_Of(f)) c.Add(With_Options(0x07, piece));
    }
}

void Met_Seeds(const fs::path& out) {
    Corpus c(out, "met_sentence");
    const char* texts[] = {
        "345600.5|$PASHS,XDR,P,1.0132,B,S1,C,21.5,C,S2,H,48.0|second",
        "10|$PASHS,XDR,A,1.5,D,N,A,-0.25|xx",
        "10|$P1.25R-2.5|xx",
        "10|$YXXDR,A,0.5,D,N,A,0.75|xx",
        "10|$0.125,-0.5|xx",
        "1e308|ab|cd",
        "||",
        "12|a|b",
    };
    for (const char* t : texts) {
        Bytes b{0x05, 0xB4};  // week 1460
        wire::Text(b, t);
        c.Add(b);
    }
}

// A WAAS record as the adaptor takes it: length, time, week, satellite, type.
Bytes Waas_Record(int type, int length, unsigned fill) {
    Bytes content(64, static_cast<unsigned char>(fill));
    const uint32_t seconds = 345600;
    content[0] = seconds >> 24 & 0xFF;
    content[1] = seconds >> 16 & 0xFF;
    content[2] = seconds >> 8 & 0xFF;
    content[3] = seconds & 0xFF;
    content[4] = 1460 >> 8;
    content[5] = 1460 & 0xFF;
    content[6] = 122;
    content[7] = static_cast<unsigned char>(type << 2);
    Bytes b{static_cast<unsigned char>(length)};
    wire::Append(b, content);
    return b;
}

void Waas_Seeds(const fs::path& out) {
    Corpus c(out, "waas");
    for (int type : {1, 2, 3, 4, 5, 6, 7, 24, 25, 0, 63}) {
        Bytes b = Waas_Record(1, 35, 0xFF);  // a full mask first
        wire::Append(b, Waas_Record(type, 35, 0x5A));
        c.Add(b);
    }
    c.Add(Waas_Record(2, 0xF0, 0x11));  // a negative length
    c.Add(Waas_Record(2, 100, 0x11));   // longer than a record holds
}

void Command_Seeds(const fs::path& out) {
    Corpus c(out, "commands");
    // receiver, speed, then operations (see command_target.h).
    c.Add({0, 2, 15, 1, 1, 5, 0, 0, 0, 0, 0, 10, 0, 0, 0, 1, 1});
    c.Add({1,    2,    15, 2, 2, 7, 0, 5, 0x41, 0x50, 0, 0, 0, 0, 0, 0,
           0xC1, 0x20, 0,  0, 0, 0, 0, 0, 0x41, 0x55, 0, 0, 0, 0, 0, 0});
    c.Add({3,    3,   15,  1,   0,   3,   1,   11,  12,  'a', '$', 'b',
           '\\', 'x', '4', '1', '#', '~', '&', 'c', 'd', 19,  40,  4});
    c.Add({4,   1,    15,   4,   4,    0,   10, 11, 'm', 's', 'g',  ' ',  '1', '6',
           't', 'e',  'x',  't', 'x',  'y', 10, 6,  0,   0,   0x03, 0xFF, 6,   0,
           1,   0x86, 0xA0, 8,   0x01, 3,   0,  0,  0,   90,  9,    0,    40,  1});
    c.Add({2, 0, 13, 14, 16, 17, 18, 4, 19, 255, 4});
}

void Program_Seeds(const fs::path& out) {
    Corpus c(out, "program_options");
    // kind, then a text (length byte and characters), see program_target.h.
    auto text = [](unsigned char kind, const std::string& s) {
        Bytes b{kind, static_cast<unsigned char>(s.size())};
        b.insert(b.end(), s.begin(), s.end());
        return b;
    };
    c.Add(ashtech_messages::Join({text(0, "2024-02-29"), text(0, "9999"),
                                  text(1, "2007-12-26T02:27:31.5Z"), text(1, "1459:268051")}));
    c.Add(ashtech_messages::Join({text(2, "/dev/ttyUSB0:115200"), text(3, "obs,pos,eph"),
                                  text(4, "G05,r3,S22"), text(5, "nd2204")}));
    Bytes records{6, 0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A, 8};
    records.insert(records.end(), 120, 0x41);
    records.push_back(4);
    for (char ch : std::string("a\"\x7f")) records.push_back(static_cast<unsigned char>(ch));
    c.Add(records);
    c.Add(ashtech_messages::Join({text(12, "Unknown message tag '\x1b[2J\xff'")}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [CAPTURE_OR_SAMPLE_FILE...]\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    const std::vector<std::string> files(argv + 2, argv + argc);
    Decoder_Seeds(out, files);
    Met_Seeds(out);
    Waas_Seeds(out);
    Command_Seeds(out);
    Program_Seeds(out);
    return 0;
}
