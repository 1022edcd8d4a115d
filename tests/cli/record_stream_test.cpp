// The record stream writes the records and reports handed to it in the order
// they came, with one formatting thread or several, and counts them.
#include "record_stream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "support/temp_dir.h"

namespace {

// Epochs of 0 to 12 satellites (an empty one among them), each followed by
// its position.
Obs_Epoch Epoch(int i) {
    // The result depends on i alone. The tests build the same epoch twice, once for the expected
    // text and once for the stream, and compare the bytes.
    Obs_Epoch e;
    e.week = 2100;
    e.sec = 200000 + i * 0.5;
    const int types[] = {0, 1, 2};
    e.Set_Types(3, types);
    e.sat_count = i % 13;
    for (int s = 0; s < e.sat_count; ++s) {
        Obs_Epoch::Satellite& sat = e.sats[s];
        // Numbers wrap within 1 to 32 and never repeat inside an epoch, as it has at most 12
        // satellites. Epoch 30 has four: 31, 32, 1 and 2.
        sat.number = 1 + (i + s) % 32;
        sat.elevation = 10 + s;
        for (int k = 0; k < 3; ++k)
            sat.signals[k] = {static_cast<std::uint8_t>(k), 40.5f, 2.1e7 + i + s * 0.25,
                              1.1e8 + k * 0.125, -1234.5};
    }
    return e;
}

Position_Fix Fix(int i) {
    Position_Fix fix;
    // Same week and second as Epoch(i), so each position belongs to the epoch before it.
    fix.week = 2100;
    fix.sec = 200000 + i * 0.5;
    fix.xyz[0] = 4100000.5 + i;
    return fix;
}

Report Numbered_Report(int i) {
    Report r;
    r.number = 300 + i;
    r.text = "report " + std::to_string(i);
    return r;
}

// What a record stream of threads writes to a file when feed hands it its
// records; the summary counts them.
template <typename Feed>
std::string Written(unsigned threads, bool each_record, Run_Summary& summary, Feed&& feed) {
    const Block_Output formatter(Output_Format::Json_Lines);
    test_support::Temp_Dir dir;
    const std::string path = dir.File("out.jsonl");
    Output_Stream output;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_TRUE(output.Open(path, error)) << error;
    {
        // The stream lives in its own block: its destructor must write what is still pending
        // before the output is finished and the file is read back. No feed has to end with Flush.
        Record_Stream stream(formatter, output, summary, threads, each_record);
        feed(stream);
    }
    output.Finish(true);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr int EPOCHS = 400;

TEST(Record_Stream, AnyNumberOfThreadsWritesTheLinesInTheOrderHandedOver) {
    const Block_Output formatter(Output_Format::Json_Lines);
    std::string expected;
    // The expected text comes from calling the formatter directly, one record after another, with
    // no threads involved. Reports fall at 0, 37, and so on up to 370, eleven in all.
    for (int i = 0; i < EPOCHS; ++i) {
        formatter.Append_Observation(Epoch(i), expected);
        formatter.Append_Position(Fix(i), expected);
        if (i % 37 == 0) formatter.Append_Report(Numbered_Report(i), expected);
    }
    const struct {
        unsigned threads;
        bool each_record;
    } cases[] = {{1, false}, {2, false}, {4, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, each record " << c.each_record);
        Run_Summary summary;
        EXPECT_EQ(Written(c.threads, c.each_record, summary,
                          [](Record_Stream& stream) {
                              for (int i = 0; i < EPOCHS; ++i) {
                                  stream.Observation_Epoch(Epoch(i));
                                  stream.Position(Fix(i));
                                  if (i % 37 == 0) stream.Add_Report(Numbered_Report(i));
                                  // A chunk handed over half full.
                                  if (i == EPOCHS / 2) stream.Flush();
                              }
                          }),
                  expected);
        // Epochs without satellites count as well: 31 of the 400 have none, those where i is a
        // multiple of 13.
        EXPECT_EQ(summary.Epochs(), static_cast<unsigned long>(EPOCHS));
        EXPECT_EQ(summary.Blocks("pos"), static_cast<unsigned long>(EPOCHS));
    }
}

// Where a report lands among the records depends on timing, so the test fixes only two things: no
// report is lost, and the observation lines keep their order and their bytes.
TEST(Record_Stream, ReportsFromAnotherThreadGoAmongTheRecordsWithoutDisturbingThem) {
    const Block_Output formatter(Output_Format::Json_Lines);
    std::string records;
    for (int i = 0; i < EPOCHS; ++i) formatter.Append_Observation(Epoch(i), records);
    constexpr int REPORTS = 200;
    Run_Summary summary;
    std::istringstream lines(Written(4, false, summary, [](Record_Stream& stream) {
        // The thread uses stream by reference, so it must be joined before this function returns,
        // because Written destroys the stream right afterwards.
        std::thread reporter([&] {
            for (int i = 0; i < REPORTS; ++i) stream.Add_Report(Numbered_Report(i));
        });
        for (int i = 0; i < EPOCHS; ++i) stream.Observation_Epoch(Epoch(i));
        reporter.join();
    }));
    std::string line, kept;
    int reports = 0;
    while (std::getline(lines, line)) {
        // rfind with position 0 matches only at the start of the line, which makes it a prefix
        // test.
        if (line.rfind("{\"type\":\"report\"", 0) == 0)
            ++reports;
        else
            kept += line + "\n";
    }
    EXPECT_EQ(reports, REPORTS);
    EXPECT_EQ(kept, records);
}

}  // namespace
