// The met adaptor with its sensor sentences, and the voltage adaptor.
#include <gtest/gtest.h>

#include <optional>

#include "adaptor_rig.h"
#include "host_fixture.h"

namespace adaptor_test {
namespace {

// Feeds meteorological and voltage records to the rig's servers and checks the blocks that come
// out at the host. A met text holds three parts divided by bars: seconds of the week, a sentence
// and a remainder. An accepted text gives one block for the sentence and, if its values can be
// decoded, a second one for weather or tilt. Pump hands back the blocks received since the test
// began, so Send_Met remembers how many it has seen and returns just those of the latest record.
class Sensor_Adaptors : public Host_Test {
  protected:
    std::vector<Received_Block> Send_Met(int week, const char* text) {
        Met_Data* m = rig.met_server.Malloc_Met();
        m->week = week;
        m->Set_Text(text);
        rig.met_server.Send_Met(m);
        std::vector<Received_Block> all = Pump();
        std::vector<Received_Block> fresh(all.begin() + static_cast<long>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }

    Adaptor_Rig rig{&target, &decoder};

  private:
    size_t seen_ = 0;
};

TEST_F(Sensor_Adaptors, WeatherSentenceGivesTheSentenceAndTheWeatherBlock) {
    // Week 1000 starts at 1000 * 604800 = 604800000 s, so 3600.5 s into it is 604803600.5.
    const auto blocks =
        Send_Met(1000, "3600.5|$PASHS,XDR,P,1.0132,B,S1,C,21.5,C,S2,H,45.0,P,S3|x1");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].kind, Block_Kind::Met_Tilt);
    EXPECT_EQ(blocks[0].class_name, "MetTiltData");
    EXPECT_EQ(blocks[0].rsec, 604803600.5);
    EXPECT_EQ(blocks[0].sec, 3600.5);
    EXPECT_EQ(blocks[0].first_text, "$PASHS,XDR,P,1.0132,B,S1,C,21.5,C,S2,H,45.0,P,S3");
    EXPECT_EQ(blocks[0].second_text, "x1");
    EXPECT_EQ(blocks[1].kind, Block_Kind::Weather);
    EXPECT_EQ(blocks[1].class_name, "WeatherData");
    EXPECT_EQ(blocks[1].weather_time, 604803600.5);
    EXPECT_EQ(blocks[1].temperature, 21.5);
    EXPECT_EQ(blocks[1].humidity, 45.0);
    // 1.0132 bar times 1000 is 1013.2; the scaling may round, hence the comparison with a
    // tolerance.
    EXPECT_DOUBLE_EQ(blocks[1].pressure, 1013.2);
    EXPECT_EQ(blocks[1].status, 4370);
    Expect_All_Blocks_Ended();
}

TEST_F(Sensor_Adaptors, SentenceForms) {
    struct Tilt {
        double x, y;
    };
    // Labelled forms (XDR with A, or P and R) give y first and then x; the bare pair after the
    // dollar sign gives x first. The cases without a tilt fail on a missing or malformed value, an
    // empty name field, a wrong separator or an absent dollar sign.
    const struct {
        const char* text;
        std::optional<Tilt> tilt;  // none: the sentence block only
    } cases[] = {
        {"10|$PASHS,XDR,A,1.5,D,N,A,-2.0,D,E|zz", Tilt{-2.0, 1.5}},
        {"10|$P1.5R-2.0|zz", Tilt{-2.0, 1.5}},
        {"10|$YXXDR,A,1.5,D,N,A,-2.0,D,E|zz", Tilt{-2.0, 1.5}},
        {"10|$1.5,-2.0|zz", Tilt{1.5, -2.0}},
        {"10|noise $1.5, -2e1 and more|zz", Tilt{1.5, -20.0}},
        {"10|$P +.5R7.|zz", Tilt{7.0, 0.5}},
        {"10|$PASHS,XDR,A,x,D,N,A,2|zz", std::nullopt},
        {"10|$PASHS,XDR,P,1.0,B,,C,20,C,T,H,50|zz", std::nullopt},
        {"10|$PASHS,XDR,P,1.0,B,S,C,20,C,T,H|zz", std::nullopt},
        {"10|$1.5;2|zz", std::nullopt},
        {"10|$1e,2|zz", std::nullopt},
        {"10|no sentence|zz", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto blocks = Send_Met(1500, c.text);
        ASSERT_EQ(blocks.size(), c.tilt ? 2u : 1u);
        EXPECT_EQ(blocks[0].kind, Block_Kind::Met_Tilt);
        if (!c.tilt) continue;
        EXPECT_EQ(blocks[1].kind, Block_Kind::Tilt);
        EXPECT_EQ(blocks[1].class_name, "TiltData");
        EXPECT_EQ(blocks[1].tilt_x, c.tilt->x);
        EXPECT_EQ(blocks[1].tilt_y, c.tilt->y);
        EXPECT_EQ(blocks[1].rsec, 1500 * 604800.0 + 10);
        EXPECT_EQ(blocks[1].sec, 10.0);
        EXPECT_EQ(blocks[1].status, 4379);
    }
    Expect_All_Blocks_Ended();
}

TEST_F(Sensor_Adaptors, TextsWithoutThreeUsablePartsGiveNoBlock) {
    // A part of fewer than two characters rejects the whole text, even when a later part holds a
    // good sentence, as in the last case.
    for (const char* text :
         {"5|ab|cd", "10|a|cd", "10|ab|c", "10|ab", "no bars", "", "||", "10||$1,2|cd"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Send_Met(1500, text).empty());
    }
    // No block object was even constructed, so nothing was made and then dropped.
    EXPECT_EQ(app.Total_Created(), 0);
}

TEST_F(Sensor_Adaptors, TimePartThatIsNoNumberCountsAsZeroSeconds) {
    const auto blocks = Send_Met(2, "ab|$1,2|cd|ef");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].rsec, 2 * 604800.0);
    EXPECT_EQ(blocks[0].second_text, "cd|ef") << "the rest after the second bar";
}

TEST_F(Sensor_Adaptors, UnterminatedRecordTextIsReadWithinTheRecord) {
    Met_Data* m = rig.met_server.Malloc_Met();
    // Leaves no terminating zero anywhere in the text, so only the size of the record can end the
    // read.
    std::memset(m->text, 'x', sizeof m->text);
    std::memcpy(m->text, "10|$1,2|", 8);
    rig.met_server.Send_Met(m);
    const std::vector<Received_Block> blocks = Pump();
    ASSERT_EQ(blocks.size(), 2u);
    // The 8 characters before the remainder are the two parts and their bars.
    EXPECT_EQ(blocks[0].second_text.size(), size_t{Met_Data::TEXT_SIZE - 8});
}

TEST_F(Sensor_Adaptors, VoltageRecordReachesTheHost) {
    Voltage_Data* v = rig.voltage_server.Malloc_Voltage();
    v->time = 1500 * 604800.0 + 20.5;
    v->count = 2;
    v->volts[0] = 12.25;
    v->volts[1] = 5.0;
    rig.voltage_server.Send_Voltage(v);
    const Received_Block b = Pump_One();
    EXPECT_EQ(b.kind, Block_Kind::Voltage);
    EXPECT_EQ(b.class_name, "VoltageBlock");
    EXPECT_EQ(b.voltage.count, 2);
    EXPECT_EQ(b.voltage.volts[0], 12.25);
    EXPECT_EQ(b.voltage.volts[1], 5.0);
    EXPECT_EQ(b.rsec, 1500 * 604800.0 + 20.5);
    // The seconds of the week are what is left of the time after 1500 whole weeks.
    EXPECT_EQ(b.sec, 20.5);
}

}  // namespace
}  // namespace adaptor_test
