// The queries of the command side, line for line per receiver model, and the
// state tests around them.
#include <string>
#include <vector>

#include "commands/command_fixture.h"

namespace commands_test {
namespace {

using Queries = Command_Test;

// One row gives the exact text the port must hold after each query for one value of the decoder's
// model field. Lines sent by one call are joined in the order they go out, so a swapped or missing
// line fails the comparison. The start column is what Get_Data sends.
struct Model_Lines {
    int model;
    const char* ephemeris;
    const char* almanac;
    const char* utc;
    const char* start;
};

// With the receiver on port B.
const Model_Lines model_lines[] = {
    {0, "$PASHQ,SNV\r\n", "$PASHQ,SAL\r\n", "$PASHQ,ION\r\n",
     "$PASHS,OUT,B,SAL,BIN\r\n$PASHS,OUT,B,MBN,PBN,SNV,BIN\r\n$PASHS,MSV,1\r\n$PASHS,ZMD,A\r\n"
     "$PASHQ,ION\r\n"},
    {1, "$PASHQ,SNV,B\r\n$PASHQ,SNG,B\r\n", "$PASHQ,SAL,B\r\n$PASHQ,SAG,B\r\n", "$PASHQ,ION,B\r\n",
     "$PASHS,TSC,GPS\r\n$PASHS,SYS,MIX\r\n$PASHS,NME,PBN,B,ON\r\n$PASHS,NME,MCA,B,ON\r\n"
     "$PASHS,NME,SNV,B,ON\r\n$PASHS,NME,SAL,B,ON\r\n$PASHS,NME,SNG,B,ON\r\n$PASHS,NME,SAG,B,ON\r\n"
     "$PASHS,MSV,1\r\n$PASHQ,ION\r\n"},
    {2, "$PASHQ,SNV,B\r\n", "$PASHQ,SAL,B\r\n", "$PASHQ,ION,B\r\n",
     "$PASHS,NME,PBN,B,ON\r\n$PASHS,NME,MCA,B,ON\r\n$PASHS,NME,SNV,B,ON\r\n$PASHS,NME,SAL,B,ON\r\n"
     "$PASHS,MSV,1\r\n$PASHQ,ION\r\n"},
    {3, "$PASHQ,SNV\r\n", "$PASHQ,SAL\r\n", "$PASHQ,ION\r\n",
     "$PASHS,OUT,B,SAL,BIN\r\n$PASHS,OUT,B,MBN,PBN,SNV,BIN\r\n$PASHQ,ION\r\n"},
    {4, "$PASHQ,SNV,B\r\n$PASHQ,SNG,B\r\n", "$PASHQ,SAL,B\r\n$PASHQ,SAG,B\r\n", "$PASHQ,ION\r\n",
     "$PASHS,TSC,GPS\r\n$PASHS,SYS,MIX\r\n$PASHS,NME,PBN,B,ON\r\n$PASHS,NME,MPC,B,ON\r\n"
     "$PASHS,NME,SNV,B,ON\r\n$PASHS,NME,SAL,B,ON\r\n$PASHS,NME,SNG,B,ON\r\n$PASHS,NME,SAG,B,ON\r\n"
     "$PASHS,MSV,1\r\n$PASHS,ZMD,A\r\n$PASHQ,ION\r\n$PASHQ,PRT\r\n"},
};

// The decoder class stays Open_Z12 throughout, so the differences between rows come from the model
// field alone. Port B is used because A is the default of Attach, and a letter fixed in the code
// would then go unnoticed. Week and time of week must both be set, or Get_Almanac would succeed
// without sending.
TEST_F(Queries, EveryModelSendsItsOwnLines) {
    for (const Model_Lines& m : model_lines) {
        SCOPED_TRACE("model " + std::to_string(m.model));
        Open_Z12& d = Attach(new Open_Z12(), 'B');
        d.model = m.model;
        d.gps_week = 1400;
        d.tow = 3600;

        struct Query {
            bool (Ashtech::*operation)();
            const char* lines;
            const std::atomic<std::time_t>* request_clock;
        };
        // The member pointers name Ashtech's methods, but the call through them is virtual, so the
        // overrides in Open_Z12 run and pass on to the base. Get_Data has no request clock to
        // compare, hence its null pointer.
        for (const Query& q : {Query{&Ashtech::Get_Ephemeris, m.ephemeris, &d.eph_request_clock},
                               Query{&Ashtech::Get_Almanac, m.almanac, &d.alm_request_clock},
                               Query{&Ashtech::Get_UTC_IONO, m.utc, &d.utc_request_clock},
                               Query{&Ashtech::Get_Data, m.start, nullptr}}) {
            port.Clear();
            // Read before the call, because Command sleeps after each line and may move the clock
            // on; the stored request time must be the moment of asking.
            const std::time_t asked = platform::Wall_Now();
            EXPECT_TRUE((d.*q.operation)());
            EXPECT_EQ(port.Text(), q.lines);
            if (q.request_clock) {
                EXPECT_EQ(q.request_clock->load(), asked);
            }
        }
        port.Clear();
        const std::time_t asked = platform::Wall_Now();
        EXPECT_TRUE(d.Get_RID());
        EXPECT_EQ(port.Text(), "$PASHQ,RID\r\n");
        EXPECT_EQ(d.rid_request_clock.load(), asked);
    }
}

// Command would ask for the port itself when the speed is unknown. Get_Data gives up earlier, so
// not even a port query goes out.
TEST_F(Queries, StartNeedsAKnownPort) {
    Open_Z12& d = Attach(new Open_Z12(), ' ');
    EXPECT_FALSE(d.Get_Data());
    EXPECT_EQ(port.Text(), "");
}

// Week and time of week are both needed, and 0 counts as unknown for either. A request made too
// early still answers true; only the missing line, report and request time tell that nothing was
// asked.
TEST_F(Queries, AlmanacWaitsForTheReceiverTime) {
    struct Case {
        uint16_t week;
        int tow;
        bool sent;
    };
    for (const Case& c :
         {Case{0, -1, false}, Case{0, 3600, false}, Case{1400, 0, false}, Case{1400, 3600, true}}) {
        reports.Clear();
        port.Clear();
        Open_Z12& d = Attach(new Open_Z12());
        d.gps_week = c.week;
        d.tow = c.tow;
        EXPECT_TRUE(d.Get_Almanac());
        EXPECT_EQ(port.Text(), c.sent ? "$PASHQ,SAL\r\n" : "");
        EXPECT_EQ(reports.Count(237), c.sent ? 1 : 0);
        // Each case has a new decoder, so a request clock other than 0 can only come from this
        // call.
        EXPECT_EQ(d.alm_request_clock != 0, c.sent);
    }
}

// Logged notes the name after the base method has run and before it answers false, so the refused
// query is the last entry in the calls. The identification query is not logged, which is why a
// failing port leaves the list empty.
TEST_F(Queries, OriginalFileDataAsksInOrderAndStopsAtTheFirstRefusal) {
    struct Case {
        const char* fail_at;
        bool port_fails;
        std::vector<std::string> calls;
        bool result;
    };
    const Case cases[] = {
        {"", false, {"utc", "eph", "alm"}, true},
        {"", true, {}, false},  // the identification query cannot be written
        {"utc", false, {"utc"}, false},
        {"eph", false, {"utc", "eph"}, false},
        {"alm", false, {"utc", "eph", "alm"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("failing at ") + (c.port_fails ? "rid" : c.fail_at));
        port.Clear();
        // The port outlives the decoders, so its failing state has to be set again for each case.
        port.Set_Failing(c.port_fails);
        Open_Z12& d = Attach(new Open_Z12());
        d.gps_week = 1400;
        d.tow = 3600;
        d.fail_at = c.fail_at;
        EXPECT_EQ(d.Get_OrgFileData(), c.result);
        EXPECT_EQ(d.calls, c.calls);
    }
    port.Set_Failing(false);
    port.Clear();
    // The decoder left by the last case is used again with its week and time still set; only its
    // forced refusal has to go. The cast holds because that case attached an Open_Z12.
    static_cast<Open_Z12&>(*decoder).fail_at = "";
    EXPECT_TRUE(decoder->Get_OrgFileData());
    EXPECT_EQ(port.Text(), "$PASHQ,RID\r\n$PASHQ,ION\r\n$PASHQ,SNV\r\n$PASHQ,SAL\r\n");
}

// Ready needs a connection, a letter from A to D, and a week and time of week that are not 0. The
// port number depends on the letter alone: B gives 2 without a time, and C gives 3 when
// disconnected.
TEST_F(Queries, ReadyAndPortNumber) {
    struct Case {
        char letter;
        uint16_t week;
        int tow;
        bool connected;
        bool ready;
        unsigned port_number;
    };
    const Case cases[] = {
        {'A', 1400, 3600, true, true, 1},   {'D', 1400, 3600, true, true, 4},
        {' ', 1400, 3600, true, false, 0},  {'E', 1400, 3600, true, false, 0},
        {'B', 0, 3600, true, false, 2},     {'B', 1400, 0, true, false, 2},
        {'C', 1400, 3600, false, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("port ") + c.letter);
        Open_Z12& d = Attach(new Open_Z12());
        if (!c.connected) d.Disconnect();
        d.port_letter = c.letter;
        d.gps_week = c.week;
        d.tow = c.tow;
        EXPECT_EQ(d.Receiver_Ready(), c.ready);
        EXPECT_EQ(d.Get_Port(), c.port_number);
    }
}

}  // namespace
}  // namespace commands_test
