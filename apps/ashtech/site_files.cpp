/*
 * Derives a small S file from the start of each B file and writes it in the same folder.
 * Write_Beside picks the names that need one and hands each path to Site_Of, which parses the
 * header, the first epoch and the file name into one Site_Information. The text made from that is
 * then written in a single call. A B file that yields no information is passed over without a
 * message, while a failed write is reported and the loop goes on with the next file.
 */
#include "site_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "rawfiles/b_file.h"
#include "rawfiles/fileset.h"
#include "rawfiles/s_file.h"

namespace site_files {

namespace {

namespace fs = std::filesystem;

// The first epoch of a B file.
class First_Epoch final : public rawfiles::B_Epoch_Visitor {
  public:
    void B_Epoch(const PBN_RECORD& position, const RAWDATA*, size_t) override {
        // A copy: the record is packed, its fields are not aligned.
        const double time = position.tow;
        // Later epochs in the buffer leave the value alone, so the first one wins.
        if (!tow) tow = time;
    }
    std::optional<double> tow;
};

std::optional<rawfiles::Site_Information> Site_Of(const std::string& b_file,
                                                  std::optional<double> antenna_height_m) {
    std::ifstream in(b_file, std::ios::binary);
    // The header and the first epoch are all that is needed.
    std::vector<unsigned char> data(B_Header_Layout::SIZE + sizeof(PBN_RECORD) +
                                    24 * sizeof(RAWDATA));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A file shorter than the buffer leaves zeros at its end; cutting to the bytes read keeps the
    // parsers from taking them for data.
    data.resize(static_cast<size_t>(in.gcount()));
    rawfiles::B_Header header;
    if (!rawfiles::Parse_B_Header(data.data(), data.size(), header)) return std::nullopt;
    First_Epoch first;
    rawfiles::Read_B_File(b_file, data.data(), data.size(), first, true);
    rawfiles::Site_Information info;
    const std::optional<rawfiles::Raw_File_Name> name =
        rawfiles::Parse_Raw_File_Name(fs::path(b_file).filename().string());
    if (!name) return std::nullopt;
    info.site = name->site;
    info.session = std::string(1, name->session);
    // Without a positive week in the header, the field stays as Site_Information initialises it.
    if (header.week > 0) info.week = static_cast<int>(header.week);
    info.time = first.tow;
    info.before.antenna_height = info.after.antenna_height = antenna_height_m;
    info.receiver_type = header.model;
    info.nav_version = header.firmware;
    return info;
}

}  // namespace

bool Write_Beside(const std::vector<std::string>& b_files, std::optional<double> antenna_height_m) {
    bool ok = true;
    for (const std::string& b_file : b_files) {
        const fs::path b(b_file);
        std::string s_name = b.filename().string();
        if (s_name.empty() || (s_name[0] != 'B' && s_name[0] != 'b')) continue;
        // Only the first letter changes and its case is kept: BSITEA24.001 gives SSITEA24.001.
        s_name[0] = s_name[0] == 'B' ? 'S' : 's';
        const fs::path s = b.parent_path() / s_name;
        std::error_code ec;
        // An S file already there is never overwritten.
        if (fs::exists(s, ec) || !fs::exists(b, ec)) continue;
        const std::optional<rawfiles::Site_Information> info = Site_Of(b_file, antenna_height_m);
        if (!info) continue;
        const std::string text = rawfiles::S_File_Text(*info);
        std::FILE* f = std::fopen(s.string().c_str(), "wb");
        const bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // Kept before fclose, which may change errno.
        const int saved = errno;
        // Buffered bytes may reach the disk only at fclose, so a full disk can show up here after
        // a complete fwrite.
        if (f && std::fclose(f) != 0 && written) {
            std::fprintf(stderr, "ashtech: cannot write %s: %s\n", s.string().c_str(),
                         std::strerror(errno));
            ok = false;
        } else if (!written) {
            std::fprintf(stderr, "ashtech: cannot write %s: %s\n", s.string().c_str(),
                         std::strerror(saved ? saved : EIO));
            ok = false;
        }
    }
    return ok;
}

}  // namespace site_files
