/*
 * Turns a session report into one indented JSON text. Json_Report first gathers the lists of
 * varying length (gaps, strength bins, report counts, satellites) and then places them in a single
 * nested document, with small helpers supplying the parts that recur. Figures that rest on no data
 * become null or are left out, so a reader can tell them from a measured zero. The key names are
 * the interface to whoever reads the schema, so renaming one changes the format.
 */
#include "qc/json_report.h"

#include <nlohmann/json.hpp>

#include "decode/ashtech/raw_epoch_sink.h"
#include "qc/calendar.h"

namespace qc {

namespace {

using nlohmann::json;

// A braced list whose items are all pairs starting with a string becomes a JSON object. The
// explicit json(...) on both branches gives the conditional one common type, as a number and
// nullptr have none.
json Of(const Rms_Figure& f) {
    return {{"count", f.count}, {"rms_m", f.count ? json(f.rms) : json(nullptr)}};
}

json Of(const Mean_Sigma& s) {
    // The keys stay the same with no data, so readers can look them up without testing for them
    // first.
    if (!s.count) return {{"count", 0}, {"mean_dbhz", nullptr}, {"sigma_dbhz", nullptr}};
    return {{"count", s.count}, {"mean_dbhz", s.mean}, {"sigma_dbhz", s.sigma}};
}

// The same instant twice: as calendar text for people and as the unrounded number for computing.
json Time_Of(double t) {
    return {{"time", Iso_Time(t)}, {"gps_s", t}};
}

// A time with one more figure.
json Time_With(double t, const char* key, json value) {
    // The key is added to the two of Time_Of, so it must differ from "time" and "gps_s" or it
    // would overwrite one of them.
    json j = Time_Of(t);
    j[key] = std::move(value);
    return j;
}

json Multipath_Bins(const std::array<Rms_Figure, ELEVATION_BINS>& mp1,
                    const std::array<Rms_Figure, ELEVATION_BINS>& mp2) {
    // Each bin is 10 degrees wide: b = 3 gives from_deg 30 and to_deg 40. Both arrays are read at
    // the same b, so the two figures of an entry belong to the same elevations.
    json bins = json::array();
    for (int b = 0; b < ELEVATION_BINS; ++b)
        bins.push_back({{"from_deg", b * 10},
                        {"to_deg", b * 10 + 10},
                        {"mp1", Of(mp1[b])},
                        {"mp2", Of(mp2[b])}});
    return bins;
}

json Satellite(const Satellite_Report& s) {
    // Starting from an explicit object or array makes an empty list come out as {} or []; a
    // default json value would come out as null.
    json signals = json::object();
    for (const auto& [name, c] : s.signals)
        signals[name] = {{"code", c.code}, {"phase", c.phase}, {"ratio", c.ratio}};
    json slips = json::array();
    for (const Slip& slip : s.slips) {
        slips.push_back(Time_With(slip.time, "method", slip.method));
    }
    json tracked = json::array();
    for (const auto& [from, to] : s.tracked) tracked.push_back({{"from", from}, {"to", to}});
    // An expected count of zero is what marks a satellite as below the mask throughout. The
    // percentage is a separate optional value and becomes null when it is absent.
    return {{"name", s.name},
            {"system", std::string(1, s.system)},
            {"number", s.number},
            {"elevations", s.elevation_from_ephemeris ? "ephemerides" : "receiver"},
            {"epochs", s.epochs},
            {"expected", s.expected},
            {"have", s.have},
            {"percent", s.Percent() ? json(*s.Percent()) : json(nullptr)},
            {"below_mask", s.below_mask},
            {"below_mask_throughout", s.expected == 0},
            {"signals", signals},
            {"slips", slips},
            {"mp1", Of(s.mp1)},
            {"mp2", Of(s.mp2)},
            {"multipath_by_elevation", Multipath_Bins(s.mp1_by_elevation, s.mp2_by_elevation)},
            {"s1", Of(s.s1)},
            {"s2", Of(s.s2)},
            {"tracked_gps_s", tracked}};
}

json Clock(const Clock_Report& c) {
    json steps = json::array();
    // The two vectors run in parallel: step_ms must hold an entry for each of step_times, as only
    // the length of step_times is checked.
    for (std::size_t i = 0; i < c.step_times.size(); ++i) {
        steps.push_back(Time_With(c.step_times[i], "ms", c.step_ms[i]));
    }
    return {{"offset_first_s", c.offset_first_s},
            {"offset_last_s", c.offset_last_s},
            {"drift_fitted", c.drift},
            {"drift_reported_mean", c.drift_reported_mean},
            {"steps", steps}};
}

json Occupations(const Position_Report& p) {
    json out = json::array();
    // A mean position is given only for an occupation that has fixes and did not move; averaging
    // along a moving track would name a place of no use. Otherwise the key is kept with null.
    for (const Occupation& o : p.occupations)
        out.push_back(
            {{"site", o.site},
             {"moving", o.moving},
             {"first", Time_Of(o.first)},
             {"last", Time_Of(o.last)},
             {"epochs", o.epochs},
             {"fixes", o.fixes},
             {"mean_ecef_m", o.fixes && !o.moving ? json{o.x, o.y, o.z} : json(nullptr)}});
    return out;
}

json Position(const Position_Report& p) {
    // With no positions the mean, geodetic and sigma keys are absent, not null, so readers must
    // test count first. The occupations are still listed.
    if (!p.count) return {{"count", 0}, {"occupations", Occupations(p)}};
    return {{"count", p.count},
            {"occupations", Occupations(p)},
            {"mean_ecef_m", {p.x, p.y, p.z}},
            {"lat_deg", p.lat_deg},
            {"lon_deg", p.lon_deg},
            {"height_m", p.height_m},
            {"sigma_north_m", p.sigma_north},
            {"sigma_east_m", p.sigma_east},
            {"sigma_up_m", p.sigma_up},
            {"distance_from_given_m",
             p.distance_from_given ? json(*p.distance_from_given) : json(nullptr)}};
}

}  // namespace

std::string Json_Report(const Session_Report& r) {
    json gaps = json::array();
    for (const Gap& g : r.gaps) {
        gaps.push_back(Time_With(g.start, "length_s", g.length_s));
    }
    json strength = json::array();
    for (int b = 0; b < ELEVATION_BINS; ++b)
        strength.push_back({{"from_deg", b * 10},
                            {"to_deg", b * 10 + 10},
                            {"s1", Of(r.s1_by_elevation[b])},
                            {"s2", Of(r.s2_by_elevation[b])}});
    json reports = json::object();
    // JSON keys are strings, so the numbers are converted. The library's default object sorts its
    // keys as text, which puts "10" before "9".
    for (const auto& [number, count] : r.reports) reports[std::to_string(number)] = count;
    json satellites = json::array();
    for (const Satellite_Report& s : r.satellites) satellites.push_back(Satellite(s));
    json doc = {
        {"schema", JSON_SCHEMA},
        {"site", r.site},
        {"receiver",
         {{"model", r.receiver},
          {"name", Receiver_Name(r.receiver)},
          {"board", r.board},
          {"firmware", r.firmware}}},
        {"antenna_height_m", r.antenna_height_m ? json(*r.antenna_height_m) : json(nullptr)},
        {"mask_deg", r.mask_deg},
        {"dual_frequency", r.dual},
        {"elevations", r.ephemerides ? "ephemerides" : "receiver"},
        {"span",
         {{"first", Time_Of(r.first)},
          {"last", Time_Of(r.last)},
          {"hours", (r.last - r.first) / 3600.0},
          {"interval_s", r.interval},
          {"epochs_expected", r.epochs_expected},
          {"epochs_present", r.epochs_present},
          {"gaps", gaps}}},
        {"observations",
         {{"expected", r.observations_expected},
          {"have", r.observations_have},
          {"percent", r.Percent()},
          {"slips", r.slips},
          {"observations_per_slip", r.Observations_Per_Slip()}}},
        {"multipath",
         {{"mp1", Of(r.mp1)},
          {"mp2", Of(r.mp2)},
          {"by_elevation", Multipath_Bins(r.mp1_by_elevation, r.mp2_by_elevation)}}},
        {"signal_strength_by_elevation", strength},
        {"rejected_signals", r.rejected},
        {"clock", Clock(r.clock)},
        {"position", Position(r.position)},
        {"reports", reports},
        {"satellites", satellites}};
    // The argument is the indent in spaces. The library writes NaN and infinity as null and throws
    // on strings that are not valid UTF-8.
    return doc.dump(2) + "\n";
}

}  // namespace qc
