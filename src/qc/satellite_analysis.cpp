// Per satellite: the epochs above the mask, the counts per signal, slips,
// multipath and signal strength.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "qc/analysis.h"
#include "qc/elevation_classes.h"
#include "qc/slip_detector.h"

namespace qc {

namespace {

constexpr std::size_t MIN_MP_ARC = 10;  // values an arc needs for its multipath
constexpr std::size_t TRACK_POINTS = 400;
constexpr std::size_t MULTIPATH_POINTS = 600;
// Beyond this many epochs the grid is no session's (times gone wrong): the
// orbit is then asked at the epochs present only.
constexpr std::size_t MAX_GRID_EPOCHS = 2000000;
const char* const BLOCK_NAMES[3] = {"CA", "P1", "P2"};

// The epochs' times, in one array for the passes over each satellite.
using Epoch_Times = std::vector<double>;

// What the figures need of a sample's elevation: its bin and whether it is
// above the mask, as bin * 2 + above.
uint8_t Sample_Class(float elevation, double mask_deg) {
    // Bin 3 above the mask gives 3 * 2 + 1 = 7; Analyse_Satellite takes the bin back with >> 1 and
    // the mask flag with & 1.
    return static_cast<uint8_t>(Elevation_Bin(elevation) * 2 + (elevation >= mask_deg ? 1 : 0));
}

// Lists the elevations at which Sample_Class changes its answer: the mask and the inner bin edges
// from 10 to 80 degrees. The list and class_of must agree, so a change to the bins has to reach
// both.
Elevation_Classing Sample_Classing(double mask_deg) {
    Elevation_Classing classing;
    classing.thresholds.push_back(mask_deg);
    for (int bin = 1; bin < ELEVATION_BINS; ++bin) classing.thresholds.push_back(bin * 10.0);
    classing.class_of = [mask_deg](double elevation) {
        return Sample_Class(static_cast<float>(elevation), mask_deg);
    };
    // The class of elevation 0: bin 0, with the mask bit set only when the mask is 0 or lower.
    classing.none = Sample_Class(0.0f, mask_deg);
    return classing;
}

// The class of every sample: from the broadcast orbit when given, else from
// the receiver's elevations.
std::vector<uint8_t> Sample_Classes(const Epoch_Times& times, const Options& options,
                                    const Samples& samples, const Orbit_Look* look) {
    // Either way the result runs parallel to samples: element i is the class of samples[i], and
    // Analyse_Satellite indexes it so.
    if (look)
        return Elevation_Classes(
            *look, samples.size(), [&](std::size_t i) { return times[samples[i].epoch]; },
            Sample_Classing(options.mask_deg));
    std::vector<uint8_t> classes(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        classes[i] = Sample_Class(samples[i].elevation, options.mask_deg);
    return classes;
}

std::string Name_Of(char system, int number) {
    char text[8];
    // Only the last two digits are kept, so 5 gives "G05" and 133 under 'S' gives "S33".
    std::snprintf(text, sizeof text, "%c%02d", system, number % 100);
    return text;
}

void Write(const Running_Stats& s, Mean_Sigma& m) {
    m.count = s.Count(), m.mean = s.Mean(), m.sigma = s.Sigma();
}

void Write(const Rms& r, Rms_Figure& f) {
    f.count = r.Count(), f.rms = r.Value();
}

// Goes bin by bin; the element types pick one of the two overloads above for the inner Write.
template <typename Accumulator, typename Figure>
void Write(const std::array<Accumulator, ELEVATION_BINS>& from,
           std::array<Figure, ELEVATION_BINS>& to) {
    for (int bin = 0; bin < ELEVATION_BINS; ++bin) Write(from[bin], to[bin]);
}

// Accumulators behind the session's figures.
struct Figures {
    Rms mp1, mp2;
    std::array<Rms, ELEVATION_BINS> mp1_bins{}, mp2_bins{};
    std::array<Running_Stats, ELEVATION_BINS> s1_bins{}, s2_bins{};

    // Called once, after the last satellite, because the accumulators run over all of them.
    void Write_To(Session_Report& report) const {
        Write(mp1, report.mp1), Write(mp2, report.mp2);
        Write(mp1_bins, report.mp1_by_elevation), Write(mp2_bins, report.mp2_by_elevation);
        Write(s1_bins, report.s1_by_elevation), Write(s2_bins, report.s2_by_elevation);
    }
};

// One dual-frequency epoch of the open arc. mp1 and mp2 still carry the unknown constant of the
// carrier ambiguities, which Close_Arc takes out with the mean.
struct Arc_Value {
    double time;
    int bin;  // of the elevation
    double mp1, mp2;
};

// Takes one satellite's samples above the mask in time order. Signal strength goes straight to the
// accumulators, but multipath values wait in arc_ until a break, a slip or the end closes the arc,
// since they mean nothing before the arc's mean is known. The pass keeps references to the
// satellite's report and the session's figures, so both must outlive it.
class Satellite_Pass {
  public:
    // combinations: the carriers are known, so slips and multipath can be
    // computed from the data.
    Satellite_Pass(Satellite_Report& sat, Figures& session, Carriers carriers, bool combinations,
                   std::size_t samples)
        : sat_(sat),
          session_(session),
          carriers_(carriers),
          combinations_(combinations),
          detector_(carriers),
          mp_every_(std::max<std::size_t>(1, samples / MULTIPATH_POINTS)) {}

    // The arc and the detector are reset together, so that neither joins values across a gap or a
    // stretch below the mask.
    void Break() {
        Close_Arc();
        detector_.Restart();
    }

    void Sample_Above_Mask(const Sample& s, double time, int bin, Track_Point& point) {
        // Bits 0, 1 and 2 of has_code and has_phase are the blocks of BLOCK_NAMES in order, so & 3
        // takes L1 phase from either CA or P1, and & 4 asks for P2.
        const bool l1_phase = s.has_phase & 3;
        if (l1_phase) ++sat_.have;
        const bool code1 = s.has_code & ((s.has_code & 2) ? 2 : 1);  // P1 code, else C/A code
        Slip_Input in;
        in.lli = s.lli & 7;
        in.counter_reset = s.counter_reset;
        // Dual needs code and phase on both frequencies; single takes the samples with L1 code and
        // phase only. With unknown carriers both stay false, because the wavelengths below would
        // not be the satellite's own; the detector then has just lli and counter_reset to go by.
        in.dual = combinations_ && l1_phase && code1 && (s.has_code & 4) && (s.has_phase & 4);
        in.single = combinations_ && !in.dual && l1_phase && code1;
        in.p1 = s.code1, in.p2 = s.code2, in.c1 = s.code1;
        // Cycles times wavelength gives metres, the unit in which phase can be combined with code.
        in.l1_m = s.phase1 * carriers_.Lambda1();
        in.l2_m = s.phase2 * carriers_.Lambda2();
        // The check comes before the sample joins the arc, so a sample with a slip closes the old
        // arc and becomes the first value of the next.
        if (auto method = detector_.Check(in)) {
            sat_.slips.push_back({time, *method});
            point.slip = true;
            Close_Arc();
        }
        // The ionosphere delays code and advances phase, in proportion to 1/f^2. Code minus phase
        // thus holds twice the delay, and gf holds (alpha - 1) times the L1 delay, so the factors
        // 2 / (alpha - 1) and 2 * alpha / (alpha - 1) cancel it on each frequency. For GPS alpha
        // is about 1.647 and the factors about 3.09 and 5.09. Range and clocks cancel as well,
        // leaving multipath, noise and a constant.
        if (in.dual) {
            const double alpha = (carriers_.f1 / carriers_.f2) * (carriers_.f1 / carriers_.f2);
            const double gf = in.l1_m - in.l2_m;
            arc_.push_back({time, bin, in.p1 - in.l1_m - 2.0 / (alpha - 1.0) * gf,
                            in.p2 - in.l2_m - 2.0 * alpha / (alpha - 1.0) * gf});
        }
        // Strength needs neither carriers nor an arc, so these samples count even where no
        // multipath can be computed.
        if (s.has_snr & 3) {
            s1_.Add(s.snr1);
            session_.s1_bins[bin].Add(s.snr1);
        }
        if (s.has_snr & 4) {
            s2_.Add(s.snr2);
            session_.s2_bins[bin].Add(s.snr2);
        }
    }

    void Close_Arc() {
        // A shorter arc is dropped whole: the mean of a few values would take much of the
        // multipath away with the constant. Nine values add nothing to any figure.
        if (arc_.size() >= MIN_MP_ARC) {
            double m1 = 0, m2 = 0;
            for (const Arc_Value& v : arc_) m1 += v.mp1, m2 += v.mp2;
            m1 /= static_cast<double>(arc_.size());
            m2 /= static_cast<double>(arc_.size());
            for (const Arc_Value& v : arc_) {
                // In an arc with a mean of 5.2 m, a value of 5.5 m counts as 0.3 m.
                const double d1 = v.mp1 - m1, d2 = v.mp2 - m2;
                const int bin = v.bin;
                mp1_.Add(d1), mp2_.Add(d2);
                mp1_bins_[bin].Add(d1), mp2_bins_[bin].Add(d2);
                session_.mp1.Add(d1), session_.mp2.Add(d2);
                session_.mp1_bins[bin].Add(d1), session_.mp2_bins[bin].Add(d2);
                // Thins only the picture's points; the accumulators above get each value. With
                // 1800 samples mp_every_ is 3, and values 0, 3, 6 and so on are kept, counted on
                // across arcs. The division rounds down, so more than MULTIPATH_POINTS can remain.
                if (mp_count_++ % mp_every_ == 0)
                    sat_.multipath.push_back(
                        {v.time, static_cast<float>(d1), static_cast<float>(d2)});
            }
        }
        // Short arcs are cleared too, or their values would mix with those after the slip. Closing
        // an empty arc again does nothing.
        arc_.clear();
    }

    // The satellite's figures, once its samples are in.
    void Write_Figures() const {
        Write(s1_, sat_.s1), Write(s2_, sat_.s2);
        Write(mp1_, sat_.mp1), Write(mp2_, sat_.mp2);
        Write(mp1_bins_, sat_.mp1_by_elevation), Write(mp2_bins_, sat_.mp2_by_elevation);
    }

  private:
    Satellite_Report& sat_;
    Figures& session_;
    Carriers carriers_;
    bool combinations_;
    Slip_Detector detector_;
    std::vector<Arc_Value> arc_;
    Running_Stats s1_, s2_;
    Rms mp1_, mp2_;
    std::array<Rms, ELEVATION_BINS> mp1_bins_{}, mp2_bins_{};
    std::size_t mp_every_, mp_count_ = 0;
};

// Without an orbit, the receiver's elevations: the epochs above the mask,
// and the epochs missing from the session between two of them.
std::size_t Expected_From_Samples(const Epoch_Times& times, const Options& options, double interval,
                                  const Samples& samples) {
    std::size_t expected = 0;
    const Sample* before = nullptr;
    for (const Sample& s : samples) {
        if (s.elevation < options.mask_deg) {
            // Forgetting the sample before keeps a set and a later rise from counting the epochs
            // between them as expected.
            before = nullptr;
            continue;
        }
        ++expected;
        if (before && interval > 0.0) {
            const double span = times[s.epoch] - times[before->epoch];
            // Times measure the grid, indexes the epochs the file holds. At a 30 s interval,
            // samples 120 s apart in neighbouring epochs give grid 4 and present 1, so 3 are
            // added. Where the file holds the epochs between and only this satellite is absent,
            // the two agree and nothing is added.
            const long long grid = std::llround(span / interval);
            const long long present = static_cast<long long>(s.epoch) - before->epoch;
            if (grid > present) expected += static_cast<std::size_t>(grid - present);
        }
        before = &s;
    }
    return expected;
}

// With an orbit: the epochs of the session's grid at which the satellite is
// above the mask, whether or not the file holds them.
std::size_t Expected_From_Orbit(const Epoch_Times& times, const Options& options,
                                const Session_Report& report, const Orbit_Look& look) {
    const bool grid = report.epochs_expected <= MAX_GRID_EPOCHS;
    const std::size_t count = grid ? report.epochs_expected : times.size();
    Elevation_Classing above;
    above.thresholds = {options.mask_deg};
    const double mask = options.mask_deg;
    above.class_of = [mask](double elevation) { return uint8_t(elevation >= mask ? 1 : 0); };
    const std::vector<uint8_t> classes = Elevation_Classes(
        look, count,
        [&](std::size_t i) {
            return grid ? report.first + static_cast<double>(i) * report.interval : times[i];
        },
        above);
    return static_cast<std::size_t>(std::count(classes.begin(), classes.end(), uint8_t{1}));
}

// GLONASS satellites differ in frequency by channel, so one without a channel in the data gets the
// GPS carriers with known set to false, and the caller must then keep them out of any combination.
Carriers Carriers_Of(const Session_Data& data, char system, int number, bool& known) {
    known = true;
    if (system != 'R') return Gps_Carriers();
    auto it = data.glonass_channels.find(number);
    known = it != data.glonass_channels.end();
    return known ? Glonass_Carriers(it->second) : Gps_Carriers();
}

// Goes through one satellite's samples once: spans, block counts and the thinned track are made
// here, slips, strength and multipath in the pass. With a look, sat.expected must be set
// beforehand, since the ratios at the end divide by it.
void Analyse_Satellite(const Session_Data& data, const Epoch_Times& times, const Options& options,
                       const Samples& samples, const Orbit_Look* look, Satellite_Report& sat,
                       Figures& figures, Session_Report& report) {
    bool carriers_known = true;
    const Carriers carriers = Carriers_Of(data, sat.system, sat.number, carriers_known);
    Satellite_Pass pass(sat, figures, carriers, carriers_known, samples.size());
    // Half an interval of slack allows for uneven times, yet one lost epoch still breaks the span:
    // at 30 s the limit is 45 s and the step is 60 s.
    const double max_step = 1.5 * (report.interval > 0 ? report.interval : 1.0);
    const std::size_t track_every = std::max<std::size_t>(1, samples.size() / TRACK_POINTS);
    // The far past makes the first sample discontinuous, which opens its span; the test on i below
    // keeps a span that never was from being recorded.
    double previous = -1e300, span_start = 0;
    bool above_before = false;
    const std::vector<uint8_t> classes = Sample_Classes(times, options, samples, look);
    Signal_Count* counts[3] = {};  // the satellite's counts by block, once seen
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        const double time = times[s.epoch];
        Track_Point point;
        point.time = time;
        if (s.has_snr & 3) point.snr = s.snr1;
        if (s.has_code || s.has_phase) ++sat.epochs;
        const bool continuous = time - previous <= max_step;
        if (!continuous) {
            if (i > 0) sat.tracked.emplace_back(span_start, previous);
            span_start = time;
        }
        previous = time;
        const bool above = classes[i] & 1;
        if (!above) {
            ++sat.below_mask;
        } else {
            // Has to precede Sample_Above_Mask, so that this sample already belongs to the new
            // arc.
            if (!continuous || !above_before) pass.Break();
            for (int b = 0; b < 3; ++b) {
                if (!((s.has_code | s.has_phase) & (1u << b))) continue;
                // Elements of a std::map stay where they are as others are added, so the pointer
                // holds for the whole loop. A block gets an entry only once it has a value above
                // the mask.
                if (!counts[b]) counts[b] = &sat.signals[BLOCK_NAMES[b]];
                if (s.has_code & (1u << b)) ++counts[b]->code;
                if (s.has_phase & (1u << b)) ++counts[b]->phase;
            }
            pass.Sample_Above_Mask(s, time, classes[i] >> 1, point);
        }
        above_before = above;
        // A slip is kept whatever the thinning, so that the skyplot can mark it.
        if (i % track_every == 0 || point.slip) {
            point.elevation = s.elevation, point.azimuth = s.azimuth;
            if (look) {
                const Look_Angles a = look->At(time).value_or(Look_Angles{});
                point.elevation = static_cast<float>(a.elevation_deg);
                point.azimuth = static_cast<float>(a.azimuth_deg);
            }
            sat.track.push_back(point);
        }
    }
    // The loop records a span only when the next one opens, which leaves the last one to be added
    // here.
    if (!samples.empty()) sat.tracked.emplace_back(span_start, previous);
    // The last arc has to be closed before the figures are written, or its multipath would be
    // lost.
    pass.Close_Arc();
    pass.Write_Figures();
    if (!look) sat.expected = Expected_From_Samples(times, options, report.interval, samples);
    for (auto& [name, count] : sat.signals)
        count.ratio = sat.expected ? static_cast<double>(count.phase) / sat.expected : 0.0;
}

}  // namespace

// Reads the session's first time, interval and expected epochs from the report, and its mean
// position when none is given, so those must be filled in before.
void Satellite_Figures(const Session_Data& data, const Options& options, Session_Report& report) {
    const Ecef receiver = options.position
                              ? *options.position
                              : Ecef{report.position.x, report.position.y, report.position.z};
    // With neither a given position nor a fix, receiver holds no real place; located then keeps
    // the orbits out and leaves the receiver's own elevations.
    const bool located = options.position || report.position.count > 0;
    Figures figures;
    Epoch_Times times;
    times.reserve(data.epochs.size());
    for (const Kept_Epoch& e : data.epochs) times.push_back(e.time);
    std::vector<int> keys;
    for (const auto& [key, samples] : data.samples) keys.push_back(key);
    // GPS satellites with an orbit but no samples join the list, so that one above the mask and
    // never tracked still counts as expected.
    if (located)
        for (int prn : data.orbits.Satellites())
            if (!data.samples.count(System_Key('G', prn))) keys.push_back(System_Key('G', prn));
    std::sort(keys.begin(), keys.end());
    // One shared empty list lets samples be a reference in both cases, without copying.
    static const Samples none;
    for (int key : keys) {
        Satellite_Report sat;
        // The key is the letter's code times 1000 plus the number: 71005 is 'G' (71) and 5.
        sat.system = static_cast<char>(key / 1000);
        sat.number = key % 1000;
        sat.name = Name_Of(sat.system, sat.number);
        const bool from_orbit = located && sat.system == 'G' && data.orbits.Has(sat.number);
        std::optional<Orbit_Look> look;
        if (from_orbit) {
            look.emplace(data.orbits, sat.number, receiver);
            sat.expected = Expected_From_Orbit(times, options, report, *look);
        }
        sat.elevation_from_ephemeris = from_orbit;
        auto it = data.samples.find(key);
        const auto& samples = it == data.samples.end() ? none : it->second;
        Analyse_Satellite(data, times, options, samples, look ? &*look : nullptr, sat, figures,
                          report);
        // Drops a satellite that was neither tracked nor ever expected above the mask.
        if (sat.expected == 0 && samples.empty()) continue;
        report.observations_expected += sat.expected;
        report.observations_have += sat.have;
        report.slips += sat.slips.size();
        // Comes after the totals, because the move takes the slips out of sat.
        report.satellites.push_back(std::move(sat));
    }
    figures.Write_To(report);
}

}  // namespace qc
