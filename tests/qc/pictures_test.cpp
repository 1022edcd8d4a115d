// The pictures read well for real receivers' sessions: the strength colours
// spread over the session's own S1 values, every satellite has a colour and
// marker of its own, a single-frequency session says why it has no
// multipath, time axes carry the date, the multipath strips their scale.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "qc/plot_style.h"
#include "qc/plots.h"

namespace {

constexpr double T0 = 1459 * 604800.0 + 237600.0;  // 2007-12-25 18:00 GPS

// Sixteen satellites, eight GPS and eight GLONASS, at 54-56 dB-Hz.
qc::Session_Report Sixteen_Satellites(bool dual) {
    qc::Session_Report r;
    r.first = T0, r.last = T0 + 3600.0, r.interval = 30.0;
    r.dual = dual;
    for (int i = 0; i < 16; ++i) {
        qc::Satellite_Report s;
        s.system = i < 8 ? 'G' : 'R';
        s.number = i % 8 + 1;
        s.name = std::string(1, s.system) + "0" + std::to_string(s.number);
        for (int k = 0; k < 20; ++k) {
            qc::Track_Point p;
            p.time = T0 + 180.0 * k;
            p.elevation = static_cast<float>(20 + 2 * k);
            p.azimuth = static_cast<float>(20 * i + k);
            p.snr = static_cast<float>(54 + (k + i) % 3);
            s.track.push_back(p);
            if (dual) s.multipath.push_back({p.time, 0.1f * (k % 3 - 1), 0.0f});
        }
        s.tracked = {{T0, T0 + 3600.0}};
        r.satellites.push_back(s);
    }
    r.mp1 = {320, 0.08};
    return r;
}

std::set<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::set<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.insert((*it)[1]);
    return found;
}

TEST(Pictures, StrengthColoursSpreadOverTheSessionsValues) {
    const qc::Session_Report r = Sixteen_Satellites(false);
    const qc::Snr_Scale scale = qc::Snr_Scale_Of(r);
    EXPECT_EQ(scale.low, 54.0);
    EXPECT_EQ(scale.high, 56.0);
    const std::string sky = qc::Skyplot_Svg(r);
    EXPECT_NE(sky.find(">54</text>"), std::string::npos);
    EXPECT_NE(sky.find(">56 dB-Hz (S1)</text>"), std::string::npos);
    // The tracks take three colours, one per dB-Hz.
    EXPECT_EQ(Matches(sky, R"re(<line [^>]*stroke="(#[0-9a-f]{6})" stroke-width="3")re").size(),
              3u);
    // One value alone still gets a scale.
    qc::Session_Report one = r;
    for (auto& s : one.satellites)
        for (auto& p : s.track) p.snr = 55;
    const qc::Snr_Scale single = qc::Snr_Scale_Of(one);
    EXPECT_LT(single.low, 55.0);
    EXPECT_GT(single.high, 55.0);
}

TEST(Pictures, EverySatelliteItsOwnColourAndMarker) {
    const std::string strength = qc::Strength_Svg(Sixteen_Satellites(false));
    // The legend entry of each satellite: its marker and colour before its name.
    const auto legend = Matches(
        strength, R"re(<(?:circle|rect|polygon) [^>]*fill="(#[0-9a-f]{6})"[^>]*/>\n<text )re");
    EXPECT_EQ(legend.size(), 16u);
    EXPECT_NE(strength.find("<rect"), std::string::npos);  // GLONASS squares
    std::set<std::string> colours;
    for (int i = 0; i < 64; ++i) colours.insert(qc::Satellite_Colour(i));
    EXPECT_EQ(colours.size(), 64u);
}

TEST(Pictures, MultipathSaysWhyItIsEmptyAndScalesEachStrip) {
    EXPECT_NE(qc::Multipath_Svg(Sixteen_Satellites(false)).find("single frequency: no MP1/MP2"),
              std::string::npos);
    const std::string dual = qc::Multipath_Svg(Sixteen_Satellites(true));
    EXPECT_EQ(dual.find("single frequency"), std::string::npos);
    // Ticks at the ends and the middle of every strip.
    std::size_t ends = 0;
    for (auto at = dual.find(">-0.5</text>"); at != std::string::npos;
         at = dual.find(">-0.5</text>", at + 1))
        ++ends;
    EXPECT_EQ(ends, 16u);
}

TEST(Pictures, TimeAxesCarryTheDate) {
    qc::Session_Report r = Sixteen_Satellites(true);
    EXPECT_NE(qc::Timeline_Svg(r).find("GPS time, 2007-12-25<"), std::string::npos);
    EXPECT_NE(qc::Multipath_Svg(r).find("GPS time, 2007-12-25<"), std::string::npos);
    r.first = T0 + 5 * 3600.0, r.last = T0 + 8 * 3600.0;  // 23:00 to 02:00
    const std::string over_midnight = qc::Timeline_Svg(r);
    EXPECT_NE(over_midnight.find("GPS time, 2007-12-25 to 2007-12-26<"), std::string::npos);
    EXPECT_NE(over_midnight.find(">2007-12-26</text>"), std::string::npos);
}

}  // namespace
