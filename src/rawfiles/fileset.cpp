/*
 * Groups raw files into filesets by their names, without reading their contents. Filesets_In
 * collects the B files of a folder, sorts them and passes each with its folder's listing to
 * Fileset_Listed, which looks up the siblings; Fileset_Of does the same for a single path.
 * Parse_Raw_File_Name decides for both which names count. Shard goes by position, so runs that
 * divide the work must start from the same list in the same order.
 */
#include "rawfiles/fileset.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

#include "rawfiles/gps_dates.h"
#include "rawfiles/rawfile_reports.h"

namespace rawfiles {

namespace fs = std::filesystem;

namespace {

// The caller checks the length first: s must hold at least from + n characters. The cast is needed
// because isdigit is undefined for the negative values a char may have.
bool Digits(const std::string& s, size_t from, size_t n) {
    for (size_t i = from; i < from + n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool Same_Ignoring_Case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Upper(x) == Upper(y); });
}

std::string Two(int v) {
    const char t[] = {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10), 0};
    return t;
}
// Gives the last three digits with leading zeros: 45 becomes "0" and "45", so "045".
std::string Three(int v) {
    return std::to_string(v / 100 % 10) + Two(v % 100);
}

// A folder's regular files, in the order the folder lists them: listed once
// for all the siblings of a fileset, and once for every fileset of a folder.
using Listing = std::vector<fs::path>;

Listing List_Folder(const fs::path& folder) {
    Listing files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (std::error_code type_error; it->is_regular_file(type_error))
            files.push_back(it->path());
    return files;
}

// The file of listing whose name, ignoring case, is wanted.
std::string Beside(const Listing& listing, const std::string& wanted) {
    std::string found;
    for (const fs::path& path : listing) {
        const std::string name = path.filename().string();
        if (!Same_Ignoring_Case(name, wanted)) continue;
        // The exact spelling first, else the first in name order.
        if (name == wanted) return path.string();
        // A folder lists its files in no fixed order, so the smallest path is kept to make the
        // choice the same on every run.
        if (found.empty() || path.string() < found) found = path.string();
    }
    return found;
}

fs::path Folder_Of(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The fileset of b_path, its siblings taken from its folder's listing.
Fileset Fileset_Listed(const std::string& b_path, const Listing& listing) {
    Fileset set;
    set.b = b_path;
    const std::string file_name = fs::path(b_path).filename().string();
    const std::optional<Raw_File_Name> name = Parse_Raw_File_Name(file_name);
    if (!name) return set;
    set.name = *name;
    set.named = true;
    for (char kind : {'E', 'S'}) {
        std::string sibling = file_name;
        // Only the first letter changes, so the sibling must share site, session, year and day
        // with the B file.
        sibling[0] = kind;
        std::string& slot = kind == 'E' ? set.e : set.s;
        slot = Beside(listing, sibling);
        if (slot.empty())
            Report_At(__LINE__).Print_Out(REPORT_WARNING, 0,
                                          CST(SIBLING_MISSING, b_path, std::string(1, kind)));
    }
    // Year 1995 and day 45 look for ALM95.045. Unlike E and S, a missing almanac gives no warning;
    // alm just stays empty.
    set.alm = Beside(listing, "ALM" + Two(name->year % 100) + "." + Three(name->day));
    return set;
}

}  // namespace

std::optional<Raw_File_Name> Parse_Raw_File_Name(const std::string& n) {
    // The length is tested first, which makes the fixed positions used from here on valid.
    // B1234A95.045 gives site 1234, session A, year 1995 and day 45.
    if (n.size() != 12 || n[8] != '.' || !Digits(n, 6, 2) || !Digits(n, 9, 3)) return std::nullopt;
    const char kind = Upper(n[0]);
    const char session = Upper(n[5]);
    if ((kind != 'B' && kind != 'E' && kind != 'S') || session < 'A' || session > 'X')
        return std::nullopt;
    Raw_File_Name r;
    r.kind = kind;
    r.site = n.substr(1, 4);
    r.session = session;
    r.year = Full_Year(std::stoi(n.substr(6, 2)));
    r.day = std::stoi(n.substr(9, 3));
    if (r.day < 1 || r.day > 366) return std::nullopt;
    return r;
}

bool Is_Almanac_File_Name(const std::string& n) {
    return n.size() == 9 && Upper(n[0]) == 'A' && Upper(n[1]) == 'L' && Upper(n[2]) == 'M' &&
           Digits(n, 3, 2) && n[5] == '.' && Digits(n, 6, 3);
}

Fileset Fileset_Of(const std::string& b_path) {
    // A name that does not parse has no siblings to look for, so the folder is not listed.
    if (!Parse_Raw_File_Name(fs::path(b_path).filename().string()))
        return Fileset_Listed(b_path, {});
    return Fileset_Listed(b_path, List_Folder(Folder_Of(b_path)));
}

std::vector<Fileset> Filesets_In(const std::string& folder, bool recursive) {
    std::vector<std::string> b_files;
    std::error_code ec;
    auto consider = [&](const fs::directory_entry& entry) {
        const std::optional<Raw_File_Name> name =
            Parse_Raw_File_Name(entry.path().filename().string());
        // Kept apart from ec, so that one entry whose type cannot be read is passed over without
        // ending the walk.
        std::error_code type_error;
        if (name && name->kind == 'B' && entry.is_regular_file(type_error))
            b_files.push_back(entry.path().string());
    };
    if (recursive) {
        for (fs::recursive_directory_iterator
                 it(folder, fs::directory_options::skip_permission_denied, ec),
             end;
             !ec && it != end; it.increment(ec))
            consider(*it);
    } else {
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            consider(*it);
    }
    // An error stops the walk, but the B files found before it are still returned.
    if (ec)
        Report_At(__LINE__).Print_Out(REPORT_ERROR, 0, CST(FILE_UNREADABLE, folder, ec.message()));
    std::sort(b_files.begin(), b_files.end());
    std::vector<Fileset> sets;
    sets.reserve(b_files.size());
    std::map<fs::path, Listing> listings;  // the folders of the B files, each listed once
    for (const std::string& b : b_files) {
        const fs::path folder = Folder_Of(b);
        auto listed = listings.find(folder);
        if (listed == listings.end()) listed = listings.emplace(folder, List_Folder(folder)).first;
        sets.push_back(Fileset_Listed(b, listed->second));
    }
    return sets;
}

unsigned long long Fileset_Bytes(const Fileset& set) {
    unsigned long long total = 0;
    std::error_code ec;
    for (const std::string* path : {&set.b, &set.e, &set.s, &set.alm}) {
        if (path->empty()) continue;
        const auto size = fs::file_size(*path, ec);
        // On failure file_size returns the largest value of its type, which would spoil the sum,
        // so a file that cannot be measured adds nothing.
        if (!ec) total += size;
    }
    return total;
}

std::vector<Fileset> Shard(const std::vector<Fileset>& all, int k, int n) {
    std::vector<Fileset> share;
    if (n < 1 || k < 1 || k > n) return share;
    // With k = 2 and n = 3, seven filesets give indexes 1 and 4. The shares for k = 1 to n
    // together hold each fileset exactly once.
    for (size_t i = static_cast<size_t>(k - 1); i < all.size(); i += static_cast<size_t>(n))
        share.push_back(all[i]);
    return share;
}

}  // namespace rawfiles
