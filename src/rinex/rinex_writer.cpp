#include "rinex/rinex_writer.h"

#include <cmath>

#include "decode/framework/decoder.h"
#include "rinex/calendar.h"

namespace rinex {

namespace {

std::string Trimmed(const std::string& s) {
    const size_t end = s.find_last_not_of(" _");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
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
}

Writer::~Writer() {
    Finish();
}

void Writer::Raw_Identification(const Raw_Identity& identity) {
    std::lock_guard<std::mutex> lock(mutex_);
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

void Writer::Raw_Glonass_Almanac(int slot, int channel) {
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
    if (!e.position || e.count <= 0 || e.week <= 0) return false;
    if (options_.from_gps_s && e.gps_seconds < static_cast<double>(*options_.from_gps_s))
        return false;
    if (options_.to_gps_s && e.gps_seconds >= static_cast<double>(*options_.to_gps_s)) return false;
    if (options_.interval_s > 0.0) {
        // The time of the week in milliseconds, a multiple of the interval.
        const long long ms = std::llround(e.position->tow * 1000.0);
        const long long step = std::llround(options_.interval_s * 1000.0);
        if (step > 0 && ms % step != 0) return false;
    }
    return true;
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
    }
    if (obs_ && raw.gps_seconds <= obs_->Last_Receiver_Time()) return;

    observables::Epoch& epoch = epoch_;
    converter_.Convert(raw, epoch);
    if (epoch.satellites.empty()) return;
    const std::string site = Trimmed(epoch.site);
    if (!obs_) {
        if (options_.header.site.empty()) options_.header.site = site.empty() ? "SITE" : site;
        if (!marker_given_) marker_ = site.empty() ? options_.header.site : site;
        obs_ = std::make_unique<Obs_File>(options_, Dual_Frequency(raw), period_start_);
        std::string error;
        if (!obs_->Open(error)) return Fail(error);
        context_.marker = marker_;
    } else if (!marker_given_ && !site.empty() && site != marker_) {
        marker_ = site;
        std::string error;
        if (!obs_->New_Site(epoch, marker_, error)) return Fail(error);
    }
    std::string error;
    if (!obs_->Add(epoch, error)) return Fail(error);
    if (obs_->Epochs() == 1) span_first_ = epoch.gps_seconds;
    span_last_ = epoch.gps_seconds;
    ++epochs_written_;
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
        context_.leap_seconds = nav_.Leap_Seconds();
        context_.glonass_channels = nav_.Glonass_Channels();
        context_.clock_jumps = converter_.Clock_Jumps();
        std::string path;
        const bool ok = obs_->Finish(context_, path, error);
        obs_.reset();
        if (!ok) return Fail(error);
        written_.push_back(path);
    }
    if (period_open_ && !nav_.Finish(period_start_, first, last, written_, error))
        return Fail(error);
    period_open_ = false;
}

bool Writer::Finish() {
    std::lock_guard<std::mutex> lock(mutex_);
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
