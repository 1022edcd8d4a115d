// The receiver stream behind a fileset: the identification reply from the B
// header, per epoch the observation messages (MPC with three signal blocks,
// MCA with C/A only) of its raw records under the sequence tag of the epoch
// time and the position message that closes it, and the ephemerides (SNV,
// SNG) and almanacs (SAL, SAG) at the time the receiver sent them. Decoding
// it gives what decoding the original stream gives for the epochs and
// records the files hold; recording it gives the same files again.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rawfiles/b_file.h"
#include "rawfiles/fileset.h"
#include "rawfiles/fileset_week.h"
#include "rawfiles/s_file.h"

namespace rawfiles {

class Stored_Clock_Queue;

struct Rebuild_Options {
    std::optional<int> week_reference;  // default: the week of the file name's date
    // Where the epochs' clock values go that their position messages, being
    // floats, do not hold exactly (none: they are rounded).
    Stored_Clock_Queue* clocks = nullptr;
};

struct Rebuilt_Fileset {
    bool ok = false;            // a B header was read and the session's week is known
    bool week_unknown = false;  // the header was read, but nothing gives the week
    std::vector<unsigned char> stream;
    B_Header header;
    int week = 0;             // GPS week of the session's first epoch
    std::string week_source;  // what gave it ("the file name's date", ...)
    int leap_seconds = 0;     // GPS-UTC at the first epoch
    int model_type = 30;      // the decoder's model type for the header's receiver
    std::optional<Site_Information> site;
    size_t bytes_read = 0;  // of all the files
    size_t epochs = 0, raw_records = 0, ephemerides = 0, almanacs = 0;
    int satellites = 0;                          // distinct satellites observed
    double first_epoch = 0.0, last_epoch = 0.0;  // GPS seconds
    bool cut_short = false;
};

Rebuilt_Fileset Rebuild_Stream(const Fileset& set, const Rebuild_Options& options = {});

// The rebuilt stream of a fileset made as it is read: the B file one epoch at
// a time, each epoch after the navigation messages sent before it, so that
// memory stays that of one epoch (and the E and almanac files) whatever the
// B file's length. Opening reads the header and the first epoch and reports
// as Rebuild_Stream does; a record cut short is reported when reading reaches it.
class Fileset_Stream {
  public:
    Fileset_Stream(const Fileset& set, const Rebuild_Options& options);
    ~Fileset_Stream();
    Fileset_Stream(const Fileset_Stream&) = delete;
    Fileset_Stream& operator=(const Fileset_Stream&) = delete;

    // What the files said so far (ok: a B header was read); its stream holds
    // the bytes made and not yet read.
    const Rebuilt_Fileset& Info() const;
    // Up to max bytes of the stream; 0 at its end.
    size_t Read(unsigned char* out, size_t max);
    // How much of the B file has been turned into stream, 0 to 1.
    double Fraction_Read() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The rebuilt stream of B header, epochs and navigation records held in
// memory (tests, fuzzing). e, alm: may be empty.
Rebuilt_Fileset Rebuild_Stream(const std::string& name, const std::vector<unsigned char>& b,
                               const std::vector<unsigned char>& e,
                               const std::vector<unsigned char>& alm, int week_reference);
// The same with what the fileset's name and S file say of its week (the
// header, first epoch and E file weeks are taken from the data). A fileset
// whose week nothing gives is reported and not rebuilt (ok false).
Rebuilt_Fileset Rebuild_Stream(const std::string& name, const std::vector<unsigned char>& b,
                               const std::vector<unsigned char>& e,
                               const std::vector<unsigned char>& alm, const Week_Evidence& hints);

// What a fileset's name, its S file and the user's reference say of its week.
Week_Evidence Week_Hints_Of(const Fileset& set, std::optional<int> week_reference,
                            const std::optional<Site_Information>& site);

// What a B file holds, counted without reports (batch summaries).
struct B_Survey {
    bool ok = false;
    size_t epochs = 0;
    int satellites = 0;
    double first_epoch = 0.0, last_epoch = 0.0;  // GPS seconds
};
B_Survey Survey_B_File(const Fileset& set, std::optional<int> week_reference = std::nullopt);

// The identification reply that gives a B header's texts.
std::string Rid_Text_Of(const B_Header& header);
// The decoder's model type of a header's receiver.
int Model_Type_Of(const B_Header& header);

// A whole file; false with the reason when it cannot be read.
bool Read_Whole_File(const std::string& path, std::vector<unsigned char>& data, std::string& error);

}  // namespace rawfiles
