// A fileset's stream made as it is read gives the bytes and reports of the
// stream rebuilt from the whole files in memory, for B files longer than the
// reading window and for files cut short or broken anywhere in it.
#include <gtest/gtest.h>

#include "rawfiles/b_file_fixture.h"
#include "rawfiles/rawfiles_support.h"
#include "rawfiles/stream_rebuilder.h"
#include "support/report_capture.h"
#include "support/temp_dir.h"

namespace {

using rawfiles_test::B_File_Fixture;
using rawfiles_test::Position;
using rawfiles_test::Satellite;

constexpr uint32_t WEEK = 1459;

// 600 epochs of 12 satellites: about 710 KB, several reading windows.
std::vector<unsigned char> Long_B_File() {
    B_File_Fixture b("Z-XII3", "1C00", "4PRT", WEEK, 3);
    std::vector<RAWDATA> sky;
    for (int sv = 1; sv <= 12; ++sv) sky.push_back(Satellite(sv, sv));
    for (int k = 0; k < 600; ++k) b.Epoch(Position("LONG", 3600.0 + k), sky);
    return b.Bytes();
}

struct Read_Back {
    std::vector<unsigned char> stream;
    std::vector<std::string> reports;  // number and arguments, in order
    size_t epochs = 0;
    bool cut_short = false;
};

std::vector<std::string> Lines_Of(const test_support::Report_Capture& capture) {
    std::vector<std::string> lines;
    for (const Report& r : capture.All()) {
        std::string line = std::to_string(r.number);
        for (const std::string& a : r.args) line += " " + a;
        lines.push_back(line);
    }
    return lines;
}

Read_Back In_Memory(const std::string& path, const std::vector<unsigned char>& b) {
    test_support::Report_Capture capture;
    const rawfiles::Rebuilt_Fileset r = rawfiles::Rebuild_Stream(path, b, {}, {}, WEEK);
    return {r.stream, Lines_Of(capture), r.epochs, r.cut_short};
}

Read_Back As_Read(const std::string& path) {
    test_support::Report_Capture capture;
    rawfiles::Fileset_Stream stream(rawfiles::Fileset_Of(path), {WEEK});
    Read_Back back;
    unsigned char chunk[4000];  // smaller than the window, larger than an epoch
    for (size_t n; (n = stream.Read(chunk, sizeof chunk)) > 0;)
        back.stream.insert(back.stream.end(), chunk, chunk + n);
    EXPECT_EQ(stream.Read(chunk, sizeof chunk), 0u) << "the end stays the end";
    EXPECT_EQ(stream.Fraction_Read(), 1.0);
    back.epochs = stream.Info().epochs;
    back.cut_short = stream.Info().cut_short;
    for (const std::string& line : Lines_Of(capture))
        if (line.rfind("5940 ", 0) != 0 && line.rfind("5941 ", 0) != 0)  // week used, no S file
            back.reports.push_back(line);
    return back;
}

TEST(Fileset_Stream, GivesTheStreamOfTheWholeFilesInMemory) {
    const std::vector<unsigned char> whole = Long_B_File();
    const size_t window = 1 << 18;
    std::vector<unsigned char> broken = whole;
    // No position where the 400th epoch begins: 90 + 399 epochs of 1231 bytes.
    std::memset(broken.data() + 90 + 399 * (sizeof(PBN_RECORD) + 12 * sizeof(RAWDATA)), 0xFF,
                sizeof(PBN_RECORD));
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        int report;  // the one report of the reading, 0 for none
    } cases[] = {
        {"whole", whole, 0},
        {"cut inside the first window's last epoch",
         std::vector<unsigned char>(whole.begin(), whole.begin() + window + 7), 5902},
        {"cut inside a position record",
         std::vector<unsigned char>(whole.begin(), whole.end() - 1200), 5902},
        {"cut after the header", std::vector<unsigned char>(whole.begin(), whole.begin() + 100),
         5902},
        {"no position where one belongs", broken, 5903},
        {"no B header", std::vector<unsigned char>(whole.begin() + 5, whole.end()), 5900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Temp_Dir dir;
        const std::string path = dir.Write("BLONGA07.357", c.bytes);
        const Read_Back memory = In_Memory(path, c.bytes);
        const Read_Back read = As_Read(path);
        EXPECT_EQ(read.stream == memory.stream, true)
            << read.stream.size() << " bytes against " << memory.stream.size();
        EXPECT_EQ(read.reports, memory.reports);
        ASSERT_EQ(memory.reports.size(), c.report ? 1u : 0u);
        if (c.report) {
            EXPECT_EQ(memory.reports[0].substr(0, 4), std::to_string(c.report));
        }
        EXPECT_EQ(read.epochs, memory.epochs);
        EXPECT_EQ(read.cut_short, memory.cut_short);
    }
    EXPECT_EQ(In_Memory("B", whole).epochs, 600u);
}

}  // namespace
