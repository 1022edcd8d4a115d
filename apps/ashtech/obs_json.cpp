#include "obs_json.h"

#include <array>

#include "contracts/blocks/a_raw_obs_block.h"
#include "record_naming.h"
#include "text_cursor.h"

namespace obs_json {

namespace {

constexpr int NAMED_SVS = 256;

// A satellite's object: its head (about 200 characters) and at most
// MAX_OBS_TYPES signals of about 260 each.
constexpr size_t SAT_TEXT = 2048;
static_assert(SAT_TEXT > 256 + ARawObsBlock::MAX_OBS_TYPES * 320);

const std::array<std::string, NAMED_SVS>& Sat_Names() {
    static const std::array<std::string, NAMED_SVS> names = [] {
        std::array<std::string, NAMED_SVS> made;
        for (int sv = 0; sv < NAMED_SVS; ++sv) made[sv] = record_naming::Sat_Of_Sv(sv);
        return made;
    }();
    return names;
}

}  // namespace

const std::string& Sat_Name(int sv) {
    static const std::string none;
    return sv >= 0 && sv < NAMED_SVS ? Sat_Names()[static_cast<size_t>(sv)] : none;
}

void Append_Body(const ARawObsBlock& b, const std::vector<int>& sats, std::string& out) {
    char text[SAT_TEXT];
    Text_Cursor c{text};
    c.Literal(",\"week\":");
    c.Int(b.GetWeek());
    c.Literal(",\"sec\":");
    c.Number(b.GetSec());
    c.Literal(",\"obs_types\":[");
    int types = b.GetNumObsTypes();
    if (types > ARawObsBlock::MAX_OBS_TYPES) types = ARawObsBlock::MAX_OBS_TYPES;
    if (types < 0) types = 0;
    int type_of[ARawObsBlock::MAX_OBS_TYPES];
    for (int k = 0; k < types; ++k) {
        type_of[k] = b.GetObsType(k);
        if (k) c.Literal(",");
        c.Int(type_of[k]);
    }
    c.Literal("],\"sats\":[");
    out.append(text, static_cast<size_t>(c.at - text));
    bool first = true;
    for (int s : sats) {
        c.at = text;
        if (!first) c.Literal(",");
        first = false;
        const int sv = b.GetSvNumber(s);
        const bool glonass = record_naming::Is_Glonass_Sv(sv);
        c.Literal("{\"sv\":");
        c.Int(sv);
        c.Literal(",\"sat\":\"");
        c.Plain(Sat_Name(sv));
        c.Literal("\",\"elevation\":");
        c.Number(b.GetElevation(s));
        c.Literal(",\"azimuth\":");
        c.Number(b.GetAzimuth(s));
        c.Literal(",\"channel\":");
        c.Int(b.GetChannel(s));
        c.Literal(",\"signals\":[");
        for (int k = 0; k < types; ++k) {
            const int t = type_of[k];
            if (k) c.Literal(",");
            c.Literal("{\"obs_type\":");
            c.Int(t);
            c.Literal(",\"signal\":\"");
            c.Plain(record_naming::Signal_Name(t, glonass));
            c.Literal("\",\"flag\":");
            c.Int(b.GetFlag(s, t));
            c.Literal(",\"strength\":");
            c.Number(b.GetSignalStrength(s, t));
            c.Literal(",\"code\":");
            c.Number(b.GetCode(s, t));
            c.Literal(",\"phase\":");
            c.Number(b.GetPhase(s, t));
            c.Literal(",\"doppler\":");
            c.Number(static_cast<float>(b.GetDoppler(s, t)));
            c.Literal("}");
        }
        c.Literal("]}");
        out.append(text, static_cast<size_t>(c.at - text));
    }
    out += "]}\n";
}

}  // namespace obs_json
