/*
 * Gives each fileset an output place relative to the deepest folder common to all of them, and
 * detects places that would collide. Relative_Places makes folders absolute and narrows the root
 * folder by folder; Clashes groups B files by place, and Place_Of_Each turns the two parallel
 * lists into a lookup.
 */
#include "batch_places.h"

#include <filesystem>
#include <map>

namespace batch {

namespace {

namespace fs = std::filesystem;

fs::path Absolute_Folder_Of(const std::string& b_path) {
    std::error_code ec;
    // The canonical form resolves links and dots where the path exists, so two spellings of one
    // folder compare equal.
    fs::path absolute = fs::weakly_canonical(fs::absolute(b_path, ec), ec);
    return absolute.parent_path();
}

// The longest leading run of folders that a and b share.
fs::path Common_Folder(const fs::path& a, const fs::path& b) {
    fs::path common;
    // Compares whole path elements, not characters: /data/day1 and /data/day10 share /data.
    for (auto i = a.begin(), j = b.begin(); i != a.end() && j != b.end() && *i == *j; ++i, ++j)
        common /= *i;
    return common;
}

}  // namespace

std::vector<std::string> Relative_Places(const std::vector<rawfiles::Fileset>& sets) {
    std::vector<fs::path> folders;
    for (const rawfiles::Fileset& set : sets) folders.push_back(Absolute_Folder_Of(set.b));
    fs::path root = folders.empty() ? fs::path() : folders.front();
    for (const fs::path& folder : folders) root = Common_Folder(root, folder);
    std::vector<std::string> places;
    // With root /data, /data/day1/b1 becomes "day1/b1". A file in the root itself gives "./b1",
    // which normalizing shortens to "b1"; the generic form uses forward slashes on every platform.
    for (size_t i = 0; i < sets.size(); ++i)
        places.push_back((folders[i].lexically_relative(root) / fs::path(sets[i].b).filename())
                             .lexically_normal()
                             .generic_string());
    return places;
}

std::optional<std::string> Clashes(const std::vector<rawfiles::Fileset>& sets,
                                   const std::vector<std::string>& places) {
    std::map<std::string, std::vector<std::string>> by_place;
    for (size_t i = 0; i < sets.size() && i < places.size(); ++i)
        by_place[places[i]].push_back(sets[i].b);
    std::string text;
    // The map is sorted by place, so the message does not depend on the order of the inputs.
    for (const auto& [place, owners] : by_place) {
        if (owners.size() < 2) continue;
        if (!text.empty()) text += "; ";
        // Three owners read "A, B and C all go to X".
        for (size_t i = 0; i < owners.size(); ++i)
            text += (i == 0 ? "" : i + 1 == owners.size() ? " and " : ", ") + owners[i];
        text += " all go to " + place;
    }
    if (text.empty()) return std::nullopt;
    return text;
}

std::map<std::string, std::string> Place_Of_Each(const std::vector<rawfiles::Fileset>& sets,
                                                 const std::vector<std::string>& places) {
    std::map<std::string, std::string> place_of;
    for (size_t i = 0; i < sets.size() && i < places.size(); ++i) place_of[sets[i].b] = places[i];
    return place_of;
}

}  // namespace batch
