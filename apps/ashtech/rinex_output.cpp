/*
 * Prepares the settings of a RINEX writer and ties the writer to a decoder. Resolve_Rinex_Settings
 * turns the command line's texts into writer options and has to succeed before a Rinex_Output is
 * built from them. Rinex_Output then registers its writer as a raw sink of the decoder, and Finish
 * removes it before completing the files. Start_Rinex_Output and Finish_Rinex_Output wrap these
 * steps for callers where RINEX output is optional.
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
#include "gps_calendar.h"
#include "platform/clock.h"
#include "rinex/calendar.h"

namespace {

// "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" (also with a
// blank for the T), GPS time.
bool Parse_Time(const std::string& text, int64_t& gps_seconds) {
    // Fields that the text leaves out keep these zeros, so a date alone means midnight.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &s);
    // sscanf counts the fields it filled: 3 for a date, 6 with hours and minutes, 7 with seconds.
    // A text such as 2024-05-01T12 gives 5 and is refused.
    if (n != 3 && n != 6 && n != 7) return false;
    if (n > 3 && sep != 'T' && sep != ' ') return false;
    if (y < 1980 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 ||
        mi < 0 || s < 0)
        return false;
    gps_seconds = rinex::Gps_Seconds_Of(y, mo, d, h, mi, s);
    return true;
}

}  // namespace

// Stops at the first bad setting, by which time earlier ones have already been stored in settings.
// After false, settings should not be used.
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
        // The value counts only if it is a whole non-negative number; otherwise the clock time set
        // above stays.
        if (end != fixed && *end == '\0' && t >= 0) w.created = static_cast<std::time_t>(t);
    }
    for (auto [text, target] : {std::pair{&settings.from_text, &w.from_gps_s},
                                std::pair{&settings.to_text, &w.to_gps_s}}) {
        // An empty text leaves the writer's own limit as it was.
        if (text->empty()) continue;
        int64_t t;
        if (!Parse_Time(*text, t)) {
            error = "--from/--to want a GPS time YYYY-MM-DD[THH:MM[:SS]], not '" + *text + "'";
            return false;
        }
        *target = t;
    }
    if (!settings.position_text.empty()) {
        std::array<double, 3> xyz{};
        char rest = 0;
        // The trailing %c catches anything after the third number: "1,2,3" fills 3 fields and
        // passes, "1,2,3m" fills 4 and "1,2" fills 2, and both are refused.
        if (std::sscanf(settings.position_text.c_str(), "%lf,%lf,%lf%c", &xyz[0], &xyz[1], &xyz[2],
                        &rest) != 3) {
            error = "--position wants X,Y,Z in metres, not '" + settings.position_text + "'";
            return false;
        }
        w.header.position = xyz;
    }
    if (w.nav == rinex::Nav_Mode::Mixed && w.version != 3) {
        error = "--nav mixed needs --rinex-version 3 (RINEX 2.11 has no mixed navigation file)";
        return false;
    }
    // Above 24 only multiples of 24 pass: 48 is accepted, 36 is not.
    if (w.period_hours < 1 || (w.period_hours > 24 && w.period_hours % 24 != 0)) {
        error = "--period wants 1 to 24 hours or whole days";
        return false;
    }
    return true;
}

bool Writable_Folder(const std::string& directory, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    // What decides is whether the folder is there now, not what create_directories reported; ec
    // only adds the reason to the message.
    if (!std::filesystem::is_directory(directory)) {
        error = "cannot make the output folder " + directory + (ec ? ": " + ec.message() : "");
        return false;
    }
    const std::string probe = (std::filesystem::path(directory) / ".ashtech-rinex-probe").string();
    // Permission is found out by really creating a file, which is removed again straight away.
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) {
        error = "cannot write into " + directory + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
}

Rinex_Output::Rinex_Output(const Rinex_Settings& settings, Ashtech_Controls& decoder,
                           std::string& error, bool& ok)
    : decoder_(decoder) {
    ok = Writable_Folder(settings.directory, error);
    // Leaves writer_ null, which makes Finish and the destructor do nothing. Writer() must not be
    // called on such an object.
    if (!ok) return;
    writer_ = std::make_unique<rinex::Writer>(settings.writer);
    decoder_.Add_Raw_Sink(writer_.get());
    attached_ = true;
}

// While the writer is still attached the decoder must outlive this object. An error found here is
// lost, so callers that need the result call Finish themselves.
Rinex_Output::~Rinex_Output() {
    std::string error;
    Finish(nullptr, error);
}

bool Rinex_Output::Finish(std::FILE* names, std::string& error) {
    if (!writer_) return true;
    if (attached_) {
        // After this no call of the decoder's reader is inside the writer.
        decoder_.Remove_Raw_Sink(writer_.get());
        attached_ = false;
    }
    const bool ok = writer_->Finish();
    if (names) {
        // The names are printed even if finishing failed, before the error is handed back.
        for (const auto& path : writer_->Files_Written()) std::fprintf(names, "%s\n", path.c_str());
        std::fflush(names);
    }
    if (!ok) error = writer_->Error();
    return ok;
}

// Takes the settings by value, so resolving them leaves the caller's copy unchanged. Null with
// error untouched means that no folder was named.
std::unique_ptr<Rinex_Output> Start_Rinex_Output(Rinex_Settings settings, Ashtech_Controls& decoder,
                                                 std::string& error) {
    if (settings.directory.empty()) return nullptr;
    if (!Resolve_Rinex_Settings(settings, error)) return nullptr;
    bool ok = false;
    auto output = std::make_unique<Rinex_Output>(settings, decoder, error, ok);
    if (!ok) return nullptr;
    return output;
}

bool Finish_Rinex_Output(std::unique_ptr<Rinex_Output>& output, bool quiet) {
    if (!output) return true;
    std::string error;
    const bool ok = output->Finish(quiet ? nullptr : stderr, error);
    if (!ok) std::fprintf(stderr, "ashtech: %s\n", error.c_str());
    // The writer is released whatever the result, and a second call then returns true at once.
    output.reset();
    return ok;
}
