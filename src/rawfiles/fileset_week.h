// The GPS week of a fileset's first epoch. The B header's week word is 0 in
// the maker's own recordings ("not given") and only 10 bits on older
// firmware, so the week comes from the best of what the files say: the
// header when it gives one, else the week reference the user chose, else the
// file name's date, else the S file's WEEK, else the E file's ephemerides.
// The others are held against the week taken; each that disagrees is named.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rawfiles {

struct Week_Evidence {
    unsigned header_week = 0;           // 0: not given
    std::optional<int> week_reference;  // the user's
    std::optional<long> name_day;       // the file name's date, days from the GPS epoch
    std::optional<int> s_week;          // the S file's WEEK ...
    std::optional<double> s_time;       // ... and TIME, s of week
    std::vector<unsigned> e_weeks;      // weeks of the E file's GPS ephemerides
    std::optional<double> first_tow;    // of the first position record
};

struct Week_Source {
    std::string what;  // "the B header", "the file name's date", ...
    int week = 0;
};

struct Week_Choice {
    bool resolved = false;
    Week_Source taken;
    std::vector<Week_Source> disagreeing;  // sources that give another week
};

Week_Choice Resolve_Fileset_Week(const Week_Evidence& evidence);

// The week of the first epoch nearest a day (from the GPS epoch): the
// session's date and its first second of week agree across a week's end.
int Week_Of_Day(long day, std::optional<double> first_tow);

}  // namespace rawfiles
