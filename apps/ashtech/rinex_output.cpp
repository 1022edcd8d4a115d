/*
 * Checks the RINEX settings, ties a rinex::Writer to a decoder as a raw sink, and closes the files
 * at the end. Settings must go through Resolve_Rinex_Settings before a Rinex_Output is built from
 * them, because the writer is made from the resolved options. While attached, the writer is fed by
 * the decoder, so the decoder must outlive the attachment; Finish ends it. Start_Rinex_Output and
 * Finish_Rinex_Output wrap these steps for a caller to whom RINEX output is optional.
 */
#include "rinex_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "contracts/host/ashtech_controls.h"
#include "contracts/host/ov_raw_decoder.h"
#include "decode/system_version.h"
#include "option_checks.h"
#include "option_values.h"
#include "platform/clock.h"

bool Resolve_Rinex_Settings(Rinex_Settings& settings, std::string& error) {
    rinex::Options& w = settings.writer;
    w.directory = settings.directory;
    w.program = std::string("ashtech ") + decode::System_Version();
    // SOURCE_DATE_EPOCH fixes the creation date, for files that must come
    // out the same on every run (the bundled examples).
    w.created = platform::Wall_Now();
    if (const char* fixed = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const long long t = std::strtoll(fixed, &end, 10);
        // Only a whole, non-negative number counts: "12x" or an empty value leaves the current
        // time in place.
        if (end != fixed && *end == '\0' && t >= 0) w.created = static_cast<std::time_t>(t);
    }
    std::optional<double> from, to;
    if (auto bad = option_checks::Time_Window(settings.from_text, settings.to_text, from, to)) {
        error = *bad;
        return false;
    }
    w.from_gps_s = from;
    w.to_gps_s = to;
    if (!settings.position_text.empty()) {
        std::vector<double> xyz;
        error = option_values::Position("--position", settings.position_text, xyz);
        if (!error.empty()) return false;
        w.header.position = std::array<double, 3>{xyz[0], xyz[1], xyz[2]};
    }
    if (w.nav == rinex::Nav_Mode::Mixed && w.version != 3) {
        error = "--nav mixed needs --rinex-version 3 (RINEX 2.11 has no mixed navigation file)";
        return false;
    }
    // 36 is refused, as 36 % 24 leaves 12; 12, 24 and 48 pass.
    if (w.period_hours < 1 || (w.period_hours > 24 && w.period_hours % 24 != 0)) {
        error = "--rinex-period wants 1 to 24 hours, or whole days (48, 72, ...) up to 8784 hours";
        return false;
    }
    return true;
}

bool Writable_Folder(const std::string& directory, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    // The folder's existence decides, not ec, which only adds the reason to the message.
    if (!std::filesystem::is_directory(directory)) {
        error = "cannot make the output folder " + directory + (ec ? ": " + ec.message() : "");
        return false;
    }
    // Creating a file shows a missing write permission now rather than after a long conversion.
    // The probe is removed again at once.
    const std::string probe = (std::filesystem::path(directory) / ".ashtech-rinex-probe").string();
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) {
        error = "cannot write into " + directory + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
}

// When ok comes back false there is no writer, and Finish and the destructor then do nothing.
Rinex_Output::Rinex_Output(const Rinex_Settings& settings, Ashtech_Controls& decoder,
                           std::string& error, bool& ok)
    : decoder_(decoder) {
    ok = Writable_Folder(settings.directory, error);
    if (!ok) return;
    writer_ = std::make_unique<rinex::Writer>(settings.writer);
    decoder_.Add_Raw_Sink(writer_.get());
    attached_ = true;
}

// An error found here is lost; a caller who wants it calls Finish first.
Rinex_Output::~Rinex_Output() {
    std::string error;
    Finish(nullptr, error);
}

// Detaches before the writer closes its files, so that no record arrives meanwhile. The names are
// listed even when finishing failed.
bool Rinex_Output::Finish(std::FILE* names, std::string& error) {
    if (!writer_) return true;
    if (attached_) {
        // After this no call of the decoder's reader is inside the writer.
        decoder_.Remove_Raw_Sink(writer_.get());
        attached_ = false;
    }
    const bool ok = writer_->Finish();
    if (names) {
        for (const auto& path : writer_->Files_Written()) std::fprintf(names, "%s\n", path.c_str());
        std::fflush(names);
    }
    if (!ok) error = writer_->Error();
    return ok;
}

// Works on its own copy of the settings. A null result means either no directory, with error
// untouched, or a failure with error set, so pass error in empty to tell them apart.
std::unique_ptr<Rinex_Output> Start_Rinex_Output(Rinex_Settings settings, Ashtech_Controls& decoder,
                                                 std::string& error) {
    if (settings.directory.empty()) return nullptr;
    if (!Resolve_Rinex_Settings(settings, error)) return nullptr;
    bool ok = false;
    auto output = std::make_unique<Rinex_Output>(settings, decoder, error, ok);
    if (!ok) return nullptr;
    return output;
}

// No output counts as success. quiet drops the file names but not the error.
bool Finish_Rinex_Output(std::unique_ptr<Rinex_Output>& output, bool quiet) {
    if (!output) return true;
    std::string error;
    const bool ok = output->Finish(quiet ? nullptr : stderr, error);
    if (!ok) std::fprintf(stderr, "ashtech: %s\n", error.c_str());
    output.reset();
    return ok;
}
