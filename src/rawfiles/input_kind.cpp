/*
 * Sorts a path into one of the input kinds by at most its first 64 bytes, then by its name.
 * Classify_Input settles streams and folders before it opens anything, and the order of its later
 * tests lets content win over the name. Refusal_Text turns the reason it stores into a full
 * message.
 */
#include "rawfiles/input_kind.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "rawfiles/b_file.h"
#include "rawfiles/fileset.h"

namespace rawfiles {

namespace {

Input_Check Refuse(const std::string& why) {
    return {Input_Kind::Refused, why};
}

// Standard input, a pipe or a device is read once, as a stream: looking at
// its first bytes would take them from the decoder.
bool Is_Standard_Input(const std::string& path) {
    if (path == "-" || path == "/dev/stdin") return true;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

}  // namespace

std::string Refusal_Text(const std::string& path, const Input_Check& check) {
    return check.kind == Input_Kind::Unreadable ? "cannot read " + path + ": " + check.reason
                                                : path + ": " + check.reason;
}

Input_Check Classify_Input(const std::string& path) {
    if (Is_Standard_Input(path)) return {Input_Kind::Stream, {}};
    std::error_code ec;
    // A path that cannot be examined counts as no folder here; fopen then gives the reason.
    if (std::filesystem::is_directory(path, ec)) return {Input_Kind::Folder, {}};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {Input_Kind::Unreadable, std::strerror(errno)};
    unsigned char head[64] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    // Taken before fclose, which may change errno.
    const int read_error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    // If some bytes arrived before the error, the input is still judged by them.
    if (n == 0 && read_error != 0) return {Input_Kind::Unreadable, std::strerror(read_error)};

    if (Looks_Like_B_Header(head, n)) return {Input_Kind::B_File, {}};
    const std::string file_name = std::filesystem::path(path).filename().string();
    const std::optional<Raw_File_Name> name = Parse_Raw_File_Name(file_name);
    const bool stream_like = n > 0 && head[0] == '$';
    const std::string text(reinterpret_cast<const char*>(head), n);
    // Searching backwards from position 0 makes this a prefix test, which also works for fewer
    // than five bytes.
    if (text.rfind("*****", 0) == 0)
        return Refuse("a site information (S) file, not a stream or B file");
    if (name && name->kind == 'B') {
        if (stream_like) return {Input_Kind::Mislabelled_Stream, {}};
        if (n == 0) return Refuse("named like a B file but empty");
        return Refuse("named like a B file but holds neither a B header nor a receiver stream");
    }
    // A leading $ outweighs the name here too, so such a file goes on as a stream.
    if (!stream_like && name && name->kind == 'E')
        return Refuse("an ephemeris (E) file: give its B file or its folder");
    if (!stream_like && Is_Almanac_File_Name(file_name))
        return Refuse("an almanac file: give the B file of its day or its folder");
    // What no test has claimed is taken as a stream, including an empty file with an ordinary
    // name.
    return {Input_Kind::Stream, {}};
}

}  // namespace rawfiles
