#include "rawfiles/fileset_week.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "rawfiles/gps_dates.h"

namespace rawfiles {

namespace {

constexpr double WEEK_SECONDS = 604800.0;

long Floor_Div(long a, long b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

int Day_Of_Week(double tow) {
    return std::clamp(static_cast<int>(std::floor(tow / 86400.0)), 0, 6);
}

// The week of the first epoch nearest the instant of a week and second.
int Week_Near_Instant(int week, double second, std::optional<double> first_tow) {
    if (!first_tow) return week;
    return static_cast<int>(
        std::lround((week * WEEK_SECONDS + second - *first_tow) / WEEK_SECONDS));
}

// The most frequent of the E file's weeks (the earliest of equals).
std::optional<int> Ephemeris_Week(const std::vector<unsigned>& weeks, int reference) {
    std::map<int, int> count;
    for (unsigned w : weeks) ++count[Nearest_Week(w, reference)];
    std::optional<int> best;
    int most = 0;
    for (auto [week, n] : count)
        if (n > most) most = n, best = week;
    return best;
}

}  // namespace

int Week_Of_Day(long day, std::optional<double> first_tow) {
    if (!first_tow) return static_cast<int>(Floor_Div(day, 7));
    return static_cast<int>(Floor_Div(day - Day_Of_Week(*first_tow) + 3, 7));
}

Week_Choice Resolve_Fileset_Week(const Week_Evidence& ev) {
    std::optional<int> name_week;
    if (ev.name_day && *ev.name_day >= 0) name_week = Week_Of_Day(*ev.name_day, ev.first_tow);
    if (name_week && *name_week < 0) name_week.reset();  // before the GPS origin
    // The reference that gives the full week of a 10-bit one.
    const int reference = ev.week_reference ? *ev.week_reference : name_week.value_or(-1);

    struct Candidate {
        Week_Source source;
        int slack = 0;      // weeks it may differ by and still agree
        bool hint = false;  // taken when nothing better, never held against
    };
    std::vector<Candidate> candidates;  // in the order of trust
    if (ev.header_week != 0) {
        const int week = Nearest_Week(ev.header_week, reference);
        const bool widened = static_cast<unsigned>(week) != ev.header_week;
        candidates.push_back(
            {{widened ? std::string("the B header's 10-bit week near ") +
                            (ev.week_reference ? "the week reference" : "the file name's date")
                      : std::string("the B header"),
              week}});
    }
    if (ev.week_reference)
        candidates.push_back({{"the week reference", *ev.week_reference}, 0, true});
    if (name_week) candidates.push_back({{"the file name's date", *name_week}});
    if (ev.s_week) {
        const int week = Nearest_Week(static_cast<unsigned>(*ev.s_week), reference);
        const bool timed = ev.s_time && *ev.s_time >= 0.0 && *ev.s_time < WEEK_SECONDS;
        const int near = timed ? Week_Near_Instant(week, *ev.s_time, ev.first_tow) : week;
        candidates.push_back({{"the S file's WEEK", near}});
    }
    // Ephemerides of a session may be of the week before or after.
    if (const std::optional<int> e_week = Ephemeris_Week(ev.e_weeks, reference))
        candidates.push_back({{"the E file's ephemerides", *e_week}, 1});

    // A week before the GPS origin is no finding.
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [](const Candidate& c) { return c.source.week < 0; }),
                     candidates.end());
    Week_Choice choice;
    if (candidates.empty()) return choice;
    choice.resolved = true;
    choice.taken = candidates.front().source;
    for (size_t i = 1; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        if (!c.hint && std::abs(c.source.week - choice.taken.week) > c.slack)
            choice.disagreeing.push_back(c.source);
    }
    return choice;
}

}  // namespace rawfiles
