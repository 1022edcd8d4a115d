// The receiver's own figures: its clock and its position.
#include <cmath>

#include "qc/analysis.h"
#include "qc/geodesy.h"
#include "qc/statistics.h"

namespace qc {

namespace {
constexpr double MS = 1e-3;
constexpr double PI = 3.14159265358979323846;
// A target for the thinning rather than a strict cap: the divisor is rounded down, so 3999
// positions are all kept, while 4000 are cut to 2000.
constexpr std::size_t SCATTER_POINTS = 2000;
}  // namespace

void Clock_Figures(const Session_Data& data, Session_Report& report) {
    const auto& epochs = data.epochs;
    if (epochs.empty()) return;
    Clock_Report& clock = report.clock;
    // The steps as the conversion found them; the offset made continuous
    // across them (whether or not the conversion took them out), fitted by a
    // line over the records with a fix.
    int stepped = 0;
    double st = 0, so = 0, stt = 0, sto = 0, drift_sum = 0, n = 0;
    const double t0 = epochs.front().time;
    for (const Kept_Epoch& e : epochs) {
        if (e.clock_stepped_ms != 0) {
            clock.step_times.push_back(e.time);
            clock.step_ms.push_back(e.clock_stepped_ms);
        }
        stepped += e.clock_stepped_ms;
        if (!e.clock_known) continue;
        // The offsets of the first and last records with a fix, as written.
        if (n == 0) clock.offset_first_s = e.clock_offset_s;
        clock.offset_last_s = e.clock_offset_s;
        const double t = e.time - t0;
        const double o = e.clock_offset_s - (e.clock_step_ms + stepped) * MS;
        st += t, so += o, stt += t * t, sto += t * o, n += 1;
        drift_sum += e.clock_drift;
    }
    if (n == 0) return;
    const double denominator = n * stt - st * st;
    clock.drift = denominator > 0 ? (n * sto - st * so) / denominator : 0.0;
    clock.drift_reported_mean = drift_sum / n;
}

namespace {

// The site field without its trailing blanks and '_'.
std::string Site_Of(const std::string& field) {
    const std::size_t end = field.find_last_not_of(" _");
    return end == std::string::npos ? std::string() : field.substr(0, end + 1);
}

// The runs of one site field; an empty field goes on with the run before.
std::vector<Occupation> Occupations(const Session_Data& data) {
    std::vector<Occupation> out;
    std::vector<std::string> sites;
    for (const std::string& field : data.sites) sites.push_back(Site_Of(field));
    for (const Kept_Epoch& e : data.epochs) {
        const std::string& site = sites[e.site];
        if (out.empty() || (!site.empty() && site != out.back().site)) {
            Occupation o;
            o.site = site;
            o.moving = site == "????";
            o.first = e.time;
            out.push_back(o);
        }
        Occupation& o = out.back();
        o.last = e.time;
        ++o.epochs;
        if (e.has_fix) {
            ++o.fixes;
            // A running mean: no sums of large coordinates.
            const double k = 1.0 / static_cast<double>(o.fixes);
            o.x += (e.x - o.x) * k, o.y += (e.y - o.y) * k, o.z += (e.z - o.z) * k;
        }
    }
    return out;
}

}  // namespace

void Position_Figures(const Session_Data& data, const Options& options, Session_Report& report) {
    Position_Report& p = report.position;
    p.occupations = Occupations(data);
    Running_Stats x, y, z;
    for (const Kept_Epoch& e : data.epochs)
        if (e.has_fix) x.Add(e.x), y.Add(e.y), z.Add(e.z);
    p.count = x.Count();
    if (!p.count) return;
    p.x = x.Mean(), p.y = y.Mean(), p.z = z.Mean();
    const Geodetic at = To_Geodetic({p.x, p.y, p.z});
    p.lat_deg = at.lat_rad * 180.0 / PI;
    p.lon_deg = at.lon_rad * 180.0 / PI;
    p.height_m = at.height_m;
    Running_Stats north, east, up;
    const std::size_t every = std::max<std::size_t>(1, p.count / SCATTER_POINTS);
    std::size_t k = 0;
    for (const Kept_Epoch& e : data.epochs) {
        if (!e.has_fix) continue;
        const Neu d = To_Neu(at, {e.x - p.x, e.y - p.y, e.z - p.z});
        north.Add(d.north), east.Add(d.east), up.Add(d.up);
        if (k++ % every == 0)
            p.scatter.emplace_back(static_cast<float>(d.north), static_cast<float>(d.east));
    }
    p.sigma_north = north.Sigma(), p.sigma_east = east.Sigma(), p.sigma_up = up.Sigma();
    if (options.position) {
        const Ecef& g = *options.position;
        p.distance_from_given = std::sqrt((p.x - g.x) * (p.x - g.x) + (p.y - g.y) * (p.y - g.y) +
                                          (p.z - g.z) * (p.z - g.z));
    }
}

}  // namespace qc
