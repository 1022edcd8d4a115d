#include "rawfiles/raw_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "contracts/host/ashtech_controls.h"
#include "rawfiles/input_plan.h"
#include "rawfiles/rawfile_reports.h"

namespace rawfiles {

Raw_Input_Source::Raw_Input_Source(std::vector<Input_Piece> pieces, Rebuild_Options options,
                                   std::optional<Rebuilt_Fileset> first, Mode mode, bool pausable)
    : Object("Raw_Input_Source"),
      Stream_Source("Raw_Input_Source", mode, pausable ? 4096 : 65536),
      pieces_(std::move(pieces)),
      options_(options),
      first_(std::move(first)),
      pausable_(pausable) {}

bool Raw_Input_Source::IsInheritedFrom(const char* name) const {
    return Same_Name(name, "Raw_Input_Source") ||
           (pausable_ && Same_Name(name, Simulator_File_Server::ClassName())) ||
           Stream_Source::IsInheritedFrom(name);
}

Raw_Input_Source::~Raw_Input_Source() {
    Shutdown();
    Close_Input();
}

namespace {

unsigned long long Piece_Size(const Input_Piece& p) {
    if (p.is_fileset) return Fileset_Bytes(p.set);
    std::error_code ec;
    const auto size = std::filesystem::file_size(p.path, ec);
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
        const size_t index = next_++;
        const Input_Piece& piece = pieces_[index];
        current_ = piece.path;
        before_piece_ = input_read_.load();
        fileset_size_ = piece.is_fileset ? Piece_Size(piece) : 0;
        if (piece.is_fileset) {
            Rebuilt_Fileset rebuilt =
                index == 0 && first_ ? std::move(*first_) : Rebuild_Stream(piece.set, options_);
            first_.reset();
            if (!rebuilt.ok) continue;
            rebuilt_ = std::move(rebuilt.stream);
            rebuilt_at_ = 0;
            reading_rebuilt_ = true;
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
    reading_rebuilt_ = false;
    rebuilt_.clear();
    rebuilt_.shrink_to_fit();
}

long Raw_Input_Source::Read_Input(unsigned char* buffer, size_t max) {
    while (file_.Is_Open() || reading_rebuilt_) {
        bool error = false;
        if (reading_rebuilt_) {
            const size_t n = std::min(max, rebuilt_.size() - rebuilt_at_);
            if (n > 0) {
                std::memcpy(buffer, rebuilt_.data() + rebuilt_at_, n);
                rebuilt_at_ += n;
                input_read_ = before_piece_ + static_cast<unsigned long long>(
                                                  static_cast<double>(fileset_size_) * rebuilt_at_ /
                                                  static_cast<double>(rebuilt_.size()));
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
    const Rebuild_Options rebuild{options.week_reference};
    std::optional<Rebuilt_Fileset> first;
    in.has_filesets = std::any_of(in.pieces.begin(), in.pieces.end(),
                                  [](const Input_Piece& p) { return p.is_fileset; });
    if (in.pieces.front().is_fileset) {
        first = Rebuild_Stream(in.pieces.front().set, rebuild);
        // A fileset without a week still names its receiver.
        if (first->week_unknown) in.model_type = first->model_type;
        if (first->ok) {
            in.model_type = first->model_type;
            in.week = first->week;
            in.leap_seconds = first->leap_seconds;
            in.site = first->site;
            in.header = first->header;
        }
    }
    in.source = std::make_unique<Raw_Input_Source>(in.pieces, rebuild, std::move(first),
                                                   options.mode, options.pausable);
    in.ok = true;
    return in;
}

void Set_Up_Decoder(Ashtech_Controls& decoder, const Prepared_Input& input,
                    std::optional<int> week_reference) {
    if (!input.week) return;
    decoder.Set_Week_Reference(week_reference.value_or(*input.week));
    decoder.Set_Leap_Seconds(input.leap_seconds);
}

}  // namespace rawfiles
