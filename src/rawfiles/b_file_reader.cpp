/*
 * Hands out epochs from a window of file bytes that moves forward as records are taken. Open fills
 * the window, Header_Found must then succeed before Next gives anything, and Next calls Refill
 * when the window ends inside an epoch. at_ and end_ bound the unread bytes of the window, while
 * offset_ gives the same position counted from the file's start, so it keeps growing when Refill
 * sets at_ back to 0.
 */
#include "rawfiles/b_file_reader.h"

#include <cerrno>
#include <cstring>

#include "rawfiles/rawfile_reports.h"

namespace rawfiles {

namespace {

// Room for many epochs; the largest epoch (a position and 24 records of
// three signal blocks) is about 2.4 KB.
constexpr size_t WINDOW = 1 << 18;

class Quiet_Errors final : public Error_Handler {
  public:
    void Record(const Report&) override {}
};

}  // namespace

B_File_Reader::~B_File_Reader() {
    if (file_) std::fclose(file_);
}

void B_File_Reader::Refill() {
    if (at_ > 0) {
        std::memmove(window_.data(), window_.data() + at_, end_ - at_);
        end_ -= at_;
        at_ = 0;
    }
    // The end shows only as a read of 0 bytes, so a file of exactly the window's size is not yet
    // known to have ended after the first fill. A read error leaves the loop the same way;
    // read_failed_ tells the two apart.
    while (!file_ended_ && end_ < window_.size()) {
        const size_t n = std::fread(window_.data() + end_, 1, window_.size() - end_, file_);
        end_ += n;
        if (n == 0) {
            file_ended_ = true;
            read_failed_ = std::ferror(file_) != 0;
        }
    }
}

bool B_File_Reader::Open(const std::string& path, std::string& error) {
    name_ = path;
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    window_.resize(WINDOW);
    Refill();
    if (read_failed_) {
        error = "read error";
        return false;
    }
    return true;
}

bool B_File_Reader::Header_Found() {
    if (!file_) return false;
    if (Parse_B_Header(window_.data(), end_, header_)) {
        header_found_ = true;
        at_ = offset_ = B_Header_Layout::SIZE;
        return true;
    }
    Quiet_Errors silent;
    auto report = quiet_ ? silent.Set("RAWFILES", __LINE__) : Report_At(__LINE__);
    if (Looks_Like_B_Header(window_.data(), end_))
        report.Print_Out(REPORT_ERROR, 0, CST(B_HEADER_SHORT, name_, end_));
    else
        report.Print_Out(REPORT_ERROR, 0, CST(NOT_A_B_FILE, name_));
    return false;
}

bool B_File_Reader::Next(PBN_RECORD& position, RAWDATA* records, size_t& offset) {
    if (done_ || !header_found_) return false;
    if (!started_) {
        started_ = true;
        const int stored_blocks = header_.bytes[B_Header_Layout::BLOCKS];
        if (stored_blocks != 1 && stored_blocks != 3 && !quiet_)
            Report_At(__LINE__).Print_Out(REPORT_WARNING, 0,
                                          CST(B_BLOCKS_UNKNOWN, name_, stored_blocks));
    }
    for (;;) {
        if (at_ == end_ && file_ended_) {
            done_ = true;
            return false;
        }
        const B_Epoch_Parse epoch =
            Parse_B_Epoch(window_.data() + at_, end_ - at_, header_.blocks, position, records);
        if (epoch.status == B_Epoch_Parse::Whole) {
            offset = offset_;
            at_ += epoch.size;
            offset_ += epoch.size;
            ++epochs_;
            return true;
        }
        // The epoch may be cut by the window's end and not the file's, so more is read and the
        // same epoch parsed again. The loop ends because WINDOW holds far more than one epoch; a
        // window smaller than an epoch would stay Short for good.
        if (epoch.status == B_Epoch_Parse::Short && !file_ended_) {
            Refill();
            continue;
        }
        done_ = cut_short_ = true;
        if (!quiet_)
            Report_B_Epoch_Problem(Report_At(__LINE__), epoch, name_, offset_, epochs_,
                                   header_.blocks);
        return false;
    }
}

}  // namespace rawfiles
