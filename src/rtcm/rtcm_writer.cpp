/*
 * Receiver callbacks fill shared state under one mutex, and writing an epoch turns that state into
 * a single output block. Navigation records become frames that wait in pending_ and update the
 * frequency numbers and leap seconds that GLONASS output depends on. An epoch is checked against
 * the selection, then held or passed to Write_Epoch, which converts it, builds cells and assembles
 * the block. The private methods take no lock and expect the caller to hold it. Finish must come
 * last, to flush held epochs and leftover frames.
 */
#include "rtcm/rtcm_writer.h"

#include <cmath>
#include <cstring>

#include "observables/epoch_selection.h"
#include "rtcm/frame.h"
#include "rtcm/legacy_messages.h"
#include "rtcm/msm_messages.h"
#include "rtcm/nav_messages.h"

namespace rtcm {

namespace {

// strnlen bounds the read, so a field filled to its last byte needs no terminator. Only trailing
// blanks go: "AB C  " gives "AB C", and an all-blank field gives an empty string.
std::string Trimmed(const char* text, size_t size) {
    std::string s(text, strnlen(text, size));
    const size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Stores a body; true when it differs from the one stored before.
bool Store(std::map<int, std::vector<uint8_t>>& bodies, int key, std::vector<uint8_t> body) {
    // An existing entry is left untouched here, so the comparison below still sees the old body.
    auto [it, added] = bodies.try_emplace(key, body);
    if (added) return true;
    if (it->second == body) return false;
    it->second = std::move(body);
    return true;
}

}  // namespace

// converter_ reads options_, not the moved-from parameter; this relies on options_ being declared
// before converter_ in the class.
Writer::Writer(Options options, Block_Output& output)
    : options_(std::move(options)), output_(output), converter_(options_.observables) {
    station_.id = options_.station_id;
    station_.has_height = options_.antenna_height_m.has_value();
    station_.antenna_height_m = options_.antenna_height_m.value_or(0.0);
    station_.antenna = options_.antenna;
    station_.antenna_serial = options_.antenna_serial;
    station_.receiver_serial = options_.receiver_serial;
    station_.glonass_biases = options_.glonass_biases;
}

void Writer::Raw_Identification(const Raw_Identity& identity) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string model = Trimmed(identity.model, sizeof identity.model);
    station_.receiver = model.empty() ? "ASHTECH" : "ASHTECH " + model;
    station_.firmware = Trimmed(identity.firmware, sizeof identity.firmware);
    // Kept in options_ as well, so the converter receives the complete settings with just this one
    // changed.
    options_.observables.raw_signal_strength = identity.raw_signal_strength;
    converter_.Change_Settings(options_.observables);
}

void Writer::Raw_Gps_Ephemeris(const KeplerData& eph) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (eph.prn < 1 || eph.prn > 32) return;
    std::vector<uint8_t> body = Gps_Ephemeris_Body(eph);
    // A repeat of the same body queues no frame; it goes out again only with the periodic resend.
    if (Store(gps_eph_, eph.prn, body)) Append_Frame(body, pending_);
}

void Writer::Raw_Glonass_Ephemeris(const GlonassEph& eph) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (eph.slot < 1 || eph.slot > 24) return;
    // Overwrites a number taken from the almanac, even when the ephemeris body turns out
    // unchanged.
    channels_[eph.slot] = eph.k;
    // Zero counts as not given and leaves an earlier value in place.
    if (eph.leap != 0) eph_leap_ = eph.leap;
    const std::optional<int> leap = Leap_Seconds();
    std::vector<uint8_t> body = Glonass_Ephemeris_Body(eph, leap.value_or(eph.leap));
    if (Store(glonass_eph_, eph.slot, body)) Append_Frame(body, pending_);
    // Comes after the frame is queued, so a released epoch's block carries this ephemeris ahead of
    // its observations.
    Release_Held_When_Known();
}

void Writer::Raw_Glonass_Almanac_Channel(int slot, int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An ephemeris's frequency number stays; numbers above 13 are the old
    // channel numbering, no frequency number.
    if (slot >= 1 && slot <= 24 && channel >= -7 && channel <= 13)
        channels_.try_emplace(slot, channel);
    Release_Held_When_Known();
}

void Writer::Raw_Utc(const UTCT& utc) {
    std::lock_guard<std::mutex> lock(mutex_);
    utc_leap_ = utc.dtLS;
}

std::optional<int> Writer::Leap_Seconds() const {
    // The UTC record's value wins over the ephemeris's, whichever came later.
    return utc_leap_ ? utc_leap_ : eph_leap_;
}

bool Writer::Wanted(const Raw_Epoch& e) const {
    auto seconds = [](std::optional<int64_t> t) {
        return t ? std::optional<double>(static_cast<double>(*t)) : std::nullopt;
    };
    if (!observables::Epoch_Selected(e, seconds(options_.from_gps_s), seconds(options_.to_gps_s),
                                     options_.interval_s))
        return false;
    // Strictly later than the last written epoch; an equal or earlier time is dropped.
    return !written_any_ || e.gps_seconds > last_time_;
}

void Writer::Append_Station(std::vector<uint8_t>& out) {
    if (options_.position) {
        station_.arp = *options_.position;
    } else {
        // Without a fix nothing is appended, which the caller recognises by the unchanged size.
        if (positions_ == 0) return;
        // The mean covers all fixes so far: x values of 10 and 14 give 12, and a third of 18 moves
        // it to 14.
        for (int i = 0; i < 3; ++i) station_.arp[i] = position_sum_[i] / positions_;
    }
    Append_Reference_Point(station_, out);
    Append_Descriptors(station_, out);
    if (station_.glonass) Append_Glonass_Biases(station_, out);
}

bool Writer::Lacks_Frequency_Number(const Raw_Epoch& raw) const {
    const int count = raw.count < 0 ? 0 : raw.count > 24 ? 24 : raw.count;
    for (int i = 0; i < count; ++i) {
        char system = 'G';
        int number = 0;
        if (observables::Satellite_Of(raw.records[i].svprn, raw.blocks == 3, system, number) &&
            system == 'R' && channels_.find(number) == channels_.end())
            return true;
    }
    return false;
}

void Writer::Release_Held() {
    std::vector<Held_Epoch> held;
    // The swap empties held_ before writing starts, and the local list keeps the records alive
    // while Write_Epoch reads them.
    held.swap(held_);
    for (const Held_Epoch& h : held) {
        Raw_Epoch e = h.epoch;
        e.position = &h.position;
        e.records = h.records.data();
        Write_Epoch(e);
    }
}

void Writer::Release_Held_When_Known() {
    for (const Held_Epoch& h : held_) {
        Raw_Epoch e = h.epoch;
        e.records = h.records.data();
        // One epoch still lacking a number keeps all of them back, so they leave in order of
        // arrival.
        if (Lacks_Frequency_Number(e)) return;
    }
    Release_Held();
}

void Writer::Raw_Epoch_Closed(const Raw_Epoch& raw) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++epochs_received_;
    if (!Wanted(raw)) return;
    if (!written_any_) {
        // When any of these conditions fails, for example with 30 epochs already held, the whole
        // queue is released and this epoch is written too.
        if (Lacks_Frequency_Number(raw) && held_.size() < MAX_HELD_EPOCHS &&
            raw.position != nullptr) {
            // The pointers are set again when the epoch is written.
            Held_Epoch& h = held_.emplace_back();
            h.epoch = raw;
            h.position = *raw.position;
            h.epoch.count = raw.count < 0 ? 0 : raw.count > 24 ? 24 : raw.count;
            for (int i = 0; i < h.epoch.count; ++i) h.records[i] = raw.records[i];
            h.epoch.position = nullptr;
            h.epoch.records = nullptr;
            return;
        }
        // Older epochs go first; once this one was written, Write_Epoch would reject them as out
        // of order.
        Release_Held();
    }
    Write_Epoch(raw);
}

void Writer::Write_Epoch(const Raw_Epoch& raw) {
    // Checked again because held epochs passed Wanted before any time was recorded; of two held
    // with the same time, the second stops here.
    if (written_any_ && raw.gps_seconds <= last_time_) return;
    const double now = raw.gps_seconds;
    converter_.Convert(raw, epoch_);
    // Returns before pending_ is touched, so queued navigation frames wait for the next epoch that
    // has satellites.
    if (epoch_.satellites.empty()) return;
    // The receiver's fixed positions; a record without a fix has none.
    if (epoch_.has_fix) {
        position_sum_[0] += epoch_.x;
        position_sum_[1] += epoch_.y;
        position_sum_[2] += epoch_.z;
        ++positions_;
    }
    const bool steered = converter_.Settings().clock == observables::Clock_Mode::Repair;
    const bool smoothed = converter_.Settings().code == observables::Code_Mode::Smoothed;
    cells_.Build(raw, epoch_, channels_, steered, smoothed, observations_);
    const std::optional<int> leap = Leap_Seconds();
    // Past this point a non-empty GLONASS list implies that leap has a value, which the
    // dereferences below rely on.
    if (!observations_.glonass.empty() && !leap) {
        observations_.glonass.clear();
        ++glonass_without_leap_;
    }
    // Once set, these flags stay set; they are updated before the station messages that report
    // them.
    station_.gps = station_.gps || !observations_.gps.empty();
    station_.glonass = station_.glonass || !observations_.glonass.empty();

    block_.clear();
    // Queued frames become the start of the block and pending_ is left empty.
    block_.swap(pending_);
    if (!written_any_ || now - last_station_ >= options_.station_interval_s) {
        const size_t before = block_.size();
        Append_Station(block_);
        // The timer restarts only if something was appended, so a missing position does not use up
        // the interval. With 10 s and a last sending at 100, the next is due at 110.
        if (block_.size() != before) last_station_ = now;
    }
    if (written_any_ && now - last_nav_ >= options_.eph_interval_s) {
        for (const auto& [prn, body] : gps_eph_) Append_Frame(body, block_);
        for (const auto& [slot, body] : glonass_eph_) Append_Frame(body, block_);
        last_nav_ = now;
    }
    // The first block already carries the queued ephemerides, so the resend interval is counted
    // from here.
    if (!written_any_) last_nav_ = now;
    // GLONASS first into its own buffer: whether any message of it follows
    // decides the GPS messages' multiple-message bit.
    glonass_block_.clear();
    const int glonass =
        observations_.glonass.empty() ? 0
        : options_.legacy
            ? Append_Legacy(observations_, 'R', options_.station_id, *leap, false, glonass_block_)
            : Append_Msm(observations_, 'R', {options_.msm, options_.station_id}, *leap, false,
                         glonass_block_);
    if (options_.legacy)
        Append_Legacy(observations_, 'G', options_.station_id, 0, glonass > 0, block_);
    else
        Append_Msm(observations_, 'G', {options_.msm, options_.station_id}, 0, glonass > 0, block_);
    block_.insert(block_.end(), glonass_block_.begin(), glonass_block_.end());
    written_any_ = true;
    last_time_ = now;
    ++epochs_written_;
    // Called with the mutex held, so the output must not call back into this writer. The data lies
    // in block_, which the next epoch overwrites.
    output_.Rtcm_Block(block_.data(), block_.size(), now);
}

void Writer::Finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Held epochs are written even if frequency numbers are still lacking; the first one written
    // takes the pending frames with it.
    Release_Held();
    if (pending_.empty()) return;
    output_.Rtcm_Block(pending_.data(), pending_.size(), 0.0);
    pending_.clear();
}

int Writer::Epochs_Written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return epochs_written_;
}

// Includes epochs that were rejected by the selection, held, or found empty after conversion.
int Writer::Epochs_Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return epochs_received_;
}

// These epochs also count as written, since their block still goes out without GLONASS.
int Writer::Glonass_Epochs_Without_Leap_Seconds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return glonass_without_leap_;
}

}  // namespace rtcm
