// Writes the seed corpora of the fuzz targets: short receiver streams of
// every message kind built with the message encoders, pieces of the bundled
// samples and of recorded captures given on the command line, sensor
// sentences of every form, WAAS records of every type and sequences of
// command operations; for the raw-file targets, whole E, almanac and site
// information records with valid fields (from the recorded files among the
// regression inputs), then changed field by field.
//
//   fuzz-seeds OUT_DIR [CAPTURE_OR_SAMPLE_FILE...]
//   fuzz-seeds build-fuzz/corpus tests/data/captures/ac12_binary.log examples/*.bin
//
// Each target gets OUT_DIR/<target>/seed-<n>.
#include <algorithm>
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

Bytes Read_All(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The whole records of the recorded files in regressions/<target> (deep-*).
std::vector<Bytes> Recorded_Records(const std::string& target, size_t record) {
    std::vector<Bytes> records;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(FUZZ_REGRESSIONS) / target, ec)) {
        if (e.path().filename().string().rfind("deep-", 0) != 0) continue;
        const Bytes all = Read_All(e.path());
        for (size_t at = 0; at + record <= all.size(); at += record)
            records.emplace_back(all.begin() + static_cast<long>(at),
                                 all.begin() + static_cast<long>(at + record));
    }
    return records;
}

Bytes Concatenated(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& p : parts) wire::Append(all, p);
    return all;
}

// A file a byte short and a byte long.
void Add_A_Byte_Off(Corpus& c, const Bytes& file) {
    if (file.empty()) return;
    c.Add(Bytes(file.begin(), file.end() - 1));
    Bytes longer = file;
    longer.push_back(0x55);
    c.Add(longer);
}

// One slot of size bytes at offset at kept, the rest of the file emptied.
Bytes Only_Slot(const Bytes& file, size_t at, size_t size) {
    Bytes one(file.size(), 0);
    std::copy_n(file.begin() + static_cast<long>(at), size, one.begin() + static_cast<long>(at));
    return one;
}

// E files made of whole recorded ephemeris records (129 bytes: the satellite
// or slot number, then the fields), each alone, all together, with the
// number byte moved through the GPS and GLONASS ranges and their edges, one
// record doubled, and cut a byte short or long.
void E_File_Seeds(const fs::path& out) {
    Corpus c(out, "rawfiles_e");
    const std::vector<Bytes> records = Recorded_Records("rawfiles_e", 129);
    if (records.empty()) return;
    for (const Bytes& r : records) c.Add(r);
    const Bytes all = Concatenated(records);
    c.Add(all);
    for (unsigned char number : {0, 1, 32, 33, 37, 38, 56, 57, 64, 255}) {
        Bytes moved = records.front();
        moved[0] = number;
        c.Add(moved);
        Bytes last = records.back();
        last[0] = number;
        c.Add(last);
    }
    c.Add(Concatenated({records.front(), records.front()}));
    Add_A_Byte_Off(c, all);
}

// Almanac files: the recorded GPS (32 slots of 70 bytes) and GPS+GLONASS
// (and 24 of 40) files, each slot of them alone among empty ones, every
// slot but one emptied, the GLONASS part alone, and sizes a byte off.
void Almanac_Seeds(const fs::path& out) {
    Corpus c(out, "rawfiles_alm");
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(FUZZ_REGRESSIONS) / "rawfiles_alm", ec)) {
        const Bytes file = Read_All(e.path());
        const bool glonass = file.size() >= 32 * 70 + 24 * 40;
        if (file.size() < 32 * 70) continue;
        for (size_t slot = 0; slot < 32; slot += 5) c.Add(Only_Slot(file, slot * 70, 70));
        if (glonass) {
            for (size_t slot = 0; slot < 24; slot += 5)
                c.Add(Only_Slot(file, 32 * 70 + slot * 40, 40));
            Bytes only_glonass = file;
            std::fill_n(only_glonass.begin(), 32 * 70, 0);
            c.Add(only_glonass);
        }
        Add_A_Byte_Off(c, file);
    }
}

// Site information files: the maker's form with its fields varied (site,
// week, session, heights, receiver line), its line ends, sections missing or
// cut, and a file holding two blocks.
void Site_Seeds(const fs::path& out) {
    Corpus c(out, "rawfiles_s");
    auto site = [](const std::string& name, const std::string& week, const std::string& before,
                   const std::string& after, const std::string& receiver) {
        return "************ SITE INFORMATION *********************************\r\n"
               "NAME  WORDS   WEEK   TIME    SES RCR ANT MMDD OPR CODE             TYPE\r\n" +
               name + "  211036  " + week +
               "   386319    A  ___ ___ ____ ___ _____________  GEODETIC\r\n\r\n"
               "          HI   T-DRY T-WET  HUMIDITY  PRESSURE\r\n"
               "BEFORE  " +
               before + "    0     0      0        0.0\r\nAFTER   " + after +
               "    0     0      0        0.0\r\n\r\nRECEIVER " + receiver +
               "\r\n***************************************************************\r\n";
    };
    const std::string z12 = "Type:   Z-XII3 Nav: 1C00  Channel: 1C00  Options: C23";
    const std::string texts[] = {
        site("SIT1", "435", "1.2600", "1.2620", z12),
        site("0810", "1459", "0.0000", "9.9990",
             "Type:   GG24 Nav: GG24C  Channel: 1B00  Options: X"),
        site("____", "0", "-1.000", "1e308", z12),
        site("MUC1", "65535", "nan", "inf", "Type:   Nav:  Channel:  Options:"),
        site("A", "74O", "1,260", " ", z12),
        site("SIT1", "435", "1.2600", "1.2620", "Type:   Z-XII3"),
    };
    for (const std::string& t : texts) {
        c.Add(wire::From_Text(t));
        std::string lf;  // line feeds alone
        for (char ch : t)
            if (ch != '\r') lf += ch;
        c.Add(wire::From_Text(lf));
        c.Add(wire::From_Text(t.substr(0, t.size() / 2)));  // cut short
    }
    std::string no_heights = texts[0];
    no_heights.erase(no_heights.find("          HI"),
                     no_heights.find("RECEIVER") - no_heights.find("          HI"));
    c.Add(wire::From_Text(no_heights));
    c.Add(wire::From_Text(texts[0] + texts[1]));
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
    E_File_Seeds(out);
    Almanac_Seeds(out);
    Site_Seeds(out);
    return 0;
}
