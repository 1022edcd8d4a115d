/*
 * Turns a position held by a Pos_Server into one record for the host. Send passes Deliver to
 * Adaptor_Send as a callback; Deliver takes the position from the server, copies its values into a
 * Position_Fix and splits its time into week and seconds. The fix then goes to the record outlet
 * if one is set, otherwise into a newly posted PositionBlock.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "adaptors/adaptor_send.h"
#include "adaptors/adaptors.h"
#include "adaptors/blocks/position_block.h"
#include "contracts/host/record_outlet.h"

namespace {

constexpr auto CREATOR = APositionBlock::Creator{3};
constexpr auto QUALITY = APositionBlock::Quality{1};
constexpr auto PROCESSING_TYPE = APositionBlock::ProcessingType{1};
// The packed order puts the diagonal at entries 0, 2 and 5, so this is the 3 x 3 identity matrix.
constexpr double UNIT_COVARIANCE[APositionBlock::COVARIANCE_ENTRIES] = {1, 0, 1, 0, 0, 1};

// Whole weeks in t; 0 when they do not fit an int.
int Week_Of(double t) {
    const double weeks = std::floor(t * Gps_Time::WEEKS_PER_SECOND);
    // Written as a negated range test so that NaN, which fails every comparison, also gives 0;
    // converting such a value to int would be undefined.
    if (!(weeks >= std::numeric_limits<std::int32_t>::min() &&
          weeks <= std::numeric_limits<std::int32_t>::max()))
        return 0;
    return static_cast<int>(weeks);
}

// The first second of a week; exact as a double for every int week (a 32-bit
// product would wrap from week 3551 on).
double Week_Start(int week) {
    return static_cast<double>(week) * Gps_Time::SECONDS_PER_WEEK;
}

// The values of the record beyond coordinates and time.
APositionBlock::Details Details_Of(const Position& pos) {
    using Details = APositionBlock::Details;
    // A flag is set only when its read succeeds, which tells a value that was read from one that
    // is absent.
    Details d;
    if (pos.Read_Clock_Err(d.clock_offset)) d.flags |= Details::CLOCK_OFFSET;
    if (pos.Read_Clock_Drift(d.clock_drift)) d.flags |= Details::CLOCK_DRIFT;
    if (pos.Read_Velocity(d.velocity[0], d.velocity[1], d.velocity[2]))
        d.flags |= Details::VELOCITY;
    if (pos.Read_Pdop(d.pdop)) d.flags |= Details::PDOP;
    if (pos.Read_Point_Number(d.site)) d.flags |= Details::SITE;
    return d;
}

}  // namespace

PosClient::PosClient(OvDataTarget* target, OvRawDecoder* decoder)
    : Object("PosClient"), Adaptor_Target(target, decoder) {}

bool PosClient::Send(Object_Server& server, CL_Mesg code) {
    return Adaptor_Send<Pos_Server, Pos_Client>(*this, server, code,
                                                [this](Pos_Server& s) { return Deliver(s); });
}

bool PosClient::Deliver(Pos_Server& server) {
    Position* pos = server.Get_Pos();
    if (!pos) return false;
    Position_Fix fix;
    double x = 0.0, y = 0.0, z = 0.0;
    if (pos->Read_WGS(x, y, z)) {
        fix.xyz[0] = x;
        fix.xyz[1] = y;
        fix.xyz[2] = z;
    }
    double t = 0.0;
    pos->Read_Time(t);
    fix.week = Week_Of(t);
    // With t = 1209605, week is 2 and sec is 5. When Week_Of falls back to 0, sec keeps the whole
    // of t.
    fix.sec = t - Week_Start(fix.week);
    fix.details = Details_Of(*pos);
    if (Record_Outlet* outlet = Outlet()) {
        outlet->Position(fix);
    } else {
        auto* block = new PositionBlock();
        block->SetCreator(CREATOR);
        block->SetQuality(QUALITY);
        block->SetProcessingType(PROCESSING_TYPE);
        block->SetPos(fix.xyz[0], fix.xyz[1], fix.xyz[2]);
        block->SetCovariance(UNIT_COVARIANCE);
        block->SetWeek(fix.week);
        block->SetSec(fix.sec);
        block->SetFlags(true, true, true);
        block->Set_Details(fix.details);
        Post(block, On_Post_Failure::Delete);
    }
    // Both branches reach this, so a position obtained above is given back to the server once.
    server.Free_Pos(pos);
    return true;
}
