// The position message PBN (second of week, position, raw recording, interval
// supervision) and the identification reply RID (model, firmware, signal
// strength conversion and the B-file header fields).
#include <cctype>
#include <cstdint>
#include <cstring>

#include "decode/ashtech/ashtech.h"
#include "platform/clock.h"

namespace {

// Reads the position message and the identification reply and keeps the receiver state that the
// other messages depend on. A position that passes its checksum sets the second of week, corrects
// or advances the week, closes the waiting epochs, writes the raw epoch, asks for a missing
// almanac or UTC data, supervises the output interval and finally hands on a position record. The
// identification reply is matched against a table that tells its layout, and it sets the model,
// the signal strength mode and the texts of the B header. What the recording uses is changed under
// recording_mutex.
constexpr double WEEK = 604800.0;
constexpr int64_t WEEK_MS = 604800000;
constexpr int WEEK_END_SECONDS = 604500;      // a position this late ...
constexpr double WEEK_START_SECONDS = 300.0;  // ... followed by one this early: new week
constexpr double PDOP_SCALE = 0.01;           // the position message sends PDOP in hundredths
constexpr double ALMANAC_PAUSE = 31.0;
constexpr double UTC_PAUSE = 61.0;
constexpr int MISSES_BEFORE_RESEND = 2;
// After a resend the counter starts this low, so it takes seven mismatches in a row, not three,
// before the command is sent again. That gives the receiver time to follow.
constexpr int MISSES_AFTER_RESEND = -4;
constexpr int HEADER_TEXT = 10;  // characters of each text field of the B header

// The running word sum of the position message: the big-endian 16-bit words
// of a field are the 16-bit pieces of its value.
inline void Add_Words(uint32_t& sum, uint64_t bits, int bytes) {
    // The pieces come out lowest first, which does not matter to a sum: 0x00010002 adds 2 and then
    // 1. The whole message has 27 words, so the 32-bit sum cannot overflow before it is cut to 16
    // bits.
    for (int i = 0; i < bytes; i += 2) {
        sum += static_cast<uint32_t>(bits & 0xFFFFu);
        bits >>= 16;
    }
}
// Copying the bytes gives the bit pattern without a conversion of the value. As an integer it
// yields the same words as were sent, whatever the byte order of the host.
inline uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
inline uint32_t Bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Reads a comma; anything else is put back.
bool Comma(Byte_Server& source) {
    const unsigned short c = source.GetByte();
    if (c == ',') return true;
    // At the end of the input no byte was taken, so there is none to put back.
    if (c != Byte_Server::NO_BYTE) source.UnGetByte(static_cast<unsigned char>(c));
    return false;
}

bool Bytes(Byte_Server& source, char* out, long n) {
    return source.GetNBytes(reinterpret_cast<unsigned char*>(out), n) == n;
}

// Text comparison of four characters, ignoring case: true when a sorts at or
// after b.
bool Not_Before(const char* a, const char* b) {
    // The first differing character decides. Against "GJ00", "GH99" is before because H sorts
    // before J, and "GJ00" itself counts as not before.
    for (int i = 0; i < 4; ++i) {
        const int x = std::toupper(static_cast<unsigned char>(a[i]));
        const int y = std::toupper(static_cast<unsigned char>(b[i]));
        if (x != y) return x > y;
    }
    return true;
}

// The field is cleared first so that nothing of a longer earlier text remains. A text of ten
// characters or more fills the field and leaves no terminating zero.
void Header_Text(unsigned char* header, int offset, const char* text) {
    std::memset(header + offset, 0, HEADER_TEXT);
    const size_t n = std::strlen(text);
    std::memcpy(header + offset, text, n < HEADER_TEXT ? n : HEADER_TEXT);
}

// What the identification reply can be, by its type letters.
enum class Rid_Form {
    FIRMWARE,              // ",", firmware
    TWO_FIRMWARE,          // ",", 2 bytes, ",", firmware
    TWO_FIRMWARE_NINE,     // ",", 2 characters, ",", firmware, ",", 9 bytes
    DIGITS_FIRMWARE_BOARD  // ",", d, e, ",", firmware, ",", 3 bytes, ",", board
};

struct Rid_Row {
    const char* letters;  // null: any other letters
    Rid_Form form;
    int model;
    const char* model_text;  // null: made from the letters or the digit
    const char* board;       // null: unchanged, or the board field
    int raw_strength;        // -1: by the firmware ("GJ00" or later)
    uint16_t field;
    uint8_t blocks;
};

// The row with null letters must stay last, since Rid_Row_Of falls back on the last element when
// no letters match.
const Rid_Row RID_ROWS[] = {
    {"G2", Rid_Form::FIRMWARE, 1, "G2-XII", nullptr, -1, 1, 1},
    {"SC", Rid_Form::FIRMWARE, 2, "L-XII", nullptr, 0, 1, 1},
    {"18", Rid_Form::TWO_FIRMWARE, 4, "Z-XVIII", nullptr, 1, 1, 3},
    {"UZ", Rid_Form::TWO_FIRMWARE_NINE, 3, nullptr, "0A12", 1, 3, 3},
    {nullptr, Rid_Form::DIGITS_FIRMWARE_BOARD, 0, nullptr, nullptr, 0, 3, 3},
};

const Rid_Row& Rid_Row_Of(const char letters[2]) {
    for (const Rid_Row& row : RID_ROWS)
        if (row.letters && row.letters[0] == letters[0] && row.letters[1] == letters[1]) return row;
    return RID_ROWS[sizeof RID_ROWS / sizeof RID_ROWS[0] - 1];
}

}  // namespace

// Returns false only when the body is incomplete. A bad checksum, a time outside the week or an
// unknown week ends the work early with true, as the message itself was consumed.
bool Ashtech::read_Pos(Byte_Server& source) {
    long time_ms;
    char site[4];
    double x, y, z;
    float clock_offset, vx, vy, vz, clock_drift;
    unsigned short pdop, received;
    if (source.Available() >= LEN_POS_SUFFIX) {
        // Mostly the body is there whole: read where it lies.
        const unsigned char* const b = source.Peek();
        time_ms = static_cast<int32_t>(big_endian::U32(b));
        std::memcpy(site, b + 4, 4);
        x = big_endian::Double(b + 8);
        y = big_endian::Double(b + 16);
        z = big_endian::Double(b + 24);
        clock_offset = big_endian::Float(b + 32);
        vx = big_endian::Float(b + 36);
        vy = big_endian::Float(b + 40);
        vz = big_endian::Float(b + 44);
        clock_drift = big_endian::Float(b + 48);
        pdop = big_endian::U16(b + 52);
        received = big_endian::U16(b + 54);
        // Skipped only after all fields are copied out, because b points into the data of the
        // source.
        source.Skip(LEN_POS_SUFFIX);
    } else if (!getLong(source, time_ms) || !Bytes(source, site, 4) || !getDouble(source, x) ||
               !getDouble(source, y) || !getDouble(source, z) || !getFloat(source, clock_offset) ||
               !getFloat(source, vx) || !getFloat(source, vy) || !getFloat(source, vz) ||
               !getFloat(source, clock_drift) || !getUshort(source, pdop) ||
               !getUshort(source, received)) {
        return false;
    }

    // The sum is built from the decoded values, so one piece of code serves both ways of reading.
    // No receiver state has changed before it is compared.
    uint32_t sum = 0;
    Add_Words(sum, static_cast<uint32_t>(time_ms), 4);
    Add_Words(sum,
              static_cast<uint32_t>(static_cast<unsigned char>(site[0]) << 8 |
                                    static_cast<unsigned char>(site[1])),
              2);
    Add_Words(sum,
              static_cast<uint32_t>(static_cast<unsigned char>(site[2]) << 8 |
                                    static_cast<unsigned char>(site[3])),
              2);
    Add_Words(sum, Bits(x), 8);
    Add_Words(sum, Bits(y), 8);
    Add_Words(sum, Bits(z), 8);
    for (float f : {clock_offset, vx, vy, vz, clock_drift}) Add_Words(sum, Bits(f), 4);
    Add_Words(sum, pdop, 2);
    const auto computed = static_cast<uint16_t>(sum);
    if (computed != received) {
        Report_At(__LINE__).Print_Out(
            3, 43,
            CST(203, POS_HEADER_STR, static_cast<int>(computed), static_cast<int>(received),
                static_cast<int>(
                    static_cast<int16_t>(static_cast<uint16_t>(computed - received)))));
        return true;
    }

    const int32_t time = static_cast<int32_t>(time_ms);
    // A time outside the week is bad input: it must not move the receiver time.
    if (!Position_Time_In_Week(time)) return true;
    const double t = time * 0.001;
    // Kept before tow is overwritten; both week decisions below need to know where the receiver
    // stood before.
    const int previous_tow = tow;
    // The small addition keeps a product that falls just under a whole second from being cut to
    // the second before.
    tow = static_cast<int>(t + 0.01);
    // Zero stands for a week not yet known. By now tow is set, which lets read_Eph choose the week
    // nearest to the receiver time.
    if (gps_week == 0) {
        Report_At(__LINE__).Print_Out(2, 55, CST(239, CST(512)));
        return true;
    }
    // The exchange clears the kept time at each position that gets this far, so an ephemeris can
    // correct the week once at most.
    if (const int64_t ephemeris_time = week_learnt_at.exchange(-1);
        previous_tow < 0 && ephemeris_time >= 0) {
        // The week an ephemeris taught before any receiver time: the one
        // nearest to that ephemeris (sent at 604 799 s, this epoch at 0 s of
        // the next week).
        constexpr int64_t WEEK_S = WEEK_MS / 1000;
        const int64_t nearest = (ephemeris_time - static_cast<int64_t>(t) + WEEK_S / 2) / WEEK_S;
        // Zero would mean an unknown week again, so such a result is not taken.
        if (nearest > 0) gps_week = static_cast<uint16_t>(nearest);
    } else if (previous_tow >= WEEK_END_SECONDS && t < WEEK_START_SECONDS) {
        // The second of week starts again at zero, so the week must advance for g to run on:
        // second 604799 of week 2300 is followed by second 0 of week 2301.
        gps_week = static_cast<uint16_t>(gps_week + 1);
    }
    const double g = gps_week * WEEK + t;
    if (second_awaited) Place_Awaiting_Epochs(t);
    Close_Epochs_At(g, t);
    // Once this is no longer negative, CheckForSend holds finished epochs back for a position
    // instead of sending them at once.
    last_pos_time = g;

    {
        Recording_Lock lock(recording_mutex);
        std::memcpy(pbn_record.site, site, 4);
        pbn_record.tow = t;
        pbn_record.x = x;
        pbn_record.y = y;
        pbn_record.z = z;
        pbn_record.vx = vx;
        pbn_record.vy = vy;
        pbn_record.vz = vz;
        // Preset with the values of the message, which are recorded as they are when no
        // stored_clocks is set.
        double offset = clock_offset, drift = clock_drift;
        if (Stored_Clocks* stored = stored_clocks.load())
            stored->Stored_Clock(time, clock_offset, clock_drift, offset, drift);
        pbn_record.clock_offset = offset;
        pbn_record.clock_drift = drift;
        pbn_record.pdop = pdop;
        Write_B_Epoch(g);
        Notify_Raw_Epoch(gps_week, g);
        // The count tells how many satellites Read_Observation gathered for this epoch. It is
        // cleared only after the epoch is written and announced, so that the next one starts
        // empty.
        pbn_record.raw_count = 0;
    }

    if (!no_receiver_control) {
        const std::time_t now = platform::Wall_Now();
        // Asked for only while the server has no almanac, and not before 31 s have passed since
        // alm_request_clock. The UTC request below works the same way with 61 s.
        if (Alm_Server::GetCount() == 0 &&
            platform::Seconds_Between(now, alm_request_clock) > ALMANAC_PAUSE)
            Get_Almanac();
        if (UTC_Server::GetCount() == 0 &&
            platform::Seconds_Between(now, utc_request_clock) > UTC_PAUSE)
            Get_UTC_IONO();
    }

    const int set_interval = interval_ms;
    // A first position has no predecessor to measure from, and an interval of zero or less
    // switches the supervision off.
    if (set_interval > 0 && pbn_last_ms >= 0) {
        // The remainder keeps the sign of the difference: the step at the
        // turn of the week counts as one mismatch.
        const int64_t measured = (static_cast<int64_t>(time) - pbn_last_ms) % WEEK_MS;
        pbn_interval_ms = static_cast<int>(measured);
        if (measured == set_interval) {
            // One matching interval clears the count, so only mismatches in an unbroken row lead
            // to a resend.
            interval_misses = 0;
        } else if (++interval_misses > MISSES_BEFORE_RESEND) {
            Set_SampleRate(static_cast<unsigned long>(set_interval));
            Report_At(__LINE__).Print_Out(2, 49,
                                          CST(213, static_cast<int>(measured), set_interval));
            interval_misses = MISSES_AFTER_RESEND;
        }
    }
    // Updated after a mismatch too, so the interval is measured between neighbouring positions and
    // one gap counts once.
    pbn_last_ms = time;

    if (Position* p = Malloc_Pos()) {
        p->Set_Solution(Solution_Type::SINGLE_POINT);
        p->Set_WGS(x, y, z);
        p->Set_Clock_Err(clock_offset);
        p->Set_Clock_Drift(clock_drift);
        p->Set_Velocity(vx, vy, vz);
        p->Set_Pdop(pdop * PDOP_SCALE);
        // The four site characters come without a terminator, so it is added here.
        const char site_text[5] = {site[0], site[1], site[2], site[3], '\0'};
        p->Set_Point_Number(site_text);
        if (g > 0.0) p->Set_Time(g);
        Send_Pos(p);
    }
    return true;
}

// Reads the two type letters, picks the table row and then takes the fields in the order its form
// gives. A missing comma or a short field returns false, and by then only rid_type has changed.
bool Ashtech::read_RID(Byte_Server& source) {
    unsigned char first, second;
    if (source.get(first) == Byte_Server::NO_BYTE) return false;
    if (source.get(second) == Byte_Server::NO_BYTE) return false;
    // The first letter goes into the low byte, so "UZ" becomes 0x5A55.
    rid_type = static_cast<uint16_t>(first | second << 8);
    const char letters[3] = {static_cast<char>(first), static_cast<char>(second), '\0'};
    const Rid_Row& row = Rid_Row_Of(letters);

    char pair[2] = {};
    // One character longer than what is read into it; the zero fill ends the text for strlen. The
    // same holds for board.
    char firmware[5] = {};
    char board[5] = {};
    char skipped[9];
    if (!Comma(source)) return false;
    if (row.form != Rid_Form::FIRMWARE) {
        if (!Bytes(source, pair, 2) || !Comma(source)) return false;
    }
    if (!Bytes(source, firmware, 4)) return false;
    if (row.form == Rid_Form::TWO_FIRMWARE_NINE) {
        if (!Comma(source) || !Bytes(source, skipped, 9)) return false;
    } else if (row.form == Rid_Form::DIGITS_FIRMWARE_BOARD) {
        if (!Comma(source) || !Bytes(source, skipped, 3) || !Comma(source) ||
            !Bytes(source, board, 4))
            return false;
    }

    // The longest text in the table, "Z-XVIII", fills this to the last byte with its terminator. A
    // longer one would make the strcpy below overrun it.
    char model_text[8] = {};
    if (row.model_text) {
        std::strcpy(model_text, row.model_text);
    } else if (row.form == Rid_Form::TWO_FIRMWARE_NINE) {
        const char text[] = {letters[0], letters[1], '-', '1', '2', '\0'};
        std::memcpy(model_text, text, sizeof text);
    } else {
        // The first of the two characters after the comma completes the name: '3' gives "Z-XII3".
        const char text[] = {'Z', '-', 'X', 'I', 'I', pair[0], '\0'};
        std::memcpy(model_text, text, sizeof text);
    }
    // Stays null for rows that name no board and whose form carries none; the board text in the
    // header is then left alone.
    const char* board_text = row.board                                     ? row.board
                             : row.form == Rid_Form::DIGITS_FIRMWARE_BOARD ? board
                                                                           : nullptr;

    model = row.model;
    // Store_Satellite passes the strength value through as received when this is not zero, and
    // converts it by table otherwise. Only the "G2" row leaves the choice to the firmware text.
    raw_signal_strength = row.raw_strength >= 0          ? row.raw_strength
                          : Not_Before(firmware, "GJ00") ? 1
                                                         : 0;
    {
        Recording_Lock lock(recording_mutex);
        b_header[B_Header_Layout::HEADER_BYTE] = 3;
        Header_Text(b_header, B_Header_Layout::MODEL, model_text);
        if (board_text) Header_Text(b_header, B_Header_Layout::BOARD, board_text);
        Header_Text(b_header, B_Header_Layout::FIRMWARE, firmware);
        // The B file is little-endian.
        b_header[B_Header_Layout::FIELD_16] = static_cast<unsigned char>(row.field & 0xFFu);
        b_header[B_Header_Layout::FIELD_16 + 1] = static_cast<unsigned char>(row.field >> 8);
        b_header[B_Header_Layout::BLOCKS] = row.blocks;
        // Set after model, because read_UTC uses the two together to decide whether a checksum has
        // to match.
        rid_received = 1;
    }
    // The model, strength mode and header are all in place before the sinks are called, and the
    // lock has been released.
    For_Raw_Sinks([&](Raw_Epoch_Sink& s) { s.Raw_Identification(Identity_Of_Header()); });
    Set_Text(firmware_version, firmware);
    Set_Text(receiver_type, model_text);
    Report_At(__LINE__).Print_Out(0, 0, CST(236, letters, firmware));
    return true;
}
