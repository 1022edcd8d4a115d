// The inputs of a command as one byte source: receiver stream files as they
// are, and B files, filesets and folders of them as the stream rebuilt from
// their records, so that every command feeds the one decoder the same way.
//
//   rawfiles::Prepared_Input in = rawfiles::Prepare_Inputs({"archive/B0810A94.123"}, {});
//   if (!in.ok) fail(in.error);
//   raw->InitDirect(in.source.get(), nullptr, in.model_type.value_or(chosen), ...);
//   rawfiles::Set_Up_Decoder(ashtech, in);   // week reference and leap seconds
//   in.source->Work();
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_file.h"
#include "platform/kernel/stream_source.h"
#include "rawfiles/fileset.h"
#include "rawfiles/stored_clock_queue.h"
#include "rawfiles/stream_rebuilder.h"

class Ashtech_Controls;

namespace rawfiles {

struct Input_Piece {
    bool is_fileset = false;
    std::string path;  // the stream file, or the fileset's B file
    Fileset set;
};

// Reads the pieces in order: stream files as they are, filesets rebuilt one
// at a time when the reading reaches them.
class Raw_Input_Source final : public Stream_Source {
  public:
    // pausable: the source of a synchronised replay (smaller chunks, taken
    // by the module for a replay source).
    // first: the first piece's fileset, already opened.
    // clocks: where the filesets' stored clock values go (options.clocks).
    Raw_Input_Source(std::vector<Input_Piece> pieces, Rebuild_Options options,
                     std::unique_ptr<Fileset_Stream> first, Mode mode, bool pausable = false,
                     std::shared_ptr<Stored_Clock_Queue> clocks = nullptr);
    ~Raw_Input_Source() override;
    // Size of all input files in bytes (for progress display).
    unsigned long long Total_Size() const;
    // How much of that has been read: stream files byte for byte, a fileset
    // in proportion to its rebuilt stream. Safe from any thread.
    unsigned long long Input_Bytes_Read() const { return input_read_.load(); }
    bool IsInheritedFrom(const char* name) const override;

  protected:
    long Read_Input(unsigned char* buffer, size_t max) override;
    bool Open_Input() override;
    void Close_Input() override;
    std::string Describe_Input() const override;

  private:
    bool Open_Next();

    std::vector<Input_Piece> pieces_;
    Rebuild_Options options_;
    std::unique_ptr<Fileset_Stream> first_;
    size_t next_ = 0;
    platform::Input_File file_;
    std::unique_ptr<Fileset_Stream> fileset_;  // the fileset being read
    unsigned long long fileset_size_ = 0;      // bytes of the fileset being read
    unsigned long long before_piece_ = 0;      // input bytes of the pieces before it
    std::atomic<unsigned long long> input_read_{0};
    std::string current_;
    bool pausable_;
    std::shared_ptr<Stored_Clock_Queue> clocks_;
};

struct Raw_Input_Options {
    std::optional<int> week_reference;  // default: each file name's date
    bool recursive = false;             // folders with their subfolders
    Stream_Source::Mode mode = Stream_Source::Mode::Threaded;
    bool pausable = false;  // for a synchronised replay
};

struct Prepared_Input {
    bool ok = false;
    std::string error;  // why not
    std::vector<Input_Piece> pieces;
    std::unique_ptr<Raw_Input_Source> source;
    bool has_filesets = false;
    // Of the first fileset, known before the stream runs.
    std::optional<int> model_type;  // the receiver its B header names
    std::optional<int> week;        // the session's GPS week
    int leap_seconds = 0;
    std::optional<Site_Information> site;
    std::optional<B_Header> header;
    // The filesets' stored clock values (shared with the source).
    std::shared_ptr<Stored_Clock_Queue> clocks;
};

// Turns the input arguments (stream files, B files, folders) into the byte
// source and what the decoder needs to know before it starts: the plan of
// Plan_Inputs (input_plan.h) carried out.
Prepared_Input Prepare_Inputs(const std::vector<std::string>& arguments,
                              const Raw_Input_Options& options);

// The same for inputs already expanded (one receiver of a replay each).
Prepared_Input Prepare_Pieces(std::vector<Input_Piece> pieces, const Raw_Input_Options& options);

// Gives the decoder the session's week (unless the host set one), the leap
// seconds that the files do not carry and their epochs' clock values at full
// precision. Call before the stream starts.
void Set_Up_Decoder(Ashtech_Controls& decoder, const Prepared_Input& input,
                    std::optional<int> week_reference = std::nullopt);

}  // namespace rawfiles
