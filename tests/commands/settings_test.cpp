// Receiver settings: interval, elevation mask, satellite use, antenna
// position and port speed.
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "commands/command_fixture.h"

namespace commands_test {
namespace {

using Settings = Command_Test;

// Below a second the expected values fit rounding to the nearest 50 ms: 974 / 50 = 19.48 gives 19
// x 50 = 950, and 999 gives 1000. From a second up they are whole seconds with halves going up, so
// 1400 becomes 1 and 1500 becomes 2. An interval of 50 is sent as 0 but kept as 50. The largest
// input is held to 2147483 s, because the kept milliseconds must fit an int.
TEST_F(Settings, SampleRateIsQuantisedAndKept) {
    struct Case {
        unsigned long ms;
        const char* line;
        int kept;
    };
    const Case cases[] = {
        {500, "$PASHS,RCI,0.500\r\n", 500},
        {1400, "$PASHS,RCI,1\r\n", 1000},
        {120, "$PASHS,RCI,0.100\r\n", 100},
        {999, "$PASHS,RCI,1\r\n", 1000},
        {974, "$PASHS,RCI,0.950\r\n", 950},
        {1500, "$PASHS,RCI,2\r\n", 2000},
        {0, "$PASHS,RCI,0\r\n", 0},
        {50, "$PASHS,RCI,0\r\n", 50},
        {ULONG_MAX, "$PASHS,RCI,2147483\r\n", 2147483000},
    };
    Open_Z12& d = Attach(new Open_Z12());
    for (const Case& c : cases) {
        port.Clear();
        // Any value other than -1 will do here; it makes the reset by each successful call
        // visible.
        d.interval_misses = 2;
        EXPECT_TRUE(d.Set_SampleRate(c.ms));
        EXPECT_EQ(port.Text(), c.line) << c.ms;
        EXPECT_EQ(d.interval_ms, c.kept) << c.ms;
        EXPECT_EQ(d.interval_misses, -1);
    }

    d.Disconnect();
    EXPECT_FALSE(d.Set_SampleRate(2000));
    // A refused change leaves the interval of the last case in place.
    EXPECT_EQ(d.interval_ms, 2147483000);
    EXPECT_EQ(d.interval_misses, -1);

    // The rate read back is the measured one.
    d.pbn_interval_ms = 1000;
    // The interval that was set is still 2147483000, so 1000 can only come from pbn_interval_ms.
    EXPECT_EQ(d.Get_SampleRate(), 1000u);
}

// The refusal of 91 comes before any write. The mask is padded to two digits, and since the port
// is not cleared between the calls, both lines appear in order.
TEST_F(Settings, ElevationMaskUpToNinetyDegrees) {
    Open_Z12& d = Attach(new Open_Z12());
    EXPECT_FALSE(d.Receiver_Set_Elevation(91));
    EXPECT_EQ(port.Text(), "");
    EXPECT_TRUE(d.Receiver_Set_Elevation(90));
    EXPECT_TRUE(d.Receiver_Set_Elevation(5));
    EXPECT_EQ(port.Text(), "$PASHS,ELM,90\r\n$PASHS,ELM,05\r\n");
}

// The GG24 takes satellites 1 to 32 as they are and sends higher ones less 5: 38 goes out as 33
// and 61 as 56. Numbers that fall in the gap (35, 37) or past the end (62) succeed with nothing
// sent, whereas the Z-12 answers false above 32. Satellite 0 is refused by both.
TEST_F(Settings, SatelliteUseWithTheGg24Numbering) {
    struct Case {
        bool gg24;
        unsigned short prn;
        bool use;
        bool result;
        const char* line;
    };
    const Case cases[] = {
        {false, 0, true, false, ""},
        {false, 1, true, true, "$PASHS,USE,01,Y\r\n"},
        {false, 32, false, true, "$PASHS,USE,32,N\r\n"},
        {false, 33, true, false, ""},
        {false, 40, true, false, ""},
        {true, 0, true, false, ""},
        {true, 12, false, true, "$PASHS,USE,12,N\r\n"},
        {true, 35, true, true, ""},
        {true, 37, true, true, ""},
        {true, 38, false, true, "$PASHS,USE,33,N\r\n"},
        {true, 40, true, true, "$PASHS,USE,35,Y\r\n"},
        {true, 61, true, true, "$PASHS,USE,56,Y\r\n"},
        {true, 62, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.gg24 ? "GG24 prn " : "Z-12 prn ") + std::to_string(c.prn));
        port.Clear();
        // The casts give both branches one type, as the conditional operator needs; only the
        // chosen branch makes and attaches a decoder.
        Ashtech& d = c.gg24 ? static_cast<Ashtech&>(Attach(new Ashtech_GG24(false)))
                            : static_cast<Ashtech&>(Attach(new Ashtech_Z12(false)));
        EXPECT_EQ(d.Receiver_Sat(c.prn, c.use), c.result);
        EXPECT_EQ(port.Text(), c.line);
    }
}

// The three calls go through the Command_Server base and must end in the same USE lines as the
// direct call, including the shift by 5 that turns 40 into 35.
TEST_F(Settings, HostSatelliteSelectionReachesTheReceiver) {
    Ashtech_GG24& d = Attach(new Ashtech_GG24(false));
    Command_Server& host_side = d;
    EXPECT_TRUE(host_side.Receiver_Enable_Sat(5));
    EXPECT_TRUE(host_side.Receiver_Disable_Sat(40));
    EXPECT_TRUE(host_side.Receiver_Sat(7, true, true));
    EXPECT_EQ(port.Text(), "$PASHS,USE,05,Y\r\n$PASHS,USE,35,N\r\n$PASHS,USE,07,Y\r\n");
}

// Geodetic to ECEF on WGS-84, the textbook way.
void To_Ecef(double lat_deg, double lon_deg, double h, double& x, double& y, double& z) {
    const double pi = std::acos(-1.0);
    const double a = 6378137.0;
    const double f = 1 / 298.257223563;
    const double e2 = f * (2 - f);
    double lat = lat_deg * pi / 180, lon = lon_deg * pi / 180;
    // Radius of curvature in the prime vertical: it equals a at the equator and grows to a /
    // sqrt(1 - e2) at the poles.
    double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    x = (n + h) * std::cos(lat) * std::cos(lon);
    y = (n + h) * std::cos(lat) * std::sin(lon);
    // The factor 1 - e2 allows for the flattening. At latitude 90 and height 0 it gives the polar
    // semi-axis, 6356752.3142, which the pole test uses.
    z = (n * (1 - e2) + h) * std::sin(lat);
}

// Degrees and minutes are run together, so 48 degrees and 7.4074 minutes print as 4807.4074, with
// three degree digits for longitude. The sign goes into the hemisphere letter, while the height
// keeps its own. In the carry case 0.99999999 x 60 = 59.9999994 would round to 60.0000, so 47
// becomes 48 with 0 minutes.
TEST_F(Settings, AntennaPositionAsLatitudeLongitudeAndHeight) {
    struct Case {
        double lat, lon, h;
        const char* line;
    };
    // Minutes: 0.123456 x 60 = 7.40736, 0.654321 x 60 = 39.25926, 0.8568 x 60 =
    // 51.408, 0.2153 x 60 = 12.918.
    const Case cases[] = {
        {48.123456, 11.654321, 523.45, "$PASHS,POS,4807.4074,N,01139.2593,E,+00523.45\r\n"},
        {-33.8568, -151.2153, -25.5, "$PASHS,POS,3351.4080,S,15112.9180,W,-00025.50\r\n"},
        {0.5, 179.5, 8000.0, "$PASHS,POS,0030.0000,N,17930.0000,E,+08000.00\r\n"},
        // Minutes that would print as 60.0000 carry into the next degree.
        {47.99999999, 10.999999995, 100.0, "$PASHS,POS,4800.0000,N,01100.0000,E,+00100.00\r\n"},
    };
    Ashtech_Z12& d = Attach(new Ashtech_Z12(false));
    for (const Case& c : cases) {
        port.Clear();
        double x, y, z;
        To_Ecef(c.lat, c.lon, c.h, x, y, z);
        // The decoder has to reverse the conversion closely enough to hold the fourth decimal of a
        // minute, which is about 0.19 m in latitude.
        EXPECT_TRUE(d.Set_Pos(x, y, z));
        EXPECT_EQ(port.Text(), c.line);
    }
}

// On the axis x and y are both 0, so longitude has no meaning and is expected as 0 east. The
// second point lies 100 m beyond the southern pole, which must give a height of +100 and not a
// negative one.
TEST_F(Settings, AntennaPositionAtThePoles) {
    Ashtech_Z12& d = Attach(new Ashtech_Z12(false));
    EXPECT_TRUE(d.Set_Pos(0, 0, 6356752.3142));
    EXPECT_TRUE(d.Set_Pos(0, 0, -6356852.3142));
    EXPECT_EQ(port.Texts(),
              (std::vector<std::string>{"$PASHS,POS,9000.0000,N,00000.0000,E,+00000.00\r\n",
                                        "$PASHS,POS,9000.0000,S,00000.0000,E,+00100.00\r\n"}));
}

// One bad coordinate is enough for refusal, whichever it is, and each refusal makes one report.
TEST_F(Settings, AntennaPositionThatIsNoNumberIsRefused) {
    Ashtech_Z12& d = Attach(new Ashtech_Z12(false));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(d.Set_Pos(nan, 0, 0));
    EXPECT_FALSE(d.Set_Pos(0, 0, inf));
    EXPECT_FALSE(d.Set_Pos(inf, 1, 0));
    EXPECT_EQ(port.Text(), "");
    EXPECT_EQ(reports.Count(5301), 3);
}

// --- port speed ---

struct Speed_Case {
    const char* name;
    // A function and not a pointer, because Attach takes ownership and the table must not hold
    // live decoders.
    std::function<Ashtech*()> make;
    char rtcm_letter;
    unsigned long pc_speed;  // the PC port's speed before the change
    unsigned long speed;     // the speed wanted
    char code_after;         // the receiver port's speed code afterwards
    std::vector<std::string> lines;
    std::vector<unsigned long> sleeps;
    std::vector<unsigned long> line_speeds;  // the PC port's speed as each line went out

    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const Speed_Case& c, std::ostream* os) { *os << c.name; }
};

// Sleeps are cut to whole milliseconds. With the PC port at 600, the wait after RTC,OFF is 160000
// / 600 + 500 = 766 and the one after the speed line is 180000 / 600 + 100 = 400. The first 67 is
// the writer's own wait, 11000 x 15 / 9600 + 50, and follows the receiver's speed code, not the PC
// port. The Z-18 has no settling wait. The closing RTC,BAS line adds no sleep, and it is sent for
// speed 0 too, although no RTC,OFF came before it.
const Speed_Case speed_cases[] = {
    {"Z-12 to 19200",
     [] { return new Ashtech_Z12(false); },
     ' ',
     9600,
     19200,
     '6',
     {"$PASHS,SPD,A,6\r\n", "$PASHQ,PRT\r\n", "$PASHQ,PRT\r\n"},
     // 18 x 10000 / 9600 + 100, Z-12 settling, 50, 350000 / 19200 + 50
     {118, 100, 50, 68},
     {9600, 19200, 19200}},
    {"GG24 to 4800",
     [] { return new Ashtech_GG24(false); },
     ' ',
     9600,
     4800,
     '4',
     {"$PASHS,SPD,A,4\r\n", "$PASHQ,PRT\r\n", "$PASHQ,PRT\r\n"},
     {118, 300, 50, 122},
     {9600, 4800, 4800}},
    {"SCA-12 to 38400",
     [] { return new Ashtech_CA12(false); },
     ' ',
     9600,
     38400,
     '7',
     {"$PASHS,SPD,A,7\r\n", "$PASHQ,PRT\r\n", "$PASHQ,PRT\r\n"},
     {118, 300, 50, 59},
     {9600, 38400, 38400}},
    {"Z-18 to 115200",
     [] { return new Ashtech_Z18(false); },
     ' ',
     9600,
     115200,
     '9',
     {"$PASHS,SPD,A,9\r\n", "$PASHQ,PRT\r\n", "$PASHQ,PRT\r\n"},
     {118, 50, 53},
     {9600, 115200, 115200}},
    {"Z-12 with RTCM output on port B",
     [] { return new Ashtech_Z12(false); },
     'B',
     9600,
     19200,
     '6',
     {"$PASHS,RTC,OFF\r\n", "$PASHS,SPD,A,6\r\n", "$PASHQ,PRT\r\n", "$PASHQ,PRT\r\n",
      "$PASHS,RTC,BAS,B\r\n"},
     // the RTC line at the receiver's 9600, then 160000 / 9600 + 500
     {67, 516, 118, 100, 50, 68},
     {9600, 9600, 19200, 19200, 19200}},
    {"PC port speed unknown counts as 600",
     [] { return new Ashtech_Z12(false); },
     'C',
     0,
     4800,
     '4',
     {"$PASHS,RTC,OFF\r\n", "$PASHS,SPD,A,4\r\n", "$PASHQ,PRT\r\n", "$PASHQ,PRT\r\n",
      "$PASHS,RTC,BAS,C\r\n"},
     {67, 766, 400, 100, 50, 122},
     {0, 0, 4800, 4800, 4800}},
    {"speed 0 only sets the PC port and asks for the receiver port",
     [] { return new Ashtech_Z12(false); },
     ' ',
     9600,
     0,
     '5',
     {"$PASHQ,PRT\r\n", "$PASHQ,PRT\r\n"},
     // 350000 / 9600 + 50 in place of a division by 0
     {50, 86},
     {0, 0}},
    {"speed 0 on a PC port without speed",
     [] { return new Ashtech_Z12(false); },
     'B',
     0,
     0,
     '5',
     {"$PASHQ,PRT\r\n", "$PASHQ,PRT\r\n", "$PASHS,RTC,BAS,B\r\n"},
     {50, 86},
     {0, 0, 0}},
};

class Speed_Change : public Command_Test, public ::testing::WithParamInterface<Speed_Case> {};

TEST_P(Speed_Change, ReceiverPortFirstThenThePcPort) {
    const Speed_Case& c = GetParam();
    // Sets the starting speed without adding to Speed_Calls, which must hold only the speed wanted
    // at the end.
    port.Force_Speed(c.pc_speed);
    Ashtech& d = Attach(c.make());
    d.rtcm_port_letter = c.rtcm_letter;
    EXPECT_TRUE(d.Set_Speed(c.speed));
    EXPECT_EQ(port.Texts(), c.lines);
    EXPECT_EQ(clock.Sleeps(), c.sleeps);
    std::vector<unsigned long> line_speeds;
    // The speed stored with each write proves the order: the SPD line must leave at the old speed,
    // since the receiver still listens there, and the port queries at the new one.
    for (const auto& w : port.Writes()) line_speeds.push_back(w.speed);
    EXPECT_EQ(line_speeds, c.line_speeds);
    EXPECT_EQ(port.Speed_Calls(), std::vector<unsigned long>{c.speed});
    EXPECT_EQ(d.port_speed_code, c.code_after);
}

// GoogleTest allows only letters, digits and underscores in these names, so the index is used; the
// case names contain spaces and hyphens.
INSTANTIATE_TEST_SUITE_P(Cases, Speed_Change, ::testing::ValuesIn(speed_cases),
                         [](const ::testing::TestParamInfo<Speed_Case>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST_F(Settings, SpeedOutsideTheTableIsRefusedWithNothingSent) {
    Ashtech_Z12& d = Attach(new Ashtech_Z12(false));
    // With RTCM output set, a check made too late would show up as an RTC,OFF line.
    d.rtcm_port_letter = 'B';
    EXPECT_FALSE(d.Set_Speed(14400));
    EXPECT_EQ(port.Text(), "");
    EXPECT_TRUE(port.Speed_Calls().empty());
    EXPECT_TRUE(clock.Sleeps().empty());
    EXPECT_EQ(d.port_speed_code, '5');
}

// The SPD line has to name the receiver port, so it is left out when the letter is unknown. The
// call still succeeds, and the speed code stays unknown until a port reply sets it.
TEST_F(Settings, SpeedChangeWithoutAKnownReceiverPortSetsOnlyThePcPort) {
    Ashtech_Z12& d = Attach(new Ashtech_Z12(false), ' ');
    EXPECT_TRUE(d.Set_Speed(19200));
    EXPECT_EQ(port.Texts(), (std::vector<std::string>{"$PASHQ,PRT\r\n", "$PASHQ,PRT\r\n"}));
    EXPECT_EQ(port.Speed_Calls(), std::vector<unsigned long>{19200});
    EXPECT_EQ(d.port_speed_code, ' ');
}

// The first call gets its SPD line out before the PC port refuses the speed, and no port query
// follows. In the second the line itself cannot be written, so the PC port is never touched.
TEST_F(Settings, SpeedChangeStopsWhereThePortRefuses) {
    Ashtech_Z12& d = Attach(new Ashtech_Z12(false));
    port.Set_Speed_Result(false);
    EXPECT_FALSE(d.Set_Speed(19200));
    EXPECT_EQ(port.Text(), "$PASHS,SPD,A,6\r\n");

    port.Clear();
    port.Set_Speed_Result(true);
    port.Set_Failing(true);
    EXPECT_FALSE(d.Set_Speed(4800));
    EXPECT_TRUE(port.Speed_Calls().empty());
    // The code became 6 in the first call, once the line was out and despite the refusal by the PC
    // port; the unsent line of the second call does not make it 4.
    EXPECT_EQ(d.port_speed_code, '6');
}

}  // namespace
}  // namespace commands_test
