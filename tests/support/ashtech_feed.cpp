/*
 * Drives a decoder with bytes from a memory source and turns what comes out into values and text.
 * Feed connects an observation and a position collector, runs the source while reports are
 * captured, then copies all three kinds of output into a Result. Count, With and Report_List work
 * on the reports of that Result, and the Describe overloads build on one another so that two whole
 * runs can be compared as strings.
 */
#include "support/ashtech_feed.h"

#include <cstdio>

#include "support/record_collector.h"
#include "support/report_capture.h"

namespace ashtech_feed {

int Result::Count(int number) const {
    int n = 0;
    for (const auto& r : reports) n += r.number == number;
    return n;
}

std::vector<Report> Result::With(int number) const {
    std::vector<Report> out;
    for (const auto& r : reports)
        if (r.number == number) out.push_back(r);
    return out;
}

std::string Result::Report_List() const {
    std::string out;
    for (const auto& r : reports) {
        out += std::to_string(r.number) + "(";
        for (size_t i = 0; i < r.args.size(); ++i) out += (i ? "," : "") + r.args[i];
        out += ")\n";
    }
    return out;
}

// The collectors are connected before the source runs, so records from the first byte on are
// caught. They are locals, so both must be disconnected before the return or the decoder would
// keep pointers to dead objects.
Result Feed(Ashtech& decoder, const wire::Bytes& bytes, size_t chunk, Stream_Source::Mode mode) {
    Result result;
    test_support::Obs_Collector observations;
    test_support::Pos_Collector positions;
    decoder.Obs_Server::Connect(&observations);
    decoder.Pos_Server::Connect(&positions);
    {
        // Declared before the source so that it is destroyed after it; the reports have to be
        // copied out before this block ends.
        test_support::Report_Capture capture;
        Memory_Source source(bytes, mode, chunk);
        source.Connect(&decoder);
        source.Work();
        if (mode == Stream_Source::Mode::Threaded) source.Wait_Finished(60.0);
        source.Stop();
        source.Disconnect();
        result.reports = capture.All();
    }
    decoder.Obs_Server::Disconnect();
    decoder.Pos_Server::Disconnect();
    result.epochs = observations.Records();
    result.positions = positions.Records();
    return result;
}

std::string Describe(const EPO_DATA& epoch) {
    char line[96];
    const Gps_Time t = epoch.ReadGPSTime();
    // Seventeen significant digits identify a double uniquely, so differences in the last bit show
    // up in the text.
    std::snprintf(line, sizeof line, "epoch %u %.17g sats %d\n", t.Week(), t.Seconds(),
                  static_cast<int>(epoch.ReadUint8Epo(1)));
    std::string out = line;
    for (int i = 0; i < epoch.Capacity(); ++i) {
        out += " [" + std::to_string(i) + "]";
        for (int type = 0; type < EPO_DATA::MAX_OBS_TYPES; ++type) {
            // Skipping absent observations keeps them distinct from a stored zero, which prints as
            // "type=0".
            if (!epoch.Has_Obs(type, i)) continue;
            std::snprintf(line, sizeof line, " %d=%.17g", type, epoch.ReadDoubleObs(type, i));
            out += line;
        }
        out += "\n";
    }
    return out;
}

std::string Describe(const Position& position) {
    char line[160];
    // The read results are not checked: a value that is not present prints as 0, and the flags at
    // the end of the line tell it from a real zero.
    double x = 0, y = 0, z = 0, t = 0;
    position.Read_WGS(x, y, z);
    position.Read_Time(t);
    std::snprintf(line, sizeof line, "position %.17g %.17g %.17g t %.17g flags %u\n", x, y, z, t,
                  position.Get_Flags());
    return line;
}

std::string Describe(const Result& result) {
    std::string out;
    for (const auto& e : result.epochs) out += Describe(e);
    for (const auto& p : result.positions) out += Describe(p);
    return out + result.Report_List();
}

}  // namespace ashtech_feed
