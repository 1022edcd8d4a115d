// The type check with a port that answers the identification query by
// setting the identification code, as the stream reader does on a reply.
#include <gtest/gtest.h>

#include <memory>

#include "control/decoder_access.h"
#include "decode/ashtech/models.h"
#include "decode/ashtech/nordivane.h"
#include "platform/clock.h"
#include "support/recording_port.h"
#include "support/report_capture.h"

namespace {

using control_test::Ashtech_Access;

// Sets the decoder's identification code once `after` queries have gone out.
class Rid_Port : public test_support::Recording_Port {
  public:
    // A null code makes a receiver that doesn't answer, and speed 0 a port without a line speed.
    // The code is kept as a pointer and needs at least two characters.
    Rid_Port(Ashtech& decoder, const char* code, int after = 1, unsigned long speed = 9600)
        : Recording_Port(speed), decoder_(decoder), code_(code), after_(after) {}
    bool Send(Byte_Server& source, CL_Mesg code) override {
        // The query is recorded first so that it counts itself: with `after` at 3 the code is set
        // during the third send, before that send returns to the type check.
        bool ok = Recording_Port::Send(source, code);
        if (code == CL_DATA_READY && code_ && Queries() >= after_)
            decoder_.rid_type = Ashtech::Rid_Code({code_[0], code_[1], '\0'});
        return ok;
    }
    // Counts complete query lines in the whole recorded text, so other lines the decoder sends
    // don't disturb the number.
    int Queries() const {
        std::string text = Text();
        int n = 0;
        for (size_t at = text.find("$PASHQ,RID\r\n"); at != std::string::npos;
             at = text.find("$PASHQ,RID\r\n", at + 1))
            ++n;
        return n;
    }

  private:
    Ashtech& decoder_;
    const char* code_;
    int after_;
};

// Takes the port from the decoder when the test ends, also after a failed
// assertion (the port goes before the decoder, whose destructor still writes).
struct Unplug_On_Exit {
    Ashtech& decoder;
    ~Unplug_On_Exit() { decoder.Disconnect(); }
};

// A name not listed falls through to the Nordivane decoder, so a mistyped model gives that one
// instead of an error. The table below uses "NDV" for it.
std::unique_ptr<Ashtech> Make(const std::string& model) {
    if (model == "Z12") return std::unique_ptr<Ashtech>(Ashtech_Z12::Construct(false));
    if (model == "GG24") return std::unique_ptr<Ashtech>(Ashtech_GG24::Construct(false));
    if (model == "Z18") return std::unique_ptr<Ashtech>(Ashtech_Z18::Construct(false));
    return std::unique_ptr<Ashtech>(Nordivane_2200::Construct(false));
}

struct Type_Check : ::testing::Test {
    test_support::Report_Capture reports;
    platform::Fake_Clock clock;
    platform::Scoped_Clock use{clock};
    Byte_Server source;  // nothing to feed: the port answers
    // Keeps the type check's own messages, in order, and leaves out reports from other sources.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Report& r : reports.All())
            if (r.file == "DECODE\\ASH_TYPE") texts.push_back(r.text);
        return texts;
    }
};

TEST_F(Type_Check, CorrectsTheReceiverNumberByTheIdentification) {
    // Two classes serve two numbers each: Z12 for 30 and 31, Nordivane for 40 and 41. There "ZM"
    // selects the lower and "UZ" the higher, so a Z12 object set to DN_ZFX that reads "ZM" goes
    // back to 30. A code that doesn't fit the class, such as "18" on a Z12, changes nothing. The
    // GG24 reports no change even for "G2".
    struct Case {
        const char* model;
        Decoder_Number present;
        const char* code;
        int result;
        const char* report;
        const char* name;
    } cases[] = {
        {"Z12", DN_Z12, "ZM", 30, "Receiver is Ashtech Z12 ", "Ashtech Z12"},
        {"Z12", DN_Z12, "UZ", 31, "Change Ashtech Z12 -> Z-FX", "Ashtech Z-FX"},
        {"Z12", DN_ZFX, "ZM", 30, "Change Ashtech Z-FX -> Z12", "Ashtech Z12"},
        {"Z12", DN_ZFX, "UZ", 31, "Receiver is Ashtech Z-FX ", "Ashtech Z-FX"},
        {"Z12", DN_Z12, "18", 30, "No Change in Receiver Type", "Ashtech Z12"},
        {"Z18", DN_Z18, "18", 35, "Receiver is Ashtech Z18 ", "Ashtech Z18"},
        {"Z18", DN_Z18, "ZM", 35, "No Change in Receiver Type", "Ashtech Z18"},
        {"GG24", DN_GG24, "G2", 25, "No Change in Receiver Type", "Ashtech GG24"},
        {"GG24", DN_GG24, "UZ", 25, "No Change in Receiver Type", "Ashtech GG24"},
        {"NDV", DN_NDV2200, "ZM", 40, "Receiver is Nordivanne 2200 ", "Nordivane 2200"},
        {"NDV", DN_NDV2200, "UZ", 41, "Change Nordivanne 2200 -> 2204", "Nordivane 2204"},
        {"NDV", DN_NDV2204, "ZM", 40, "Change Nordivanne 2204 -> 2200", "Nordivane 2200"},
        {"NDV", DN_NDV2204, "UZ", 41, "Receiver is Nordivanne 2204 ", "Nordivane 2204"},
    };
    for (const Case& c : cases) {
        reports.Clear();
        auto decoder = Make(c.model);
        // Overrides the number from construction, so that one class can start as either of its two
        // models.
        decoder->decoder_number = c.present;
        Rid_Port port(*decoder, c.code);
        decoder->Connect(&port);
        // Declared after decoder and port, so it goes first: the decoder is disconnected, then the
        // port is destroyed, then the decoder.
        Unplug_On_Exit unplug{*decoder};
        EXPECT_EQ(Ashtech_Access::Type_Check(*decoder, source), c.result) << c.model << c.code;
        EXPECT_EQ(decoder->decoder_number, c.result);
        EXPECT_STREQ(decoder->GetName(), c.name);
        // The code is set while the first query is being sent, so a second one would mean that the
        // reply was overlooked.
        EXPECT_EQ(port.Queries(), 1);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"Checking RID", c.report}))
            << c.model << c.code << reports.Dump();
    }
}

TEST_F(Type_Check, WithoutAReplyGivesUpAfterEightQueries) {
    auto decoder = Make("Z12");
    Rid_Port port(*decoder, nullptr);
    decoder->Connect(&port);
    Unplug_On_Exit unplug{*decoder};
    // Silence gives -1, which a caller can tell from the 0 of a query that couldn't be written.
    // The receiver number stays as it was.
    EXPECT_EQ(Ashtech_Access::Type_Check(*decoder, source), -1);
    EXPECT_EQ(port.Queries(), 8);
    // (19 + 4 + 6 + 1) x 10000 / 9600 + 100 ms per query.
    EXPECT_EQ(clock.Sleeps(), std::vector<unsigned long>(8, 131));
    // The opening message and the final one: the single queries aren't reported one by one.
    ASSERT_EQ(Texts().size(), 2u);
    Report last = reports.All().back();
    EXPECT_EQ(last.text, "Cound not receive RID, Receiver Type unchecked!");
    EXPECT_EQ(last.status, 3);
    EXPECT_EQ(last.code, 59);
    EXPECT_EQ(decoder->decoder_number, DN_Z12);
}

TEST_F(Type_Check, StopsQueryingOnceTheReplyIsThere) {
    auto decoder = Make("GG24");
    // The answer comes with the third query. Speed 0 can't be divided by, so the wait is a fixed
    // 200 ms.
    Rid_Port port(*decoder, "G2", 3, 0);  // a port without a line speed
    decoder->Connect(&port);
    Unplug_On_Exit unplug{*decoder};
    EXPECT_EQ(Ashtech_Access::Type_Check(*decoder, source), 25);
    EXPECT_EQ(port.Queries(), 3);
    // Three waits for three queries: the one that got its answer is waited for as well.
    EXPECT_EQ(clock.Sleeps(), std::vector<unsigned long>(3, 200));
}

TEST_F(Type_Check, AQueryThatCannotBeWrittenGivesZero) {
    auto decoder = Make("Z12");
    Rid_Port port(*decoder, "ZM");
    // The port has a code to give, but the write fails, and that must decide the result.
    port.Set_Failing(true);
    decoder->Connect(&port);
    Unplug_On_Exit unplug{*decoder};
    EXPECT_EQ(Ashtech_Access::Type_Check(*decoder, source), 0);
    // A decoder without a port gives the same 0. It needs no unplugging, since nothing was
    // connected.
    auto unconnected = Make("Z12");
    EXPECT_EQ(Ashtech_Access::Type_Check(*unconnected, source), 0);
}

}  // namespace
