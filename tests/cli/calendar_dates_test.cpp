// The program's dates (the "date" of every record, the time options, the
// file names' day of year) on the boundary dates worked out by hand.
#include <gtest/gtest.h>

#include "gps_calendar.h"
#include "support/calendar_reference.h"

namespace {

TEST(Program_Calendar, BoundaryDatesAsTextAndBack) {
    for (const auto& b : calendar_reference::BOUNDARY_DATES) {
        SCOPED_TRACE(b.why);
        const double t = static_cast<double>(b.gps_days) * 86400.0 + 3723.25;  // 01:02:03.250
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", b.year, b.month, b.day);
        EXPECT_EQ(gps_calendar::Iso_Date_Time(t), std::string(date) + "T01:02:03.250Z");
        EXPECT_EQ(gps_calendar::Parse_Gps_Time(std::string(date) + "T01:02:03.25"), t);
        EXPECT_EQ(gps_calendar::Parse_Gps_Time(std::to_string(b.gps_days / 7) + ":" +
                                               std::to_string((b.gps_days % 7) * 86400 + 3723)),
                  t - 0.25);
        int year = 0, day_of_year = 0;
        gps_calendar::Year_And_Day(t, year, day_of_year);
        EXPECT_EQ(year, b.year);
        EXPECT_EQ(day_of_year, b.day_of_year);
        if (b.gps_days >= 7) {
            EXPECT_EQ(gps_calendar::Parse_Week_Reference(date), b.gps_days / 7);
        }
    }
    EXPECT_FALSE(gps_calendar::Parse_Gps_Time("2100-02-29T00:00:00"));
    EXPECT_TRUE(gps_calendar::Parse_Gps_Time("2000-02-29T00:00:00"));
}

}  // namespace
