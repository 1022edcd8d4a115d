/*
 * Follows a report from its numbered message to the sink that receives it. A CST turns its
 * arguments into strings and fills them into the catalogue text; Errors().Set gives the source
 * position, and Print_Out joins it with status, code and message into one Report. The report goes
 * to the global sink unless the object has been given a handler with a sink of its own. The tests
 * compare the finished texts, the recorded fields, the choice of sink and the counts when several
 * threads publish at once.
 */
#include "platform/kernel/reports.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/object.h"
#include "support/report_capture.h"

namespace {

TEST(Cst, FillsTheCatalogueTextWithItsArguments) {
    struct Case {
        CST cst;
        std::string text;
    };
    // An unsigned char must print as a number, 0x41 as 65 and not as the letter A, while the plain
    // char 'X' further down stays a character.
    const unsigned char computed = 0x41, received = 0x40;
    const Case cases[] = {
        {CST(5001, "a.bin", std::string("No such file")), "Cannot open input a.bin: No such file"},
        {CST(203, "MPC,", computed, received, 1),
         "Checksum error in MPC,: computed 65, received 64, difference 1"},
        {CST(226, 9600, 4800L), "Port speed 4800 differs from the wanted speed 9600"},  // {2} first
        {CST(273, 13, 14u), "Leap seconds changed from 13 to 14"},
        {CST(293, "angle", 1.5, 'X'), "Bad angle 1.5 in X"},
        {CST(237), "Almanac requested"},
        {CST(201), "Unknown message tag ''"},     // a missing argument stays empty
        {CST(9999, 1, "x"), "message 9999 1 x"},  // not in the catalogue
        {CST(239, CST(513)), "No receiver time: receiver time not yet known"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.cst.Text(), c.text) << c.cst.Number();

    const CST c(203, "MPC,", computed, received, -1);
    EXPECT_EQ(c.Number(), 203);
    // Arguments are kept as strings in the order given, so a sink can read them without parsing
    // the message.
    EXPECT_EQ(c.Args(), (std::vector<std::string>{"MPC,", "65", "64", "-1"}));
    EXPECT_EQ(CST::Plain("free text").Text(), "free text");
    EXPECT_EQ(CST::Plain("free text").Number(), 0);
    EXPECT_EQ(CST::To_Arg(0.1), "0.1");  // shortest exact form
    EXPECT_EQ(CST::To_Arg(true), "1");
    EXPECT_EQ(CST::To_Arg(static_cast<const char*>(nullptr)), "(null)");
}

TEST(Cst, EveryReportNumberInUseHasACatalogueText) {
    const int numbers[] = {161, 164, 166,  200,  201,  202,  203,  206,  207,  208,  209, 210, 211,
                           212, 213, 215,  216,  217,  218,  219,  220,  221,  222,  223, 224, 225,
                           226, 227, 228,  229,  230,  231,  232,  233,  234,  235,  236, 237, 239,
                           240, 241, 242,  243,  244,  245,  250,  251,  252,  253,  255, 256, 257,
                           258, 259, 260,  262,  264,  267,  268,  270,  271,  272,  273, 274, 276,
                           277, 278, 279,  283,  286,  289,  291,  293,  295,  296,  297, 298, 299,
                           512, 513, 1309, 1310, 1311, 1314, 1315, 5001, 5002, 5003, 5004};
    for (int n : numbers) {
        const char* text = Catalogue_Text(n);
        // ASSERT and not EXPECT, because the next line reads through the pointer and a missing
        // text must end the test first.
        ASSERT_NE(text, nullptr) << n;
        EXPECT_NE(text[0], '\0') << n;
    }
    EXPECT_EQ(Catalogue_Text(0), nullptr);
    // A gap between numbers in use answers null, just as 0 does, and not the text of a neighbour.
    EXPECT_EQ(Catalogue_Text(204), nullptr);
}

TEST(Reports, CollectingSinkRecordsEveryField) {
    // The capture has to exist before the first Print_Out, or the reports would go to whatever
    // sink was set before.
    test_support::Report_Capture reports;
    Object decoder("Ashtech");
    decoder.Errors().Set("DECODE\\ASHTECH", 1234).Print_Out(3, 43, CST(209, "MPC,", 7, 9, -2));
    decoder.Errors().Set("DECODE\\DECODER", 77).Print_Out(0, 0, "plain");

    const auto all = reports.All();
    ASSERT_EQ(all.size(), 2u);
    const Report& r = all[0];
    EXPECT_EQ(r.number, 209);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.code, 43);
    EXPECT_EQ(r.file, "DECODE\\ASHTECH");
    EXPECT_EQ(r.line, 1234);
    EXPECT_EQ(r.args, (std::vector<std::string>{"MPC,", "7", "9", "-2"}));
    EXPECT_EQ(r.text, "Checksum error in MPC,: computed 7, received 9, difference -2");
    EXPECT_EQ(all[1].number, 0);
    EXPECT_EQ(all[1].text, "plain");
    EXPECT_EQ(reports.Count(209), 1);
    EXPECT_TRUE(reports.Has(209));
    EXPECT_FALSE(reports.Has(203));
    reports.Clear();
    EXPECT_EQ(reports.Size(), 0u);
}

TEST(Reports, SinkErrorHandlerBypassesTheGlobalSink) {
    test_support::Report_Capture global;
    Collecting_Report_Sink own;
    Sink_Error_Handler handler(own);
    Object decoder("Ashtech");
    // The handler works on own, which is declared before it and so is destroyed after it.
    decoder.Set_Error_Handler(&handler);
    decoder.Errors().Set("NDV_2200", 5).Print_Out(2, 60, CST(296, "NDV"));
    EXPECT_EQ(own.Count(296), 1);
    EXPECT_EQ(global.Size(), 0u);
    // Null returns the decoder to the global sink, so the next report raises the global count
    // while own stays at 1.
    decoder.Set_Error_Handler(nullptr);
    decoder.Errors().Set("NDV_2200", 6).Print_Out(2, 60, CST(296, "NDV"));
    EXPECT_EQ(global.Count(296), 1);
    EXPECT_EQ(own.Count(296), 1);
}

TEST(Reports, DefaultSinkWritesOneLinePerReportToStderr) {
    Report r;
    r.status = 3;
    r.code = 9;
    r.file = "KERNEL\\SOURCE";
    r.line = 42;
    r.number = 5001;
    r.text = "Cannot open input x: gone";
    const std::string line = "[status 3 code 9] KERNEL\\SOURCE:42 #5001 Cannot open input x: gone";
    EXPECT_EQ(Stderr_Report_Sink::Format_Line(r), line);

    ::testing::internal::CaptureStderr();
    // Stderr is already being captured here, so the line ends up in the captured text. The sink
    // adds the newline that Format_Line leaves out.
    Set_Report_Sink(nullptr);  // the default
    Error_Handler::Default().Set("KERNEL\\SOURCE", 42).Print_Out(3, 9, CST(5001, "x", "gone"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), line + "\n");
}

TEST(Reports, PublishingFromManyThreadsLosesNothing) {
    test_support::Report_Capture reports;
    Collecting_Report_Sink own;
    Sink_Error_Handler handler(own);
    constexpr int THREADS = 4, EACH = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest is
        // shared by reference and stays alive until the joins below.
        threads.emplace_back([&, t] {
            Object reporter("Reporter");
            for (int i = 0; i < EACH; ++i) {
                reporter.Errors().Set("T", t).Print_Out(1, i, CST(222, i, 9600, t));
                handler.Set("T", t).Print_Out(1, i, CST(222, i, 9600, t));
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(reports.Count(222), THREADS * EACH);
    EXPECT_EQ(own.Count(222), THREADS * EACH);
    // Line and third argument are both t, so a report that mixed the position of one thread with
    // the message of another would differ here.
    for (const auto& r : reports.All()) EXPECT_EQ(r.args[2], std::to_string(r.line));
}

}  // namespace
