// The stream reader: synchronisation on "$" and "PASHR,", tag recognition,
// the byte need of every state, the hand-over to the message readers, the
// port, acknowledgement and version replies, and the timed queries.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "decode/ashtech/ashtech.h"
#include "platform/clock.h"

namespace {

using State = Ashtech::Read_State;

// How many bytes after an "A" may hold the "VERSION" of a banner. Looking
// further would let any stray "A" (text checksums, carrier phases in dropped
// binary bodies) swallow the stream behind it.
constexpr long VERSION_WINDOW = 80;
const char* const VERSION_TEXT = "VERSION";
constexpr int VERSION_NEED = 8;
constexpr int BANNER_BUFFER = 32;
// The bytes before a "$" that the framer looks at itself.
constexpr long SYNC_NEAR = 4;

// A message body and its reader.
struct Body_Reader {
    State state;
    int need;         // bytes the framer waits for; 0: the length of the RID template
    bool keep_state;  // the reader runs with the state unchanged
    State before;     // otherwise the state set before the reader runs
    bool (Ashtech::*read)(Byte_Server&);
    int incomplete_code;  // code of the report of an incomplete body
};

const Body_Reader BODY_READERS[] = {
    {Ashtech::READ_SNV, Ashtech::LEN_EPH_SUFFIX, true, Ashtech::READ_SNV, &Ashtech::read_Eph, 66},
    {Ashtech::READ_SNG, Ashtech::LEN_GLO_EPH_SUFFIX, false, Ashtech::READ_IDLE,
     &Ashtech::read_GLO_Eph, 65},
    {Ashtech::READ_SAG, Ashtech::LEN_GLO_ALM_SUFFIX, false, Ashtech::READ_IDLE,
     &Ashtech::read_GLO_Alm, 38},
    {Ashtech::READ_MCA, Ashtech::LEN_MCA_SUFFIX, false, Ashtech::READ_SYNC, &Ashtech::read_CA_Code,
     39},
    {Ashtech::READ_MPC, Ashtech::LEN_L1_L2_SUFFIX, false, Ashtech::READ_SYNC,
     &Ashtech::read_CA_L1_L2, 39},
    {Ashtech::READ_PBN, Ashtech::LEN_POS_SUFFIX, false, Ashtech::READ_IDLE, &Ashtech::read_Pos, 40},
    {Ashtech::READ_ALM, Ashtech::LEN_ALM_SUFFIX, false, Ashtech::READ_IDLE, &Ashtech::read_Alm, 38},
    {Ashtech::READ_ION, Ashtech::LEN_UTC_SUFFIX, false, Ashtech::READ_IDLE, &Ashtech::read_UTC, 41},
    {Ashtech::READ_PRT, Ashtech::LEN_PORT_SUFFIX, false, Ashtech::READ_IDLE, &Ashtech::read_Port,
     48},
    {Ashtech::READ_RID, 0, false, Ashtech::READ_IDLE, &Ashtech::read_RID, 48},
};

// The reader of each state, looked up twice for every message.
struct Body_Index {
    const Body_Reader* of[Ashtech::STATE_COUNT] = {};
    Body_Index() {
        for (const Body_Reader& r : BODY_READERS) of[r.state] = &r;
    }
};
const Body_Index BODY_INDEX;

const Body_Reader* Body_Of(State state) {
    return state >= 0 && state < Ashtech::STATE_COUNT ? BODY_INDEX.of[state] : nullptr;
}

// Byte need of the states that are not message bodies; 0: restart
// synchronisation; -1: the state has no need.
int Framing_Need(State state) {
    switch (state) {
        case Ashtech::READ_IDLE:
        case Ashtech::GOT_ACK:
        case Ashtech::GOT_NAK:
            return 0;
        case Ashtech::READ_SYNC:
            return 1;
        case Ashtech::READ_HEADER:
            return Ashtech::ASHTECH_HEADER_LEN;
        case Ashtech::READ_VERSION:
            return VERSION_NEED;
        case Ashtech::READ_TAG:
            return Ashtech::ID_HEADER_LEN;
        case Ashtech::READ_BANNER:
            return Ashtech::LEN_NDV_PREFIX;
        case Ashtech::READ_BANNER_NUMBER:
            return Ashtech::LEN_NDV_SUFFIX;
        default:
            return -1;
    }
}

uint32_t Tag_Code(const void* four_bytes) {
    uint32_t v;
    std::memcpy(&v, four_bytes, sizeof v);
    return v;
}

struct Tag_Entry {
    uint32_t code;
    State state;
};

// The tags in the order they are tested.
const Tag_Entry* Tag_Table(int& count) {
    static const Tag_Entry table[] = {
        {Tag_Code(Ashtech::P_L1_L2_HEADER_STR), Ashtech::READ_MPC},
        {Tag_Code(Ashtech::CA_CODE_HEADER_STR), Ashtech::READ_MCA},
        {Tag_Code(Ashtech::POS_HEADER_STR), Ashtech::READ_PBN},
        {Tag_Code(Ashtech::EPH_HEADER_STR), Ashtech::READ_SNV},
        {Tag_Code(Ashtech::GLO_EPH_HEADER_STR), Ashtech::READ_SNG},
        {Tag_Code(Ashtech::ALM_HEADER_STR1), Ashtech::READ_ALM},
        {Tag_Code(Ashtech::ALM_HEADER_STR2), Ashtech::READ_ALM},
        {Tag_Code(Ashtech::GLO_ALM_HEADER_STR), Ashtech::READ_SAG},
        {Tag_Code(Ashtech::UTC_HEADER_STR), Ashtech::READ_ION},
        {Tag_Code(Ashtech::RID_HEADER_STR), Ashtech::READ_RID},
        {Tag_Code(Ashtech::PORT_HEADER_STR), Ashtech::READ_PRT},
        {Tag_Code(Ashtech::NACK_HEADER_STR), Ashtech::GOT_NAK},
        {Tag_Code(Ashtech::ACK_HEADER_STR), Ashtech::GOT_ACK},
        {Tag_Code(Ashtech::SAT_HEADER_STR), Ashtech::READ_IDLE},
    };
    count = static_cast<int>(sizeof table / sizeof table[0]);
    return table;
}

int Model_Row(int model) {
    return model >= 0 && model < Ashtech::MODEL_COUNT ? model : 0;
}

}  // namespace

bool Ashtech::Send(Byte_Server& source, CL_Mesg code) {
    switch (code) {
        case CL_START:
            Read_Port();
            return true;
        case CL_TICK:
            if (port_letter == ' ') {
                if (platform::Seconds_Between(platform::Wall_Now(), prt_query_clock) > 15.0)
                    Read_Port();
            } else if (initialising == 0 && port_speed_code != ' ') {
                Idle();
            }
            return GPS_GLONASS_Decoder::Send(source, code);
        case CL_BYTES_NEEDED:
            Ask_Bytes(source);
            return true;
        case CL_DATA_READY:
            Step(source);
            return true;
        case CL_END:
        case CL_IDLE:
            // Nothing follows for now: the held epochs go as they are.
            Release_Held_Epochs();
            return GPS_GLONASS_Decoder::Send(source, code);
        default:
            return GPS_GLONASS_Decoder::Send(source, code);
    }
}

bool Ashtech::Run(Byte_Server& source) {
    state = READ_SYNC;
    return source.Request(1);
}

long Ashtech::Need_Of_State() const {
    if (const Body_Reader* body = Body_Of(state)) {
        // The uZ-12 identification is one byte longer than the template the
        // need is taken from: wait for the longer form, so that it is never cut.
        return body->need > 0 ? body->need : LEN_RID_SUFFIX + 1;
    }
    const int need = Framing_Need(state);
    return need > 0 ? need : 0;
}

void Ashtech::Ask_Bytes(Byte_Server& source) {
    if (const long need = Need_Of_State(); need > 0) {
        source.Request(need);
        return;
    }
    const State was = state;
    const int need = Framing_Need(was);
    if (need == 0) {
        Run(source);
        if (was == GOT_NAK) Report_At(__LINE__).Print_Out(2, 47, CST(271));
    } else {
        Report_At(__LINE__).Print_Out(3, 36, CST(215, static_cast<int>(was)));
        source.Request(1);
    }
}

void Ashtech::Step(Byte_Server& source) {
    // The source's delivery loop would ask for the next state's need and,
    // with the bytes there, hand them over at once: take that turn here, for
    // every message has several states. Whatever else could happen between
    // two steps (a step that consumed nothing, a state that restarts, a
    // source paused or given another client on the way) is left to it.
    for (;;) {
        const long before = source.Available();
        Step_Once(source);
        if (source.Available() >= before) return;
        if (!source.IsEnabled() || source.GetClient() != this) return;
        const long need = Need_Of_State();
        if (need <= 0 || source.Available() < need) return;
    }
}

void Ashtech::Step_Once(Byte_Server& source) {
    switch (state) {
        case READ_SYNC: {
            // Mostly the next message starts after the line end of the one
            // before: the same search as Sync_Bytes over those few bytes.
            unsigned short c = Byte_Server::NO_BYTE;
            const unsigned char* const next = source.Peek();
            const long near = source.Available() < SYNC_NEAR ? source.Available() : SYNC_NEAR;
            for (long i = 0; i < near; ++i)
                if (next[i] == '$' || next[i] == 'A') {
                    c = next[i];
                    source.Skip(i + 1);
                    break;
                }
            if (c == Byte_Server::NO_BYTE) c = source.Sync_Bytes("$A");
            if (c == '$') {
                state = READ_HEADER;
                // Mostly the header and the tag follow at once: the steps
                // that Step would take next, without their turns.
                if (source.Available() >= ASHTECH_HEADER_LEN + ID_HEADER_LEN &&
                    std::memcmp(source.Peek(), ASHTECH_HEADER_STR, ASHTECH_HEADER_LEN) == 0) {
                    source.Skip(ASHTECH_HEADER_LEN);
                    header_seen = true;
                    state = READ_TAG;
                    Witch_Header(source);
                }
            } else if (c == 'A') {
                state = READ_VERSION;
            }
            return;
        }
        case READ_HEADER:
            if (source.Sync_String(ASHTECH_HEADER_STR)) {
                header_seen = true;
                state = READ_TAG;
            } else {
                state = READ_SYNC;
            }
            return;
        case READ_VERSION:
            // Not found: only the "A" was spent; nothing after it is consumed.
            if (source.Sync_String(VERSION_TEXT, VERSION_WINDOW)) {
                if (version_number == 0) version_number = 1;
                state = READ_BANNER;
            } else {
                state = READ_SYNC;
            }
            return;
        case READ_TAG:
            Witch_Header(source);
            return;
        case READ_BANNER: {
            unsigned char skipped[BANNER_BUFFER];
            const long n = LEN_NDV_PREFIX < BANNER_BUFFER ? LEN_NDV_PREFIX : BANNER_BUFFER;
            state = source.GetNBytes(skipped, n) == n ? READ_BANNER_NUMBER : READ_SYNC;
            return;
        }
        case READ_BANNER_NUMBER: {
            state = READ_SYNC;
            char text[BANNER_BUFFER];
            const long n = LEN_NDV_SUFFIX < BANNER_BUFFER ? LEN_NDV_SUFFIX : BANNER_BUFFER - 1;
            if (source.GetNBytes(reinterpret_cast<unsigned char*>(text), n) == n) {
                text[n] = '\0';
                long number = 0;
                if (std::sscanf(text, "%ld", &number) == 1)
                    version_number = static_cast<int>(number);
            }
            return;
        }
        default:
            break;
    }
    if (const Body_Reader* body = Body_Of(state)) {
        if (!body->keep_state) state = body->before;
        if (!(this->*(body->read))(source)) {
            if (body->state == READ_PRT) Read_Port();
            Report_At(__LINE__).Print_Out(2, body->incomplete_code,
                                          CST(252, ASHTECH_HEADER_STR, current_tag));
        }
    } else {
        Report_At(__LINE__).Print_Out(2, 36, CST(215, static_cast<int>(state)));
    }
    Run(source);
}

void Ashtech::Witch_Header(Byte_Server& source) {
    const long n = source.Available() < ID_HEADER_LEN ? source.Available() : ID_HEADER_LEN;
    const unsigned char* const bytes = source.Peek();
    source.Skip(n);
    if (n < ID_HEADER_LEN) {
        char text[ID_HEADER_LEN + 1] = {};
        if (n > 0) std::memcpy(text, bytes, static_cast<size_t>(n));
        const int first = n > 0 ? bytes[0] : 0;
        Report_At(__LINE__).Print_Out(2, 37, CST(200, first, text));
        Run(source);
        return;
    }
    std::memcpy(current_tag, bytes, ID_HEADER_LEN);
    current_tag[ID_HEADER_LEN] = '\0';
    const uint32_t code = Tag_Code(bytes);
    int count = 0;
    const Tag_Entry* tags = Tag_Table(count);
    for (int i = 0; i < count; ++i) {
        if (tags[i].code == code) {
            state = tags[i].state;
            // Only this thread writes the counts: no locked add is needed.
            message_counts[state].store(message_counts[state].load(std::memory_order_relaxed) + 1,
                                        std::memory_order_relaxed);
            return;
        }
    }
    if (bytes[3] == '\r') {
        char text[4] = {current_tag[0], current_tag[1], current_tag[2], '\0'};
        Report_At(__LINE__).Print_Out(2, 37, CST(233, text));
    } else {
        Report_At(__LINE__).Print_Out(2, 37, CST(201, current_tag));
    }
    Run(source);
}

bool Ashtech::Read_Port() {
    prt_query_clock = platform::Wall_Now();
    return String_Byte_Server::Put(COMMAND_PORT) && String_Byte_Server::Work();
}

bool Ashtech::read_Port(Byte_Server& source) {
    unsigned char letter, comma, digit;
    if (source.get(letter) == Byte_Server::NO_BYTE) return false;
    if (letter < 'A' || letter > 'D') {
        Report_At(__LINE__).Print_Out(2, 48, CST(242, PORT_HEADER_STR));
        return true;
    }
    if (source.get(comma) == Byte_Server::NO_BYTE) return false;
    if (comma != ',') {
        Report_At(__LINE__).Print_Out(2, 48, CST(241, PORT_HEADER_STR));
        return true;
    }
    if (source.get(digit) == Byte_Server::NO_BYTE) return false;
    if (digit < '0' || digit > '9') {
        Report_At(__LINE__).Print_Out(2, 48, CST(240, static_cast<int>(digit), PORT_HEADER_STR));
        return true;
    }
    port_speed_code = static_cast<char>(digit);
    port_letter = static_cast<char>(letter);
    return true;
}

void Ashtech::Idle() {
    if (no_receiver_control) return;
    const std::time_t now = platform::Wall_Now();
    const unsigned week = gps_week;
    const int seconds = tow;
    if ((Eph_Server::GetCount() < 4 || week == 0) &&
        platform::Seconds_Between(now, eph_request_clock) > 5.0)
        Get_Ephemeris();
    if (week != 0 && seconds >= 0) {
        const unsigned long long g = week * 604800ULL + static_cast<unsigned>(seconds);
        if (alm_due <= g && platform::Seconds_Between(now, alm_request_clock) > 120.0)
            Get_Almanac();
        if (utc_due <= g && platform::Seconds_Between(now, utc_request_clock) > 120.0)
            Get_UTC_IONO();
        return;
    }
    if (week == 0 && platform::Seconds_Between(now, eph_request_clock) > 10.0) Get_Ephemeris();
    if (seconds < 0 && platform::Seconds_Between(now, pos_query_clock) > 30.0) {
        Command(COMMAND_GETPOS[Model_Row(model)], port_letter.load());
        pos_query_clock = now;
    }
}
