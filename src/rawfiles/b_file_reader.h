// A B file read from disk one epoch at a time through a fixed window, so that
// memory stays that of the window whatever the file's length. It reads and
// reports as Read_B_File does for the whole file in memory.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "rawfiles/b_file.h"

namespace rawfiles {

class B_File_Reader {
  public:
    explicit B_File_Reader(bool quiet = false) : quiet_(quiet) {}
    ~B_File_Reader();
    B_File_Reader(const B_File_Reader&) = delete;
    B_File_Reader& operator=(const B_File_Reader&) = delete;

    // Opens path; false with the reason when it cannot be read.
    bool Open(const std::string& path, std::string& error);
    // Whether it starts with a B header; reports why not (unless quiet).
    bool Header_Found();
    const B_Header& Header() const { return header_; }

    // The next epoch: its position and raw records (room for MAX_B_RECORDS)
    // and the offset of its position record. False at the end; a record cut
    // short or no position where one belongs ends the reading with a report.
    bool Next(PBN_RECORD& position, RAWDATA* records, size_t& offset);

    size_t Bytes_Read() const { return offset_; }  // as whole records, header included
    size_t Epochs() const { return epochs_; }
    bool Cut_Short() const { return cut_short_; }
    bool Read_Failed() const { return read_failed_; }

  private:
    // Moves what is left to the window's start and reads on behind it.
    void Refill();

    bool quiet_;
    std::string name_;
    std::FILE* file_ = nullptr;
    B_Header header_;
    std::vector<unsigned char> window_;
    size_t at_ = 0, end_ = 0;  // unread bytes of the window
    size_t offset_ = 0;        // of the window's at_ in the file
    size_t epochs_ = 0;
    bool file_ended_ = false;
    bool header_found_ = false;
    bool started_ = false;
    bool done_ = false;
    bool cut_short_ = false;
    bool read_failed_ = false;
};

}  // namespace rawfiles
