// Filesets of the maker's raw files: BssssAyy.ddd (positions and raw
// observations), its E (ephemerides) and S (site information) siblings of the
// same site, session, year and day, in either case, and the daily almanac
// ALMyy.ddd beside them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rawfiles {

struct Raw_File_Name {
    char kind = 'B';   // 'B', 'E' or 'S', upper case
    std::string site;  // four characters as written
    char session = 'A';
    int year = 0;  // full year
    int day = 0;   // day of year
};

// The parts of a file name (no folder); nullopt for another name.
std::optional<Raw_File_Name> Parse_Raw_File_Name(const std::string& file_name);
// True for ALMyy.ddd in either case.
bool Is_Almanac_File_Name(const std::string& file_name);

struct Fileset {
    std::string b, e, s, alm;  // paths; empty when missing (b never)
    Raw_File_Name name;
    bool named = false;  // the B file's name gives site, session and date
};

// The fileset of a B file, its siblings found beside it. Missing E and S
// files are reported once each.
Fileset Fileset_Of(const std::string& b_path);
// Every fileset in a folder (and its subfolders when recursive), in the
// order of their paths.
std::vector<Fileset> Filesets_In(const std::string& folder, bool recursive);

// Bytes of all the files of a fileset.
unsigned long long Fileset_Bytes(const Fileset& set);

// Every K-th of N filesets, from the K-th (1-based): one machine's share.
std::vector<Fileset> Shard(const std::vector<Fileset>& all, int k, int n);

}  // namespace rawfiles
