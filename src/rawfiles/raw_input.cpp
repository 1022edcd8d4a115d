/*
 * Turns a list of input pieces into one byte stream, so that the decoder need not know where one
 * piece ends and the next begins. Prepare_Pieces opens a leading fileset early to learn its
 * receiver, week and leap seconds, then hands that opened stream to the source. From there
 * Read_Input drains the open piece and has Open_Next find the following one; next_ moves forward
 * only, so a source is read once. Filesets and decoder share one queue of stored clock values.
 */
#include "rawfiles/raw_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "contracts/host/ashtech_controls.h"
#include "rawfiles/input_plan.h"
#include "rawfiles/rawfile_reports.h"

namespace rawfiles {

// Object is no direct base here, so it is a virtual one: the most derived class constructs it, and
// the arguments Stream_Source gives it do not count.
Raw_Input_Source::Raw_Input_Source(std::vector<Input_Piece> pieces, Rebuild_Options options,
                                   std::unique_ptr<Fileset_Stream> first, Mode mode, bool pausable,
                                   std::shared_ptr<Stored_Clock_Queue> clocks)
    : Object("Raw_Input_Source"),
      Stream_Source("Raw_Input_Source", mode, pausable ? 4096 : 65536),
      pieces_(std::move(pieces)),
      options_(options),
      first_(std::move(first)),
      pausable_(pausable),
      clocks_(std::move(clocks)) {}

bool Raw_Input_Source::IsInheritedFrom(const char* name) const {
    return Same_Name(name, "Raw_Input_Source") ||
           (pausable_ && Same_Name(name, Simulator_File_Server::ClassName())) ||
           Stream_Source::IsInheritedFrom(name);
}

Raw_Input_Source::~Raw_Input_Source() {
    // Must come before the members go: once this destructor has ended, a virtual call no longer
    // reaches Read_Input, and file_ and fileset_ are gone.
    Shutdown();
    Close_Input();
}

namespace {

unsigned long long Piece_Size(const Input_Piece& p) {
    if (p.is_fileset) return Fileset_Bytes(p.set);
    std::error_code ec;
    const auto size = std::filesystem::file_size(p.path, ec);
    // A size that cannot be had, as for a pipe, counts as 0 instead of throwing.
    return ec ? 0 : size;
}

}  // namespace

unsigned long long Raw_Input_Source::Total_Size() const {
    unsigned long long total = 0;
    for (const Input_Piece& p : pieces_) total += Piece_Size(p);
    return total;
}

std::string Raw_Input_Source::Describe_Input() const {
    if (!current_.empty()) return current_;
    return pieces_.empty() ? std::string("(no file)") : pieces_.front().path;
}

bool Raw_Input_Source::Open_Next() {
    while (next_ < pieces_.size()) {
        // next_ moves on before the attempt, so a piece that fails to open is passed over and not
        // tried again.
        const size_t index = next_++;
        const Input_Piece& piece = pieces_[index];
        current_ = piece.path;
        // Taken from the bytes read, not from the sizes: with pieces of 100, 40 and 60 bytes and
        // the second unreadable, the third starts at 100 and the count ends at 160 of 200.
        before_piece_ = input_read_.load();
        fileset_size_ = piece.is_fileset ? Piece_Size(piece) : 0;
        if (piece.is_fileset) {
            std::unique_ptr<Fileset_Stream> opened =
                index == 0 && first_ ? std::move(first_)
                                     : std::make_unique<Fileset_Stream>(piece.set, options_);
            first_.reset();
            if (!opened->Info().ok) continue;
            fileset_ = std::move(opened);
            return true;
        }
        if (file_.Open(piece.path)) return true;
        Report_Input_Problem(5001, file_.Error());
    }
    return false;
}

bool Raw_Input_Source::Open_Input() {
    return Open_Next();
}

void Raw_Input_Source::Close_Input() {
    file_.Close();
    fileset_.reset();
}

long Raw_Input_Source::Read_Input(unsigned char* buffer, size_t max) {
    while (file_.Is_Open() || fileset_) {
        bool error = false;
        if (fileset_) {
            const size_t n = fileset_->Read(buffer, max);
            if (n > 0) {
                // The rebuilt stream differs in length from the files, so n is not added. With 500
                // bytes before it, a fileset of 2000 bytes read to 0.25 gives 500 + 500 = 1000.
                input_read_ = before_piece_ +
                              static_cast<unsigned long long>(static_cast<double>(fileset_size_) *
                                                              fileset_->Fraction_Read());
                return static_cast<long>(n);
            }
        } else {
            // Bytes, or nothing yet from a pipe (standard input).
            const long n = file_.Read(buffer, max);
            if (n >= 0) {
                input_read_ += static_cast<unsigned long long>(n);
                return n;
            }
            error = n == platform::Input_File::FAILED;
            if (error) Report_Input_Problem(5002, file_.Error());
        }
        Close_Input();
        // A failed piece does not stop the run while a later one opens; INPUT_ERROR is returned
        // only when nothing is left after the failure.
        if (!Open_Next()) return error ? INPUT_ERROR : INPUT_END;
    }
    return INPUT_END;
}

Prepared_Input Prepare_Inputs(const std::vector<std::string>& arguments,
                              const Raw_Input_Options& options) {
    return Prepare_Plan(Plan_Inputs(arguments, {options.recursive}), options);
}

Prepared_Input Prepare_Pieces(std::vector<Input_Piece> pieces, const Raw_Input_Options& options) {
    Prepared_Input in;
    in.pieces = std::move(pieces);
    if (in.pieces.empty()) {
        in.error = "no input";
        return in;
    }
    std::unique_ptr<Fileset_Stream> first;
    in.has_filesets = std::any_of(in.pieces.begin(), in.pieces.end(),
                                  [](const Input_Piece& p) { return p.is_fileset; });
    // Any fileset calls for the queue, not just a leading one, because rebuild below serves them
    // all. It holds a bare pointer, so the source gets a share of the ownership.
    if (in.has_filesets) in.clocks = std::make_shared<Stored_Clock_Queue>();
    const Rebuild_Options rebuild{options.week_reference, in.clocks.get()};
    if (in.pieces.front().is_fileset) {
        first = std::make_unique<Fileset_Stream>(in.pieces.front().set, rebuild);
        const Rebuilt_Fileset& info = first->Info();
        // A fileset without a week still names its receiver.
        if (info.week_unknown) in.model_type = info.model_type;
        if (info.ok) {
            in.model_type = info.model_type;
            in.week = info.week;
            in.leap_seconds = info.leap_seconds;
            in.site = info.site;
            in.header = info.header;
        }
    }
    in.source = std::make_unique<Raw_Input_Source>(in.pieces, rebuild, std::move(first),
                                                   options.mode, options.pausable, in.clocks);
    // True even when the first fileset could not be rebuilt: Open_Next skips it, and week stays
    // empty.
    in.ok = true;
    return in;
}

void Set_Up_Decoder(Ashtech_Controls& decoder, const Prepared_Input& input,
                    std::optional<int> week_reference) {
    decoder.Set_Stored_Clocks(input.clocks.get());
    // Without a week from a leading fileset, the decoder keeps its own week and leap seconds.
    if (!input.week) return;
    decoder.Set_Week_Reference(week_reference.value_or(*input.week));
    decoder.Set_Leap_Seconds(input.leap_seconds);
}

}  // namespace rawfiles
