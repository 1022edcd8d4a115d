/*
 * Follows epochs and leap second announcements through the decoder, from the call that sends them
 * to the client that receives them. Send_Obs repairs implausible values and reports them, sets the
 * receiver time, and passes that time to Check_Time before a client's copy is examined here.
 * Send_UTC stores when the next leap second change happens, and Check_Time later carries it out
 * once the receiver time has reached it. The leap state in the decoder is therefore shared by both
 * paths, and the last test runs them together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework_doubles.h"
#include "platform/kernel/reports.h"

namespace {

using framework_test::Scripted_Client;
using Receiver = framework_test::Test_Decoder<Decoder>;

// Observation types of signal k (0 C/A, 1 L1, 2 L2).
int Code(int k) {
    // The helpers give types 15 to 17 for codes, 20 to 22 for phases, 25 to 27 for Dopplers and 5
    // to 7 for flags. Codes and phases are stored as double, Dopplers as float and flags as 8-bit
    // values.
    return 15 + k;
}
int Phase(int k) {
    return 20 + k;
}
int Doppler(int k) {
    return 25 + k;
}
int Flag(int k) {
    return 5 + k;
}
// An observation type, not a satellite number: the number of the satellite in an entry is stored
// under it.
constexpr int PRN = 4;

// A decoder with a client on its observation server that keeps a copy of
// every epoch it receives.
class EpochTest : public ::testing::Test {
  protected:
    EpochTest() {
        // The record is copied before Free_Obs gives it back to the decoder, so the tests can
        // still read it after the send has returned.
        obs.on_data = [this](Object_Server&) {
            EPO_DATA* e = dec.Get_Obs();
            if (!e) return;
            received = *e;
            dec.Free_Obs(e);
        };
        EXPECT_TRUE(dec.Connect(&obs));
    }

    // An epoch of the given satellites, every signal complete and healthy.
    EPO_DATA* Make_Epoch(std::vector<int> prns, Gps_Time t = Gps_Time(1500, 3600.0)) {
        const int n = static_cast<int>(prns.size());
        EPO_DATA* e = dec.Malloc_Obs(n);
        e->StoreGPSTime(t);
        // Epoch value 1 holds the satellite count, which limits how many entries the decoder
        // checks.
        e->StoreUint8Epo(1, static_cast<uint8_t>(n));
        for (int i = 0; i < n; ++i) {
            e->StoreUint8Obs(PRN, static_cast<uint8_t>(prns[i]), i);
            // Adding k makes the signals distinguishable: the code is 21000000 for C/A and
            // 21000002 for L2, so a repair applied to the wrong signal shows up.
            for (int k = 0; k < 3; ++k) {
                e->StoreDoubleObs(Code(k), 2.1e7 + k, i);
                e->StoreDoubleObs(Phase(k), -1.1e8 + k, i);
                e->StoreFloatObs(Doppler(k), -1234.5f, i);
                e->StoreUint8Obs(Flag(k), 3, i);
            }
        }
        return e;
    }

    // A fatal assertion cannot be used in a function that returns a value. If no epoch arrived,
    // the failure is recorded and an epoch without satellites stands in, so that the empty
    // optional is not dereferenced.
    const EPO_DATA& Received() {
        EXPECT_TRUE(received.has_value());
        if (!received) received.emplace(0);
        return *received;
    }

    Collecting_Report_Sink reports;
    Scoped_Report_Sink scoped{reports};
    Receiver dec;
    Scripted_Client obs{"obs", {CL_PROBE_OBS}};
    std::optional<EPO_DATA> received;
};

// The epoch checks share one code and one file name; the arguments are the satellite number and
// the entry index, both as text.
void Expect_Report(const Report& r, int number, int status, std::vector<std::string> args) {
    EXPECT_EQ(r.number, number);
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.code, 47);
    EXPECT_EQ(r.file, "DECODE\\DECODER");
    EXPECT_EQ(r.args, args);
}

TEST_F(EpochTest, BadCaCodeIsClearedAndL1Untouched) {
    EPO_DATA* e = Make_Epoch({7, 12});
    e->StoreDoubleObs(Code(0), -5.0, 0);
    EXPECT_TRUE(dec.Send_Obs(e));
    // Send_Obs takes the pointer by reference and clears it: the epoch is no longer the caller's
    // to use or free.
    EXPECT_EQ(e, nullptr);

    const EPO_DATA& r = Received();
    EXPECT_EQ(r.ReadDoubleObs(Code(0), 0), 0.0);
    // A repaired code is set to 0 and its flag to 255, here only for C/A of entry 0; the L1 values
    // of the same satellite and the C/A values of the next one must survive.
    EXPECT_EQ(r.ReadUint8Obs(Flag(0), 0), 255);
    EXPECT_EQ(r.ReadDoubleObs(Code(1), 0), 2.1e7 + 1);
    EXPECT_EQ(r.ReadDoubleObs(Phase(1), 0), -1.1e8 + 1);
    EXPECT_EQ(r.ReadUint8Obs(Flag(1), 0), 3);
    EXPECT_EQ(r.ReadDoubleObs(Code(0), 1), 2.1e7);
    EXPECT_EQ(r.ReadUint8Obs(Flag(0), 1), 3);
    auto all = reports.Reports();
    ASSERT_EQ(all.size(), 1u);
    Expect_Report(all[0], 1309, REPORT_ERROR, {"7", "0"});
}

// One bad value on satellite entry 1 (PRN 17) of each signal, and the values
// at the limits that stay.
TEST_F(EpochTest, RepairsAndLimitsPerValue) {
    struct Case {
        int k;
        int type;
        double value;  // all exact as float too
        int report;    // 0: value kept, no report
        int status;
        bool flagged;
    };
    std::vector<Case> cases;
    // Codes are kept from 0 to 1e20 and phases from -1e20 to 1e20; outside that the value becomes
    // 0 and the flag 255. Dopplers are kept from -200000 to 200000, both ends included; outside
    // that the value becomes 0 with only a warning, and the flag stays 3.
    for (int k = 0; k < 3; ++k) {
        cases.push_back({k, Code(k), -0.001, 1309, REPORT_ERROR, true});
        cases.push_back({k, Code(k), 2e20, 1309, REPORT_ERROR, true});
        cases.push_back({k, Code(k), 1e20, 0, 0, false});
        cases.push_back({k, Code(k), 0.0, 0, 0, false});
        cases.push_back({k, Phase(k), 2e20, 1310, REPORT_ERROR, true});
        cases.push_back({k, Phase(k), -2e20, 1310, REPORT_ERROR, true});
        cases.push_back({k, Phase(k), -1e20, 0, 0, false});
        cases.push_back({k, Doppler(k), 250000, 1311, REPORT_WARNING, false});
        cases.push_back({k, Doppler(k), -200001, 1311, REPORT_WARNING, false});
        cases.push_back({k, Doppler(k), 200000, 0, 0, false});
        cases.push_back({k, Doppler(k), -200000, 0, 0, false});
    }
    for (const auto& c : cases) {
        const std::string label =
            "type " + std::to_string(c.type) + " value " + std::to_string(c.value);
        reports.Clear();
        // Without the reset, a send that delivered nothing would be judged by the copy left from
        // the case before.
        received.reset();
        EPO_DATA* e = Make_Epoch({3, 17});
        // Types from 25 up are the Dopplers, which are stored as float. Their test values are
        // whole numbers below 2^24, so they come back exactly and can be compared with ==.
        if (c.type >= 25)
            e->StoreFloatObs(c.type, static_cast<float>(c.value), 1);
        else
            e->StoreDoubleObs(c.type, c.value, 1);
        dec.Send_Obs(e);

        const EPO_DATA& r = Received();
        EXPECT_EQ(r.ReadDoubleObs(c.type, 1), c.report ? 0.0 : c.value) << label;
        EXPECT_EQ(r.ReadUint8Obs(Flag(c.k), 1), c.flagged ? 255 : 3) << label;
        // Entry 0 is left alone.
        EXPECT_EQ(r.ReadUint8Obs(Flag(c.k), 0), 3) << label;
        auto all = reports.Reports();
        if (c.report == 0) {
            EXPECT_TRUE(all.empty()) << label;
        } else {
            ASSERT_EQ(all.size(), 1u) << label;
            Expect_Report(all[0], c.report, c.status, {"17", "1"});
        }
    }
}

// Signal by signal: every check of C/A before any of L1.
TEST_F(EpochTest, ReportsComeSignalBySignal) {
    // The faults are stored in mixed order. Expected are C/A code on entry 0, C/A Doppler on entry
    // 1, L1 phase on entry 0 and L2 code on entry 1, so the signal decides the order before the
    // entry does.
    EPO_DATA* e = Make_Epoch({5, 9});
    e->StoreDoubleObs(Phase(1), 3e20, 0);
    e->StoreDoubleObs(Code(0), -1.0, 0);
    e->StoreFloatObs(Doppler(0), 3e5f, 1);
    e->StoreDoubleObs(Code(2), -2.0, 1);
    dec.Send_Obs(e);
    std::vector<std::pair<int, std::string>> order;
    for (const auto& r : reports.Reports()) order.push_back({r.number, r.args.at(1)});
    const std::vector<std::pair<int, std::string>> expected = {
        {1309, "0"}, {1311, "1"}, {1310, "0"}, {1309, "1"}};
    EXPECT_EQ(order, expected);
}

// A type the epoch does not have is not checked (an absent code would read
// as negative) and is not created.
TEST_F(EpochTest, AbsentTypesAreSkipped) {
    // Built by hand because Make_Epoch would create all the types. The L2 flag is stored without
    // an L2 code: if the missing code were checked, the 4 would turn into 255.
    EPO_DATA* e = dec.Malloc_Obs(2);
    e->StoreGPSTime(Gps_Time(1500, 10.0));
    e->StoreUint8Epo(1, 2);
    for (int i = 0; i < 2; ++i) {
        e->StoreUint8Obs(PRN, static_cast<uint8_t>(20 + i), i);
        e->StoreDoubleObs(Code(0), 2.2e7, i);
        e->StoreUint8Obs(Flag(0), 1, i);
        e->StoreUint8Obs(Flag(2), 4, i);
    }
    dec.Send_Obs(e);
    const EPO_DATA& r = Received();
    EXPECT_TRUE(reports.Reports().empty());
    for (int type : {Code(1), Code(2), Phase(0), Phase(2), Doppler(0), Doppler(2)})
        EXPECT_FALSE(r.is_ava_obs(type)) << type;
    EXPECT_EQ(r.ReadUint8Obs(Flag(2), 1), 4);
}

// Only the satellites the epoch counts are checked, never beyond its size.
TEST_F(EpochTest, OnlyCountedSatellitesAreChecked) {
    EPO_DATA* e = Make_Epoch({1, 2, 3});
    // The count says 2 while three entries exist, so the bad code in entry 2 passes through
    // unrepaired and unreported.
    e->StoreUint8Epo(1, 2);
    e->StoreDoubleObs(Code(0), -1.0, 2);
    dec.Send_Obs(e);
    EXPECT_TRUE(reports.Reports().empty());
    EXPECT_EQ(Received().ReadDoubleObs(Code(0), 2), -1.0);

    // A count larger than the epoch: its real entries only.
    e = dec.Malloc_Obs(1);
    // Nine satellites are claimed for one entry; the check has to stop at the size of the epoch,
    // or it would read past its end.
    e->StoreUint8Epo(1, 9);
    e->StoreDoubleObs(Code(0), 2e7, 0);
    e->StoreUint8Obs(PRN, 1, 0);
    dec.Send_Obs(e);
    EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(EpochTest, EpochSetsReceiverTime) {
    EPO_DATA* null_epoch = nullptr;
    // A null epoch is refused before the time is touched, so Check_Time is not called.
    EXPECT_FALSE(dec.Send_Obs(null_epoch));
    EXPECT_TRUE(dec.check_time_calls.empty());

    EPO_DATA* e = Make_Epoch({4}, Gps_Time(1501, 250.5));
    dec.Send_Obs(e);
    // Receiver time is counted in seconds with 604800 to the week: 1501 weeks and 250.5 s give
    // 907805050.5. Check_Time gets week and second separately.
    EXPECT_EQ(dec.Get_rtime(), 1501 * 604800.0 + 250.5);
    using Call = std::pair<unsigned int, double>;
    EXPECT_EQ(dec.check_time_calls, (std::vector<Call>{{1501u, 250.5}}));

    // Without a client the epoch is still repaired, and not taken.
    dec.Disconnect();
    e = Make_Epoch({4});
    e->StoreDoubleObs(Code(0), -1.0, 0);
    // The result is false, but the pointer is cleared all the same, so the caller must not free
    // the epoch after a failed send either.
    EXPECT_FALSE(dec.Send_Obs(e));
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(reports.Count(1309), 1);
}

// --- Leap seconds ---

class LeapTest : public ::testing::Test {
  protected:
    // Sends an announcement: dt_ls is the offset now, dt_lsf the one after the change, and the
    // change falls in week wn_lsf at second dn * 86400 + dt_ls.
    bool Send_Utc(int wn_lsf, int dn, int dt_ls, int dt_lsf) {
        UTCT* u = dec.Malloc_UTC();
        u->WN_LSF = wn_lsf;
        u->DN = dn;
        u->dtLS = dt_ls;
        u->dtLSF = dt_lsf;
        return dec.Send_UTC(u);
    }
    // A change from 13 to 14 s announced for week 1500, second 86413.
    void Announce() {
        // Writes the state directly, without Send_UTC, so that Check_Time can be tested alone;
        // 86413 is one day of 86400 s plus the 13 s offset.
        dec.leap_seconds = 13;
        dec.leap_seconds_future = 14;
        dec.leap_week = 1500;
        dec.leap_time = 86413;
    }

    Collecting_Report_Sink reports;
    Scoped_Report_Sink scoped{reports};
    Receiver dec;
};

// The change counts as ahead if its week or its second is later than the receiver's, each compared
// on its own. Week 1499, day 2 gives second 172813, which is later than 100000, so the old offset
// stays. For 13600 the second is exactly 100000, and the new offset applies at once.
TEST_F(LeapTest, SendUtcSetsTheLeapState) {
    struct Case {
        int wn_lsf, dn;
        int dt_ls;
        int leap, future;
    };
    // Receiver time: week 1500, second 100000.
    const Case cases[] = {
        {1501, 1, 13, 13, 14},     // change ahead by week
        {1500, 1, 13, 14, 14},     // same week, 86413 s already passed
        {1499, 2, 13, 13, 14},     // earlier week but later second: weeks and seconds apart
        {1500, 1, 13600, 14, 14},  // exactly now: not ahead
        {1500, 1, 13601, 13601, 14},
    };
    for (const auto& c : cases) {
        dec.Set_Receiver_Time(Gps_Time(1500, 100000.0));
        Send_Utc(c.wn_lsf, c.dn, c.dt_ls, 14);
        EXPECT_EQ(dec.leap_week, static_cast<unsigned>(c.wn_lsf)) << c.wn_lsf << "/" << c.dt_ls;
        EXPECT_EQ(dec.leap_time, static_cast<unsigned>(c.dn * 86400 + c.dt_ls));
        EXPECT_EQ(dec.leap_seconds, c.leap) << c.wn_lsf << "/" << c.dt_ls;
        EXPECT_EQ(dec.leap_seconds_future, c.future) << c.wn_lsf << "/" << c.dt_ls;
    }
}

TEST_F(LeapTest, SendUtcPassesTheRecordOn) {
    UTCT* null_utc = nullptr;
    EXPECT_FALSE(dec.Send_UTC(null_utc));

    Scripted_Client client("utc", {CL_PROBE_UTC});
    std::optional<UTCT> got;
    // The client copies the record before releasing it, since the pointer must not be used after
    // Free_UTC.
    client.on_data = [&](Object_Server&) {
        UTCT* u = dec.Get_UTC();
        if (u) got = *u;
        dec.Free_UTC(u);
    };
    ASSERT_TRUE(dec.Connect(&client));
    EXPECT_TRUE(Send_Utc(1600, 7, 17, 18));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->WN_LSF, 1600);
    EXPECT_EQ(got->dtLSF, 18);
    EXPECT_EQ(dec.UTC_Server::GetCount(), 1u);
}

// A receiver-supplied day number must not overflow the second of the change.
TEST_F(LeapTest, SendUtcWithHugeDayNumber) {
    Send_Utc(1500, 30000, 13, 14);
    // 30000 days and 13 s make 2592000013, more than a signed 32-bit integer holds but within an
    // unsigned one; the expected value is computed in 64 bits for the same reason.
    EXPECT_EQ(dec.leap_time, static_cast<unsigned>(30000LL * 86400 + 13));
}

TEST_F(LeapTest, CheckTimeSwitchesOnceTheChangeHasHappened) {
    struct Case {
        unsigned week;
        double seconds;
        bool switches;
    };
    // The switch needs both the week and the second to have reached those of the change, so week
    // 1501 at second 100 still waits while week 1501 at second 90000 switches.
    const Case cases[] = {
        {1500, 86413.0, true}, {1500, 86412.5, false}, {1499, 90000.0, false},
        {1501, 100.0, false},  // next week but earlier second: compared apart
        {1501, 90000.0, true},
    };
    for (const auto& c : cases) {
        // Restores the pending change, because a case that switched leaves both offsets at 14 and
        // would hide the next one.
        Announce();
        dec.calls.clear();
        reports.Clear();
        dec.Check_Time(c.week, c.seconds);
        const std::string label = std::to_string(c.week) + "/" + std::to_string(c.seconds);
        EXPECT_EQ(dec.leap_seconds, c.switches ? 14 : 13) << label;
        EXPECT_EQ(dec.leap_seconds_future, 14) << label;
        // Switching also asks for the UTC data again, exactly once; without a switch no request
        // goes out.
        EXPECT_EQ(dec.calls,
                  c.switches ? std::vector<std::string>{"utc"} : std::vector<std::string>{})
            << label;
        ASSERT_EQ(reports.Count(273), c.switches ? 1 : 0) << label;
        if (c.switches) {
            Report r = reports.With_Number(273)[0];
            EXPECT_EQ(r.status, REPORT_INFO);
            EXPECT_EQ(r.code, 0);
            EXPECT_EQ(r.args, (std::vector<std::string>{"13", "14"}));
        }
    }
    // Once switched, nothing more happens.
    dec.calls.clear();
    // The last case has switched, so the current and future offsets are equal and a later time
    // finds nothing to change.
    dec.Check_Time(1600, 0.0);
    EXPECT_TRUE(dec.calls.empty());
}

// With week and second of the change at 0, the plain comparison would hold at second 500000, yet
// no switch, request or report may follow.
TEST_F(LeapTest, CheckTimeNeverSwitchesInWeekZero) {
    dec.leap_seconds = 13;
    dec.leap_seconds_future = 14;
    dec.leap_week = 0;
    dec.leap_time = 0;
    dec.Check_Time(0, 500000.0);
    EXPECT_EQ(dec.leap_seconds, 13);
    EXPECT_TRUE(dec.calls.empty());
    EXPECT_FALSE(reports.Has(273));
}

// The epoch drives the switch, and an announcement read from the stream
// takes effect when the receiver time reaches it.
TEST_F(LeapTest, EpochsDriveTheSwitch) {
    // Second 80000 lies before the change at 86413, so the announcement leaves the offset at 13
    // and the switch is left to the epochs.
    dec.Set_Receiver_Time(Gps_Time(1500, 80000.0));
    Send_Utc(1500, 1, 13, 14);
    ASSERT_EQ(dec.leap_seconds, 13);
    auto send_epoch = [&](double seconds) {
        // An epoch without satellites is enough, since only its time matters here: 86412 is one
        // second early, and 86413 is the first second that switches.
        EPO_DATA* e = dec.Malloc_Obs(0);
        e->StoreGPSTime(Gps_Time(1500, seconds));
        dec.Send_Obs(e);
    };
    send_epoch(86412.0);
    EXPECT_EQ(dec.leap_seconds, 13);
    send_epoch(86413.0);
    EXPECT_EQ(dec.leap_seconds, 14);
    EXPECT_EQ(dec.calls, std::vector<std::string>{"utc"});
    EXPECT_EQ(reports.Count(273), 1);
}

}  // namespace
