// The report's text, JSON and pictures carry the figures of the session.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "impaired_session.h"
#include "qc/json_report.h"
#include "qc/plots.h"
#include "qc/svg.h"
#include "qc/text_summary.h"

namespace {

// Taken from the plan rather than written as a number, so the expectations follow when a slip is
// added to it.
std::size_t Injected_Slips() {
    return qc_test::Standard_Plan().slips.size();
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Report_Output, SumLineInTheFamiliarColumns) {
    const qc::Session_Report& r = qc_test::Standard_Report();
    // The last epoch is 1799 s after the start, at 18:29:59, and the column cuts the seconds off,
    // hence 18:29 and not 18:30.
    const std::string sum = qc::Sum_Line(r);
    // 2007-12-25 18:00 GPS (week 1459, second 237600), half an hour at 1 s.
    const std::regex form(
        R"(SUM 07 12 25 18:00 07 12 25 18:29 +0\.50 +1 +(\d+) +(\d+) +(\d+) +(\d\.\d{3}) +(\d\.\d{3}) +(\d+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(sum, m, form)) << sum;
    // The counts from the sky the session was built from; one epoch either
    // way per satellite where the broadcast orbit and the sky cross the mask.
    const auto sky = qc_test::Count_From_Sky(qc_test::Standard_Plan(), r.mask_deg);
    const double satellites = static_cast<double>(r.satellites.size());
    EXPECT_NEAR(std::stod(m[1]), static_cast<double>(sky.total_expected), satellites);
    EXPECT_NEAR(std::stod(m[2]), static_cast<double>(sky.total_have), satellites);
    // Compared exactly, since an epoch either way hardly moves a whole percentage. A satellite in
    // view throughout that loses only the 60 epochs of the gap has 1740 of 1800, which gives 97.
    EXPECT_EQ(std::stoi(m[3]), std::lround(100.0 * sky.total_have / sky.total_expected));
    // The last column is observations per slip. Both operands are integers, so the quotient drops
    // its fraction; the tolerance covers that as well as the epochs at the mask.
    EXPECT_NEAR(std::stod(m[6]), static_cast<double>(sky.total_have / Injected_Slips()),
                satellites);
    const std::string text = qc::Text_Summary(r);
    EXPECT_NE(text.find(sum), std::string::npos);
    EXPECT_NE(text.find("QCS1"), std::string::npos);
    // Counts the lines that start with G, one per GPS satellite. No other line of the summary may
    // begin with that letter.
    EXPECT_EQ(Occurrences(text, "\nG"), r.satellites.size());
}

TEST(Report_Output, JsonCarriesEveryFigure) {
    const qc::Session_Report& r = qc_test::Standard_Report();
    // The document is const, and there nlohmann's [] requires the key to exist. A figure that is
    // unknown must therefore be written as null, as the antenna height is, and not left out.
    const auto doc = nlohmann::json::parse(qc::Json_Report(r));
    EXPECT_EQ(doc["schema"], qc::JSON_SCHEMA);
    // Half an hour at 1 s is 1800 epochs, less the 60 of the gap.
    EXPECT_EQ(doc["span"]["epochs_present"], 1740);
    EXPECT_EQ(doc["span"]["gaps"].size(), 1u);
    EXPECT_EQ(doc["observations"]["slips"], Injected_Slips());
    EXPECT_EQ(doc["clock"]["steps"].size(), 1u);
    EXPECT_EQ(doc["multipath"]["by_elevation"].size(), 9u);
    ASSERT_EQ(doc["satellites"].size(), r.satellites.size());
    std::size_t slips = 0;
    for (const auto& sat : doc["satellites"]) {
        slips += sat["slips"].size();
        EXPECT_TRUE(sat["mp1"]["rms_m"].is_number()) << sat["name"];
        EXPECT_EQ(sat["elevations"], "ephemerides");
    }
    EXPECT_EQ(slips, Injected_Slips());
    // A number only because Standard_Report passes the station's position in its options.
    EXPECT_TRUE(doc["position"]["distance_from_given_m"].is_number());
    EXPECT_TRUE(doc["antenna_height_m"].is_null());
}

// Every satellite with data is one track in each picture that shows it.
TEST(Report_Output, PicturesHoldOneTrackPerSatellite) {
    const qc::Session_Report& r = qc_test::Standard_Report();
    for (const qc::Picture& p : qc::All_Pictures(r)) {
        // The position picture plots no satellites, so it must hold no track at all.
        const std::size_t expected = p.file == "position.svg" ? 0 : r.satellites.size();
        EXPECT_EQ(Occurrences(p.svg, "class=\"track\""), expected) << p.file;
        EXPECT_EQ(Occurrences(p.svg, "<g"), Occurrences(p.svg, "</g>")) << p.file;
        // The closing tag with its newline is 7 characters, so finding it at size minus 7 proves
        // that nothing follows it.
        EXPECT_EQ(p.svg.rfind("</svg>\n"), p.svg.size() - 7) << p.file;
    }
    // The slips are marked on the skyplot and the timeline.
    EXPECT_EQ(Occurrences(qc::Skyplot_Svg(r), "r=\"4.5\" fill=\"none\" stroke=\"#d62728\""),
              Injected_Slips());
}

TEST(Report_Output, SvgTextIsEscaped) {
    qc::Svg svg(10, 10, "a\"b", "<x&y>");
    // The control character has to vanish from the output: XML 1.0 does not allow it, even as an
    // escape.
    svg.Text(1, 1, "R&D <1>\x01");
    const std::string doc = svg.Finish();
    EXPECT_NE(doc.find("id=\"a&quot;b\""), std::string::npos);
    EXPECT_NE(doc.find("&lt;x&amp;y&gt;"), std::string::npos);
    EXPECT_NE(doc.find(">R&amp;D &lt;1&gt;</text>"), std::string::npos);
}

}  // namespace
