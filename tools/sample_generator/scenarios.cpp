/*
 * Maps scenario names to plans and receiver streams, and blanks time fields in finished B and E
 * files. Scenario_Plan and Scenario_Stream are separate steps, so a caller can adjust the plan in
 * between. A new name has to be added to Scenario_Names and Scenario_Stream, and to Scenario_Plan
 * if it needs more than the default plan.
 */
#include <algorithm>
#include <cstring>

#include "decode/ashtech/raw_records.h"
#include "sample_streams.h"

namespace sample_streams {

Plan Drifting_Session() {
    Plan p;
    p.interval = 20;
    p.epochs = 540;  // three hours
    p.start = 237600.0;
    p.fresh_ephemerides = true;
    p.habits.clock_drift = -1.0e-6;
    p.habits.millisecond_steps = true;
    p.habits.startup_jump_ms = -0.577;
    p.habits.wrapping_smooth_count = true;
    p.habits.placeholder_epochs = 2;
    return p;
}

Plan Stop_And_Go() {
    Plan p;
    // Four full rounds of 240 + 35 = 275 epochs.
    p.epochs = 1100;
    p.start = 237600.0;
    p.rover.occupation_epochs = 240;
    p.rover.moving_epochs = 35;
    p.site = "ROV1";
    return p;
}

Plan Two_Day_Session() {
    Plan p;
    p.week = 907;                     // 1997-05-25 to 05-31
    p.start = 3 * 86400.0 + 64800.0;  // Wednesday 1997-05-28 18:00
    p.interval = 30;
    p.epochs = 1440;  // to 05-29 06:00
    p.leap_seconds = 11;
    p.gap_every = 97;
    p.site = "TWOD";
    p.fresh_ephemerides = true;
    p.habits.clock_drift = -1.0e-6;
    p.habits.millisecond_steps = true;
    p.habits.wrapping_smooth_count = true;
    return p;
}

std::vector<std::string> Scenario_Names() {
    return {"z12", "gg24", "z18", "drifting", "rover", "two-day"};
}

Plan Scenario_Plan(const std::string& name) {
    if (name == "drifting") return Drifting_Session();
    if (name == "rover") return Stop_And_Go();
    if (name == "two-day") return Two_Day_Session();
    // Unknown names also end here with the default plan; only Scenario_Stream reports them, by
    // returning false and leaving out untouched.
    return Plan{};
}

bool Scenario_Stream(const std::string& name, const Plan& plan, wire::Bytes& out) {
    if (name == "gg24") {
        out = GG24(plan);
    } else if (name == "z18") {
        out = Z18(plan);
    } else if (name == "z12" || name == "drifting" || name == "rover" || name == "two-day") {
        out = Z12(plan);
    } else {
        return false;
    }
    return true;
}

bool Zero_Header_Week(std::vector<unsigned char>& b_file) {
    // The size is tested before any byte is read or written, and a rejected buffer stays
    // unchanged.
    if (b_file.size() < static_cast<size_t>(B_Header_Layout::SIZE) ||
        std::memcmp(b_file.data(), "Version:", 8) != 0)
        return false;
    std::fill_n(b_file.begin() + B_Header_Layout::WEEK, 4, 0);
    return true;
}

bool Zero_Reception_Times(std::vector<unsigned char>& e_file) {
    constexpr size_t RECORD = 129;
    // A partial record rejects the whole file before anything is changed. An empty file passes and
    // returns true.
    if (e_file.size() % RECORD != 0) return false;
    for (size_t at = 0; at < e_file.size(); at += RECORD) {
        unsigned char* r = e_file.data() + at;
        // GLONASS: slot + 32, and the tail 1, 0, 0, 0 that no GPS record of a
        // healthy satellite has; its time at bytes 1 (week) and 3 (second).
        const bool glonass = r[0] > 32 && r[125] == 1 && r[126] == 0 && r[127] == 0 && r[128] == 0;
        // GLONASS records lose bytes 1 to 6, week and second; the others lose only bytes 3 to 6
        // and keep their week.
        if (glonass)
            std::fill_n(r + 1, 6, 0);
        else
            std::fill_n(r + 3, 4, 0);  // after the satellite and the 16-bit week
    }
    return true;
}

}  // namespace sample_streams
