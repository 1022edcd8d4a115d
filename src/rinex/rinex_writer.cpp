#include "rinex/rinex_writer.h"

#include <cmath>

#include "decode/framework/decoder.h"
#include "observables/epoch_selection.h"
#include "rinex/calendar.h"
#include "rinex/file_names.h"

namespace rinex {

namespace {

// The site field of a position record, trailing blanks and '_' off.
std::string Site_Field(const PBN_RECORD& p) {
    size_t n = 0;
    while (n < sizeof p.site && p.site[n] != '\0') ++n;
    const std::string s(p.site, n);
    const size_t end = s.find_last_not_of(" _");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// The receiver's site field while the antenna moves.
constexpr const char* MOVING = "????";

bool Is_Mark(const std::string& site) {
    return !site.empty() && site != MOVING;
}

// Dual-frequency records: three signal blocks from a receiver that has
// them. The single-frequency models (SCA-12, GG24) are known by their number
// also when no identification said how many blocks they send.
bool Dual_Frequency(const Raw_Epoch& e) {
    return e.blocks == 3 && e.receiver_number != DN_SCA12 && e.receiver_number != DN_GG24;
}

}  // namespace

Writer::Writer(Options options)
    : options_(std::move(options)),
      converter_(options_.observables),
      nav_(options_),
      period_seconds_(static_cast<int64_t>(options_.period_hours > 0 ? options_.period_hours : 24) *
                      3600) {
    marker_given_ = !options_.header.marker_name.empty();
    marker_ = options_.header.marker_name;
    session_given_ = options_.session;
    site_given_ = !options_.header.site.empty();
}

Writer::~Writer() {
    Finish();
}

void Writer::Raw_Identification(const Raw_Identity& identity) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The header is written when a file finishes, so an identity that comes after the first epochs
    // still reaches the open file.
    context_.identity = identity;
    context_.has_identity = true;
    options_.observables.raw_signal_strength = identity.raw_signal_strength;
    converter_.Change_Settings(options_.observables);
}

void Writer::Raw_Gps_Ephemeris(const KeplerData& eph) {
    std::lock_guard<std::mutex> lock(mutex_);
    nav_.Add(eph);
}

void Writer::Raw_Glonass_Ephemeris(const GlonassEph& eph) {
    std::lock_guard<std::mutex> lock(mutex_);
    nav_.Add(eph);
}

void Writer::Raw_Glonass_Almanac_Channel(int slot, int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    context_.almanac_channels[slot] = channel;
}

void Writer::Raw_Ionosphere(const IONOT& ion) {
    std::lock_guard<std::mutex> lock(mutex_);
    nav_.Set(ion);
}

void Writer::Raw_Utc(const UTCT& utc) {
    std::lock_guard<std::mutex> lock(mutex_);
    nav_.Set(utc);
}

bool Writer::Wanted(const Raw_Epoch& e) const {
    return observables::Epoch_Selected(e, options_.from_gps_s, options_.to_gps_s,
                                       options_.interval_s);
}

void Writer::Fail(const std::string& error) {
    if (error_.empty()) error_ = error;
    if (obs_) obs_->Abandon();
    obs_.reset();
}

void Writer::Raw_Epoch_Closed(const Raw_Epoch& raw) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++epochs_received_;
    if (!error_.empty() || !Wanted(raw)) return;
    const auto whole = static_cast<int64_t>(std::floor(raw.gps_seconds));
    const int64_t start = whole - whole % period_seconds_;
    if (period_open_ && start != period_start_) Close_Period();
    if (!error_.empty()) return;
    if (!period_open_) {
        period_open_ = true;
        period_start_ = start;
        converter_.Restart();
        split_in_period_ = false;
    }
    if (obs_ && raw.gps_seconds <= obs_->Last_Receiver_Time()) return;
    const std::string site = Site_Field(*raw.position);
    // With --split-occupations a new mark begins a file of its own, unless
    // its name would be that of a file written before (one mark twice in an
    // hour of hourly RINEX 2 files, or in a minute of RINEX 3).
    if (obs_ && options_.split_occupations && Is_Mark(site) && !first_named_.empty() &&
        site != first_named_ && site != occupation_ && !Name_Used(site, raw.gps_seconds)) {
        Close_Period();
        if (!error_.empty()) return;
        period_open_ = true;
        period_start_ = start;
        converter_.Restart();
        split_in_period_ = true;
    }

    observables::Epoch& epoch = epoch_;
    converter_.Convert(raw, epoch);
    if (epoch.satellites.empty()) return;
    std::string error;
    if (!obs_) {
        Begin_File(epoch, site);
        obs_ = std::make_unique<Obs_File>(options_, Dual_Frequency(raw), name_start_,
                                          [this] { return Header_Context(); });
        if (!obs_->Open(error)) return Fail(error);
    } else if (!Occupation_Event(epoch, site, error)) {
        return Fail(error);
    }
    if (!obs_->Add(epoch, error)) return Fail(error);
    if (obs_->Epochs() == 1) span_first_ = epoch.gps_seconds;
    span_last_ = epoch.gps_seconds;
    if (Is_Mark(site) && first_named_.empty()) {
        first_named_ = site;
        if (options_.header.site.empty()) options_.header.site = site;
    }
    if (first_occupation_open_ && !first_named_.empty() && site != first_named_ && !site.empty())
        first_occupation_open_ = false;
    if (first_occupation_open_ && site == first_named_ && epoch.has_fix) {
        first_sum_[0] += epoch.x;
        first_sum_[1] += epoch.y;
        first_sum_[2] += epoch.z;
        ++first_fixes_;
    }
    ++epochs_written_;
}

void Writer::Begin_File(const observables::Epoch& epoch, const std::string& site) {
    // The site of the file names: the command line's, else the first mark's;
    // a file without a mark takes its name at the end.
    if (options_.header.site.empty() && Is_Mark(site)) options_.header.site = site;
    occupation_ = site;
    first_named_.clear();
    first_occupation_open_ = true;
    first_sum_[0] = first_sum_[1] = first_sum_[2] = 0.0;
    first_fixes_ = 0;
    name_start_ = period_start_;
    if (options_.split_occupations && Is_Mark(site)) {
        // The occupation's own site (unless the names' site was given), its
        // start and its sequence within the day.
        if (!site_given_) options_.header.site = site;
        const auto whole = static_cast<int64_t>(std::floor(epoch.gps_seconds));
        if (options_.version == 3) {
            // A later occupation of the period is named by its own minute.
            if (split_in_period_) name_start_ = whole - whole % 60;
            options_.session = split_in_period_ ? 0 : session_given_;
        } else {
            const std::string day =
                Site_Of_Name(options_.header.site) + "/" + std::to_string(whole / DAY_SECONDS);
            const int n = (session_given_ ? session_given_ - 'a' : 0) + sequence_[day]++;
            options_.session = static_cast<char>('a' + (n < 24 ? n : 23));
        }
        names_used_.insert(Name_Key(site, epoch.gps_seconds, split_in_period_));
    }
}

bool Writer::Name_Used(const std::string& site, double gps_seconds) const {
    const std::string key = Name_Key(site, gps_seconds, true);
    return !key.empty() && names_used_.count(key) > 0;
}

// What tells a split file's name apart, beside its type: its site and the
// hour (hourly RINEX 2), the minute (a later occupation in RINEX 3) or the
// period; "" where a sequence number does (daily RINEX 2).
std::string Writer::Name_Key(const std::string& site, double gps_seconds, bool later) const {
    const auto whole = static_cast<int64_t>(std::floor(gps_seconds));
    std::string when;
    if (options_.version == 3)
        when = later ? "m" + std::to_string(whole / 60) : "p" + std::to_string(period_start_);
    else if (options_.period_hours < 24)
        when = "h" + std::to_string(whole / 3600);
    else
        return "";
    return Site_Of_Name(site_given_ ? options_.header.site : site) + "/" + when;
}

// The event before an epoch whose site differs from the one before: a
// mark after a mark or after moving is a new occupation (flag 3, its MARKER
// NAME, its position when the epoch has a fix); "????" after a mark starts
// moving the antenna (flag 2).
bool Writer::Occupation_Event(const observables::Epoch& epoch, const std::string& site,
                              std::string& error) {
    if (site.empty() || site == occupation_) return true;
    const std::string before = occupation_;
    occupation_ = site;
    if (!Is_Mark(site)) return before.empty() || !Is_Mark(before) || obs_->Moving(epoch, error);
    std::optional<std::array<double, 3>> position;
    if (epoch.has_fix) position = std::array<double, 3>{epoch.x, epoch.y, epoch.z};
    return obs_->New_Site(epoch, site, position, error);
}

void Writer::Close_Period() {
    std::string error;
    double first = static_cast<double>(period_start_);
    double last = first + static_cast<double>(period_seconds_);
    if (obs_ && obs_->Epochs() > 0) {
        first = span_first_;
        last = span_last_;
    }
    if (obs_) {
        if (options_.header.site.empty()) options_.header.site = marker_given_ ? marker_ : "SITE";
        context_ = Header_Context();
        std::string path;
        const bool ok = obs_->Finish(context_, path, error);
        obs_.reset();
        if (!ok) return Fail(error);
        written_.push_back(path);
    }
    if (period_open_ && !nav_.Finish(name_start_, first, last, written_, error)) return Fail(error);
    period_open_ = false;
}

Obs_Header_Context Writer::Header_Context() const {
    Obs_Header_Context c = context_;
    c.marker = marker_given_           ? marker_
               : !first_named_.empty() ? first_named_
                                       : options_.header.site;
    c.position.reset();
    if (first_fixes_ > 0)
        c.position =
            std::array<double, 3>{first_sum_[0] / first_fixes_, first_sum_[1] / first_fixes_,
                                  first_sum_[2] / first_fixes_};
    c.leap_seconds = nav_.Leap_Seconds();
    c.glonass_channels = nav_.Glonass_Channels();
    c.clock_jumps = converter_.Clock_Jumps();
    c.clock_jump_count = converter_.Clock_Jump_Count();
    c.clock_steps_repaired = converter_.Steps_Repaired();
    return c;
}

bool Writer::Finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second call, such as the destructor's after an explicit one, finds no open file or period
    // and changes nothing.
    if (error_.empty()) Close_Period();
    return error_.empty();
}

std::vector<std::string> Writer::Files_Written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

std::string Writer::Error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

int Writer::Epochs_Written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return epochs_written_;
}

int Writer::Epochs_Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return epochs_received_;
}

}  // namespace rinex
