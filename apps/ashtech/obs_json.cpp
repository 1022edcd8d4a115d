#include "obs_json.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "contracts/blocks/obs_epoch.h"
#include "record_naming.h"
#include "text_cursor.h"

namespace obs_json {

namespace {

constexpr int NAMED_SVS = 256;

// A satellite's object: its head (about 200 characters) and at most
// MAX_OBS_TYPES signals of about 260 each.
constexpr size_t SAT_TEXT = 2048;
static_assert(SAT_TEXT > 256 + Obs_Epoch::MAX_OBS_TYPES * 320);

const std::array<std::string, NAMED_SVS>& Sat_Names() {
    static const std::array<std::string, NAMED_SVS> names = [] {
        std::array<std::string, NAMED_SVS> made;
        for (int sv = 0; sv < NAMED_SVS; ++sv) made[sv] = record_naming::Sat_Of_Sv(sv);
        return made;
    }();
    return names;
}

// A piece of text that is the same for every epoch or every signal of an
// epoch, padded so that it goes out in one copy of fixed size.
struct Piece {
    static constexpr size_t ROOM = 64;
    char text[ROOM] = {};
    size_t size = 0;

    void Add(std::string_view s) {
        std::memcpy(text + size, s.data(), std::min(s.size(), ROOM - 1 - size));
        size += std::min(s.size(), ROOM - 1 - size);
    }
};

void Put(Text_Cursor& c, const Piece& piece) {
    std::memcpy(c.at, piece.text, Piece::ROOM);
    c.at += piece.size;
}

// {"sv":N,"sat":"G05","elevation": of each satellite number.
const std::array<Piece, NAMED_SVS>& Sat_Heads() {
    static const std::array<Piece, NAMED_SVS> heads = [] {
        std::array<Piece, NAMED_SVS> made;
        for (int sv = 0; sv < NAMED_SVS; ++sv) {
            Piece& p = made[static_cast<size_t>(sv)];
            p.Add("{\"sv\":");
            p.Add(std::to_string(sv));
            p.Add(",\"sat\":\"");
            p.Add(Sat_Names()[static_cast<size_t>(sv)]);
            p.Add("\",\"elevation\":");
        }
        return made;
    }();
    return heads;
}

// {"obs_type":T,"signal":"C1W","flag": of a listed type, behind a comma for
// every type but the first.
Piece Signal_Head(int k, int type, bool glonass) {
    Piece p;
    if (k) p.Add(",");
    p.Add("{\"obs_type\":");
    p.Add(std::to_string(type));
    p.Add(",\"signal\":\"");
    p.Add(record_naming::Signal_Name(type, glonass));
    p.Add("\",\"flag\":");
    return p;
}

}  // namespace

const std::string& Sat_Name(int sv) {
    static const std::string none;
    return sv >= 0 && sv < NAMED_SVS ? Sat_Names()[static_cast<size_t>(sv)] : none;
}

void Append_Body(const Obs_Epoch& e, const int* sats, int count, std::string& out) {
    char text[SAT_TEXT];
    Text_Cursor c{text};
    c.Literal(",\"week\":");
    c.Int(e.week);
    c.Literal(",\"sec\":");
    c.Number(e.sec);
    c.Literal(",\"obs_types\":[");
    const int types = std::clamp(e.type_count, 0, Obs_Epoch::MAX_OBS_TYPES);
    // The slot each listed type reads (the first of equal types).
    int slot_of[Obs_Epoch::MAX_OBS_TYPES];
    for (int k = 0; k < types; ++k) {
        slot_of[k] = e.Slot_Of(e.types[k]);
        if (k) c.Literal(",");
        c.Int(e.types[k]);
    }
    c.Literal("],\"sats\":[");
    out.append(text, static_cast<size_t>(c.at - text));
    // The heads of the signals, for GPS and GLONASS satellites.
    Piece signal_heads[2][Obs_Epoch::MAX_OBS_TYPES];
    for (int k = 0; k < types; ++k)
        for (int glonass = 0; glonass < 2; ++glonass)
            signal_heads[glonass][k] = Signal_Head(k, e.types[k], glonass != 0);
    for (int i = 0; i < count; ++i) {
        c.at = text;
        if (i) c.Literal(",");
        const Obs_Epoch::Satellite& sat = e.sats[sats[i]];
        const int sv = sat.number;
        const bool glonass = record_naming::Is_Glonass_Sv(sv);
        if (sv >= 0 && sv < NAMED_SVS) {
            Put(c, Sat_Heads()[static_cast<size_t>(sv)]);
        } else {
            c.Literal("{\"sv\":");
            c.Int(sv);
            c.Literal(",\"sat\":\"\",\"elevation\":");
        }
        c.Number(sat.elevation);
        c.Literal(",\"azimuth\":");
        c.Number(sat.azimuth);
        c.Literal(",\"channel\":");
        c.Int(sat.channel);
        c.Literal(",\"signals\":[");
        const Piece* heads = signal_heads[glonass ? 1 : 0];
        for (int k = 0; k < types; ++k) {
            static const Obs_Epoch::Signal none{};
            const Obs_Epoch::Signal& signal = slot_of[k] < 0 ? none : sat.signals[slot_of[k]];
            Put(c, heads[k]);
            c.Int(signal.flag);
            c.Literal(",\"strength\":");
            c.Number(signal.strength);
            c.Literal(",\"code\":");
            c.Number(signal.code);
            c.Literal(",\"phase\":");
            c.Number(signal.phase);
            c.Literal(",\"doppler\":");
            c.Number(static_cast<float>(signal.doppler));
            c.Literal("}");
        }
        c.Literal("]}");
        out.append(text, static_cast<size_t>(c.at - text));
    }
    out += "]}\n";
}

}  // namespace obs_json
