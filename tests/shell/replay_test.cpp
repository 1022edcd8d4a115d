// Synchronised replay: simulator-file sources paused at the release time and
// resumed by the replay controller's grant.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/kernel/stream_source.h"
#include "shell_doubles.h"
#include "support/temp_dir.h"

namespace {

using shell_test::Script_Decoder;
using shell_test::Scripted_Raw;
using shell_test::Windowless_Target;

constexpr unsigned WEEK = 1000;

// A receiver decoder for a simple recorded stream: one epoch per fixed-width
// line "WWWW SSSSSS\n" (week, seconds of week), each handed to the
// observation server like a decoded epoch.
class Epoch_Line_Decoder : public Script_Decoder {
  public:
    // "%4u %6.1f\n" gives 4 + 1 + 6 + 1 = 12 characters, so 0.5 becomes "1000", a space, "   0.5"
    // and the newline. A wider week or second would shift every record after it.
    static constexpr long LINE = 12;

    // Asks for one whole record at a time, turns each complete record into an epoch, and leaves
    // every other code to Script_Decoder.
    bool Send(Byte_Server& source, CL_Mesg code) override {
        if (code == CL_BYTES_NEEDED) return source.Request(LINE);
        if (code != CL_DATA_READY) return Script_Decoder::Send(source, code);
        // The extra zero byte ends the string for sscanf, since the record itself carries no
        // terminator.
        char text[LINE + 1] = {};
        // A short read, like an unparsable record below, yields no epoch but still returns true.
        if (source.GetNBytes(reinterpret_cast<unsigned char*>(text), LINE) < LINE) return true;
        unsigned week = 0;
        double seconds = 0;
        if (std::sscanf(text, "%u %lf", &week, &seconds) != 2) return true;
        EPO_DATA* epoch = Obs_Server::Malloc_Obs(1);
        epoch->StoreGPSTime(Gps_Time(static_cast<unsigned short>(week), seconds));
        epoch->StoreUint8Epo(1, 0);
        {
            // The source may run on its own thread while the test calls Delivered(). The inner
            // block releases the lock before Send_Obs, so nothing called from there can block on
            // this mutex, and the time is already recorded when the epoch goes out.
            std::lock_guard<std::mutex> lock(mutex_);
            delivered_.push_back(seconds);
        }
        Send_Obs(epoch);
        return true;
    }

    // Returns a copy made under the lock, so the caller can compare it while the reader thread
    // goes on appending.
    std::vector<double> Delivered() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return delivered_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<double> delivered_;
};

std::string Epoch_Lines(const std::vector<double>& seconds) {
    std::string text;
    char line[32];
    for (double s : seconds) {
        std::snprintf(line, sizeof line, "%4u %6.1f\n", WEEK, s);
        text += line;
    }
    return text;
}

// One replaying receiver: source, instance and its decoder.
struct Receiver {
    // The maker stores the new decoder in this object's own field through the captured this, so a
    // Receiver must stay in place and not be copied.
    Receiver(Byte_Server& source)
        : raw(new Scripted_Raw([this] {
              decoder = new Epoch_Line_Decoder();
              return decoder;
          })) {
        EXPECT_TRUE(raw->InitDirect(&source, nullptr, 30, 0, false, ""));
        EXPECT_EQ(raw->Connect(&target), decoder);
    }
    // Runs before the members are destroyed, so target still exists here. The tests declare the
    // source before its Receiver, so the source outlives this call too.
    ~Receiver() { raw->Destroy(); }
    std::vector<double> Delivered() const { return decoder->Delivered(); }

    Windowless_Target target;
    Epoch_Line_Decoder* decoder = nullptr;
    Scripted_Raw* raw;
};

class Replay_Test : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::vector<double>& seconds) {
        return dir.Write(name, Epoch_Lines(seconds));
    }

    // Must be declared before scoped, which takes a reference to it; members are destroyed in
    // reverse order.
    platform::Fake_Clock clock;
    platform::Scoped_Clock scoped{clock};
    test_support::Temp_Dir dir;
};

using Times = std::vector<double>;

TEST_F(Replay_Test, TwoReceiversRunInStepWithTheControllersGrants) {
    Simulator_File_Server source_a({Write("a.txt", {0, 1, 2, 3, 4})},
                                   Stream_Source::Mode::Synchronous);
    Simulator_File_Server source_b({Write("b.txt", {0.5, 1.5, 2.5, 3.5})},
                                   Stream_Source::Mode::Synchronous);
    Receiver a(source_a), b(source_b);
    auto work_both = [&] {
        source_a.Work();
        source_b.Work();
    };
    auto grant = [&](double seconds) {
        a.raw->Run_Until(Gps_Time(WEEK, seconds));
        b.raw->Run_Until(Gps_Time(WEEK, seconds));
    };

    // With no grant yet the release time is 0, while second 0 of week 1000 is already 604800000,
    // so each source stops after a single line.
    work_both();
    EXPECT_EQ(a.Delivered(), (Times{0})) << "the first epoch reaches release time 0";
    EXPECT_EQ(b.Delivered(), (Times{0.5}));
    EXPECT_FALSE(source_a.IsEnabled());
    EXPECT_FALSE(source_b.IsEnabled());

    grant(2.0);
    EXPECT_EQ(a.raw->Release_Time(), WEEK * 604800.0 + 2.0);
    EXPECT_TRUE(source_a.IsEnabled());
    work_both();
    EXPECT_EQ(a.Delivered(), (Times{0, 1, 2})) << "paused by the epoch at the release time";
    EXPECT_EQ(b.Delivered(), (Times{0.5, 1.5, 2.5})) << "paused by the first epoch past it";

    grant(2.0);
    grant(1.0);
    EXPECT_FALSE(source_a.IsEnabled()) << "a grant not later than the last changes nothing";
    work_both();
    EXPECT_EQ(a.Delivered(), (Times{0, 1, 2}));

    // Both receivers are behind 3.0, a at 2 and b at 2.5, so both resume and each stops after one
    // more epoch.
    grant(3.0);
    work_both();
    EXPECT_EQ(a.Delivered(), (Times{0, 1, 2, 3}));
    EXPECT_EQ(b.Delivered(), (Times{0.5, 1.5, 2.5, 3.5}));

    // No epoch reaches 10, so nothing pauses the sources before the end of their files. b gains no
    // epoch, as 3.5 was its last line.
    grant(10.0);
    work_both();
    EXPECT_EQ(a.Delivered(), (Times{0, 1, 2, 3, 4}));
    EXPECT_TRUE(source_a.Finished());
    EXPECT_TRUE(source_b.Finished());
}

TEST_F(Replay_Test, GrantResumesOnlyAReceiverBehindIt) {
    Simulator_File_Server source({Write("a.txt", {0, 5, 6, 7})}, Stream_Source::Mode::Synchronous);
    Receiver r(source);
    // Granting before the first Work lets epoch 0 pass without a pause; the source stops at 5,
    // which equals the release time.
    r.raw->Run_Until(Gps_Time(WEEK, 5.0));
    source.Work();
    EXPECT_EQ(r.Delivered(), (Times{0, 5}));
    EXPECT_FALSE(source.IsEnabled());

    // Resumed by someone else, the receiver runs past the release time.
    source.Enable();
    // The release time is still 5, so epoch 6 pauses the source again after one line and 7 stays
    // unread.
    source.Work();
    EXPECT_EQ(r.Delivered(), (Times{0, 5, 6}));
    // The grant has two separate effects: the release time rises to 5.5, but the source is resumed
    // only if the last epoch lies before it.
    r.raw->Run_Until(Gps_Time(WEEK, 5.5));
    EXPECT_EQ(r.raw->Release_Time(), WEEK * 604800.0 + 5.5);
    EXPECT_FALSE(source.IsEnabled()) << "its last epoch (6) does not lie before the grant";
    r.raw->Run_Until(Gps_Time(WEEK, 6.5));
    EXPECT_TRUE(source.IsEnabled());
}

TEST_F(Replay_Test, OtherSourcesAreNeverPaused) {
    File_Source file(Write("a.txt", {0, 1, 2, 3}), Stream_Source::Mode::Synchronous);
    Receiver r(file);
    // These epochs all lie past a release time of 0, which would stop a simulator-file source
    // after the first one.
    file.Work();
    EXPECT_EQ(r.Delivered(), (Times{0, 1, 2, 3}));
    EXPECT_TRUE(file.IsEnabled());

    Memory_Source memory({});
    Receiver m(memory);
    // Disabled by hand, so that a grant which wrongly resumed this kind of source would show.
    memory.Disable();
    m.raw->Run_Until(Gps_Time(WEEK, 100.0));
    EXPECT_FALSE(memory.IsEnabled()) << "nor resumed";
    EXPECT_EQ(m.raw->Release_Time(), 0.0);
}

TEST_F(Replay_Test, ControllerOnItsOwnThreadPacesAThreadedSource) {
    Simulator_File_Server source({Write("a.txt", {0, 1, 2, 3, 4, 5})});
    Receiver r(source);
    source.Work();  // starts the reader thread
    // Work returns while the reader thread is still running, so the list is compared only once the
    // source has come to rest.
    ASSERT_TRUE(source.Wait_Paused_Or_Finished(5.0));
    EXPECT_EQ(r.Delivered(), (Times{0}));
    std::vector<Times> after_grant;
    std::thread controller([&] {
        for (double t : {2.0, 4.0, 9.0}) {
            r.raw->Run_Until(Gps_Time(WEEK, t));
            // This relies on Run_Until having resumed the source by the time it returns; otherwise
            // the wait could end on the previous pause and record the old list.
            source.Wait_Paused_Or_Finished(5.0);
            after_grant.push_back(r.Delivered());
        }
    });
    // Only the controller writes after_grant, and it is read only after the join, so it needs no
    // lock.
    controller.join();
    ASSERT_EQ(after_grant.size(), 3u);
    EXPECT_EQ(after_grant[0], (Times{0, 1, 2}));
    EXPECT_EQ(after_grant[1], (Times{0, 1, 2, 3, 4}));
    EXPECT_EQ(after_grant[2], (Times{0, 1, 2, 3, 4, 5})) << "the last grant lies past the end";
    EXPECT_TRUE(source.Finished());
}

}  // namespace
