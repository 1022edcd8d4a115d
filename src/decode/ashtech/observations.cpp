// The observation messages MPC (C/A, L1, L2) and MCA (C/A only): one
// satellite per message, kept raw for the B file and added to the epoch being
// assembled; the epoch is closed after its last message and handed on.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "decode/ashtech/ashtech.h"
#include "decode/ashtech/strength_tables.h"

namespace {

// Reads one satellite per observation message and builds an epoch from them. Read_Observation
// checks the header, fills a raw record while keeping a running checksum, sets the epoch time and
// lets CheckFlags judge a copy of each signal; the satellite is then stored or reported as
// rejected. A message that gets this far with none left to come closes the epoch through
// CheckForSend. Send_Obs looks for a GPS satellite whose ephemeris is due, asks for it and passes
// the epoch on. The shared state is epoch, sat_count and the raw records, so messages must be
// handled in order.
constexpr double SPEED_OF_LIGHT = 299792458.0;
// Read_Observation adds 5 to the numbers 33 to 57 as sent, so the first GLONASS slot becomes 33 +
// 5 = 38 and the last 62.
constexpr int GLONASS_FIRST = 38;  // first satellite number of a GLONASS slot
constexpr int OWN_EPHEMERIS_LIMIT = 38;

// Observation types of a satellite entry; per signal k add k.
enum Obs_Type : int {
    SIGNALS = 0,
    ELEVATION = 1,
    AZIMUTH = 2,
    UNUSED_ZERO = 3,
    NUMBER = 4,
    FLAG = 5,
    CODE = 15,
    PHASE = 20,
    DOPPLER = 25,
    STRENGTH = 30,
    // This and CHANNEL hold one value per satellite. Adding a signal index here, as for CODE or
    // PHASE, would write over CHANNEL.
    WARNING = 35,
    CHANNEL = 36,
};
// Epoch value types.
constexpr int EPOCH_SATELLITES = 1;
constexpr int EPOCH_ZERO_A = 6;
constexpr int EPOCH_ZERO_B = 8;

// Reports of this file beyond the catalogue of the kernel.
constexpr int REPORT_EPOCH_FULL = 5200;
const Catalogue_Entry OWN_REPORTS[] = {
    {REPORT_EPOCH_FULL,
     "Satellite {1} in {3} dropped: the epoch was announced with {2} satellites"},
};
const Catalogue_Section own_reports(OWN_REPORTS, 1);

// What sets the two observation messages apart.
struct Obs_Format {
    const char* tag;
    int blocks;          // signal blocks in the body
    bool zero_is_32;     // satellite number 0 means 32 (else it is rejected)
    bool merge_entries;  // a second message of a satellite overwrites its entry
    uint8_t signals;     // observation type 0
};
const Obs_Format MPC_FORMAT = {"MPC,", 3, true, true, 7};
const Obs_Format MCA_FORMAT = {"MCA,", 1, false, false, 1};

const char* const SIGNAL_NAMES[3] = {"CA", "L1", "L2"};

// One signal block as sent: warning, good/bad, polarity, signal count, phase
// quality, phase (double), range (double), Doppler (32 bits), smoothing (32 bits).
constexpr long SIGNAL_BLOCK_SIZE = 29;
// Before the blocks: sequence tag (2), messages left, satellite number, then
// elevation, azimuth and channel.
constexpr long NUMBER_SIZE = 4;
constexpr long LEADING_SIZE = 7;

// The XOR checksum of n bytes, eight at a time: the XOR of the bytes is the
// XOR of the eight bytes of the words' XOR.
unsigned char Xor_Of(const unsigned char* p, size_t n) {
    uint64_t words = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        words ^= w;
    }
    // The bytes left are the last ones of the eight before the end, which
    // were not counted yet: that word with the others shifted out.
    if constexpr (std::endian::native == std::endian::little) {
        if (i < n && n >= 8) {
            uint64_t w;
            std::memcpy(&w, p + n - 8, sizeof w);
            words ^= w >> (8 * (8 - (n - i)));
            i = n;
        }
    }
    words ^= words >> 32;
    words ^= words >> 16;
    words ^= words >> 8;
    auto sum = static_cast<unsigned char>(words);
    for (; i < n; ++i) sum ^= p[i];
    return sum;
}

constexpr uint64_t Type_Bit(int type) {
    return uint64_t{1} << type;
}

// A GPS second as the unsigned count the request times are kept in.
unsigned Whole_Seconds(double t) {
    // Negated so that NaN gives 0 as well. The test below matters because converting a double too
    // large for the target type is undefined.
    if (!(t > 0.0)) return 0;
    if (t >= static_cast<double>(UINT_MAX)) return UINT_MAX;
    return static_cast<unsigned>(t);
}

// One expected message less; a stream of nothing but rejected messages must
// not run the count out of its range.
void Count_Down(int& expected) {
    if (expected > INT_MIN) --expected;
}

int Model_Row(int model) {
    return model >= 0 && model < Ashtech::MODEL_COUNT ? model : 0;
}

}  // namespace

const unsigned char* Ashtech::CA_table() {
    return strength_tables::CA();
}

const unsigned char* Ashtech::P_table() {
    return strength_tables::P();
}

bool Ashtech::read_CA_L1_L2(Byte_Server& source) {
    return Read_Observation(source, true);
}

bool Ashtech::read_CA_Code(Byte_Server& source) {
    return Read_Observation(source, false);
}

bool Ashtech::Read_Observation(Byte_Server& source, bool dual) {
    const Obs_Format& format = dual ? MPC_FORMAT : MCA_FORMAT;
    // The body is read where it lies. When it is short, the bytes that are
    // there stay consumed, as they would field by field.
    const unsigned char* const body = source.Peek();
    const long avail = source.Available();
    const long size = LEADING_SIZE + format.blocks * SIGNAL_BLOCK_SIZE + 1;
    if (avail < NUMBER_SIZE) {
        source.Skip(avail);
        return false;
    }
    source.Skip(NUMBER_SIZE);
    unsigned short seq = static_cast<unsigned short>(body[0] << 8 | body[1]);
    const unsigned char left = body[2];
    const unsigned char svprn = body[3];

    if (left >= max_Sats()) {
        Report_At(__LINE__).Print_Out(2, 48,
                                      CST(207, static_cast<int>(left), max_Sats(), format.tag));
        return true;
    }
    if (svprn == 0 && !format.zero_is_32) {
        Report_At(__LINE__).Print_Out(2, 48, CST(234, 0, format.tag));
        return true;
    }
    int prn = -1;
    if (svprn == 0)
        prn = 32;
    else if (svprn <= 32)
        prn = svprn;
    else if (svprn <= 57 && GLONASS())
        prn = svprn + 5;
    if (prn < 0) {
        Count_Down(msgs_expected);
        Report_At(__LINE__).Print_Out(2, 48, CST(202, static_cast<int>(svprn), format.tag));
        return true;
    }
    if (prn > 32 && !CorrectUTCOffset(seq)) return true;

    if (seq == last_seq) {
        if (pbn_record.raw_count >= MAX_RAW_RECORDS) {
            Report_At(__LINE__).Print_Out(
                4, 48, CST(235, static_cast<int>(pbn_record.raw_count), prn, format.tag));
            pbn_record.raw_count = 0;
            Count_Down(msgs_expected);
            return true;
        }
    } else {
        pbn_record.raw_count = 0;
    }

    // Every byte of the record is written below (the blocks a message has
    // not, as zeros), without a string instruction over the whole record.
    RAWDATA& raw = raw_records[pbn_record.raw_count];
    raw.svprn = svprn;
    for (int k = format.blocks; k < 3; ++k) raw.obs[k] = CHAN_OBS{};
    if (avail < LEADING_SIZE) {
        source.Skip(avail);
        return false;
    }
    source.Skip(LEADING_SIZE - NUMBER_SIZE);
    if (!Elevation_Azimuth_Channel(body + NUMBER_SIZE, raw)) return false;
    if (avail < size) {
        source.Skip(avail);
        return false;
    }
    source.Skip(size - LEADING_SIZE);
    for (int k = 0; k < format.blocks; ++k)
        Signal_Block(body + LEADING_SIZE + k * SIGNAL_BLOCK_SIZE, raw.obs[k]);
    const unsigned char sum = Xor_Of(body, static_cast<size_t>(size - 1));
    const unsigned char received = body[size - 1];
    if (received != sum) {
        Report_At(__LINE__).Print_Out(
            3, 43,
            CST(209, format.tag, static_cast<int>(sum), static_cast<int>(received),
                static_cast<int>(sum) - received));
        return true;
    }
    ++pbn_record.raw_count;

    if (!CalculateRecTime(seq, left)) return true;
    const auto seconds = static_cast<int64_t>(gps_week * 604800.0 + epoch_time);
    last_obs_time[prn] = static_cast<int>(static_cast<uint32_t>(seconds));

    // The flags act on a copy: the raw record keeps the phase as received.
    CHAN_OBS checked[3];
    short flags[3] = {};
    unsigned failed = 0;
    for (int k = 0; k < 3; ++k) checked[k] = raw.obs[k];
    for (int k = 0; k < format.blocks; ++k)
        if (CheckFlags(checked[k], flags[k])) failed |= 1u << k;
    if (failed)
        Report_Rejected(failed, dual ? svprn : prn, checked);
    else
        Store_Satellite(dual, prn, raw, checked, flags);

    if (left == 0) CheckForSend();
    return true;
}

void Ashtech::Report_Rejected(unsigned failed, int number, const CHAN_OBS* obs) {
    // Large enough for the longest texts, "CA,L1,L2" with 8 characters and "255,255,255" with 11,
    // plus the terminating zero.
    char names[16] = {};
    char warnings[16] = {};
    int count = 0;
    int only = 0;
    for (int k = 0; k < 3; ++k) {
        // Picks the failed signals in order, so 5 gives "CA,L2" and report 244. For a single
        // failure the index selects the report number: L1 alone gives 52.
        if (!(failed >> k & 1u)) continue;
        const size_t used = std::strlen(names);
        const size_t used_w = std::strlen(warnings);
        std::snprintf(names + used, sizeof names - used, "%s%s", count ? "," : "", SIGNAL_NAMES[k]);
        std::snprintf(warnings + used_w, sizeof warnings - used_w, "%s%u", count ? "," : "",
                      static_cast<unsigned>(obs[k].warning));
        only = k;
        ++count;
    }
    if (count == 1)
        Report_At(__LINE__).Print_Out(2, 51 + only, CST(212, names, number, epoch_time, warnings));
    else
        Report_At(__LINE__).Print_Out(
            2, 54, CST(count == 2 ? 244 : 245, names, number, epoch_time, warnings));
}

void Ashtech::Store_Satellite(bool dual, int prn, const RAWDATA& raw, const CHAN_OBS* obs,
                              const short* flags) {
    if (!epoch) return;
    const Obs_Format& format = dual ? MPC_FORMAT : MCA_FORMAT;
    EPO_DATA& e = *epoch;
    // A second message of a satellite goes to its first entry.
    const uint64_t prn_bit = uint64_t{1} << prn;
    int i = sat_count;
    if (format.merge_entries && (entry_prns & prn_bit)) i = entry_of_prn[prn];
    if (i == sat_count) {
        if (sat_count >= e.Capacity()) {
            Report_At(__LINE__).Print_Out(2, 48,
                                          CST(REPORT_EPOCH_FULL, prn, e.Capacity(), format.tag));
            return;
        }
        if (!(entry_prns & prn_bit)) {
            entry_prns |= prn_bit;
            entry_of_prn[prn] = static_cast<uint8_t>(i);
        }
        ++sat_count;
    }

    const bool glonass = prn >= GLONASS_FIRST;
    const bool raw_strength = raw_signal_strength != 0;
    double* const v = e.Entry_Values(i);
    uint64_t types = Type_Bit(NUMBER);
    v[NUMBER] = static_cast<uint8_t>(prn);
    uint8_t any_warning_bit4 = 0;
    for (int k = 0; k < format.blocks; ++k) {
        const CHAN_OBS& o = obs[k];
        const double range = glonass ? o.raw_range - leap_seconds : o.raw_range;
        v[CODE + k] = range * SPEED_OF_LIGHT;
        v[PHASE + k] = o.phase;
        v[DOPPLER + k] = static_cast<float>(-0.0001 * o.doppler);
        types |= Type_Bit(CODE + k) | Type_Bit(PHASE + k) | Type_Bit(DOPPLER + k);
        if (!epoch_read) continue;
        v[FLAG + k] = static_cast<uint8_t>(flags[k]);
        const unsigned char* table = k == 0 ? CA_table() : P_table();
        v[STRENGTH + k] = static_cast<float>(raw_strength ? o.ireg : table[o.ireg]);
        if (o.warning & 0x10) any_warning_bit4 = 1;
        types |= Type_Bit(FLAG + k) | Type_Bit(STRENGTH + k);
    }
    if (epoch_read) {
        v[SIGNALS] = format.signals;
        v[ELEVATION] = raw.elevation;
        v[AZIMUTH] = raw.azimuth * 2.0;
        v[UNUSED_ZERO] = 0;
        v[WARNING] = dual ? any_warning_bit4 : 3;
        v[CHANNEL] = raw.channel;
        types |= Type_Bit(SIGNALS) | Type_Bit(ELEVATION) | Type_Bit(AZIMUTH) |
                 Type_Bit(UNUSED_ZERO) | Type_Bit(WARNING) | Type_Bit(CHANNEL);
    }
    e.Mark_Present(i, types);
}

bool Ashtech::Elevation_Azimuth_Channel(const unsigned char* bytes, RAWDATA& raw) {
    raw.elevation = bytes[0];
    raw.azimuth = bytes[1];
    raw.channel = bytes[2];
    if (raw.channel == 0 || raw.channel > MAX_RAW_RECORDS) {
        const char* tag = current_tag[0] ? current_tag : P_L1_L2_HEADER_STR;
        Report_At(__LINE__).Print_Out(2, 48, CST(208, static_cast<int>(raw.channel), tag));
        return false;
    }
    return true;
}

void Ashtech::Signal_Block(const unsigned char* b, CHAN_OBS& obs) {
    const uint32_t smoothing = big_endian::U32(b + 25);
    const double magnitude = static_cast<double>(smoothing & 0x7FFFFFu) * 0.01;
    obs.raw_range = big_endian::Double(b + 13);
    obs.smoothing = static_cast<float>(smoothing & 0x800000u ? -magnitude : magnitude);
    obs.smooth_count = static_cast<uint16_t>(smoothing >> 24 & 0xFFu);
    obs.polarity_known = b[2];
    obs.warning = b[0];
    obs.good_bad = b[1];
    obs.ireg = b[3];
    obs.phase_quality = b[4];
    obs.doppler = static_cast<int32_t>(big_endian::U32(b + 21));
    obs.phase = big_endian::Double(b + 5);
}

// Returns true when the signal must be rejected. It may clear the phase in obs, so callers pass a
// copy to keep the raw record as received.
bool Ashtech::CheckFlags(CHAN_OBS& obs, short& flag) {
    const unsigned warning = obs.warning;
    if (warning & 0x04) {
        obs.phase = 0.0;
        flag = 255;
    } else {
        flag = 0;
    }
    // Comes after the phase may have been cleared, so a signal with warning bit 04 and no range
    // counts as empty.
    if (obs.raw_range == 0.0 && obs.phase == 0.0) return true;
    if (warning & 0x18) return true;
    if (warning & 0xC0) flag = 1;
    return false;
}

void Ashtech::CheckForSend(bool cut_short) {
    if (!epoch) return;
    EPO_DATA* finished = epoch;
    epoch = nullptr;
    finished->StoreUint8Epo(EPOCH_SATELLITES, static_cast<uint8_t>(sat_count));
    finished->StoreUint8Epo(EPOCH_ZERO_A, 0);
    finished->StoreUint8Epo(EPOCH_ZERO_B, 0);
    if (sat_count == 0) {
        Obs_Server::Free_Obs(finished);
        return;
    }
    // With positions in the stream the one after this epoch checks its time.
    if (last_pos_time >= 0.0 || second_awaited)
        Hold_Epoch(finished, cut_short);
    else
        Send_Obs(finished);
}

bool Ashtech::Send_Obs(EPO_DATA*& e) {
    if (e) {
        const double t = e->ReadGPSTime().secondsSinceGPS();
        int n = e->ReadUint8Epo(EPOCH_SATELLITES);
        if (n > e->Capacity()) n = e->Capacity();
        for (int i = 0; i < n; ++i) {
            const int prn = e->ReadUint8Obs(NUMBER, i);
            if (prn >= OWN_EPHEMERIS_LIMIT || !(eph_due[prn] < t)) continue;
            eph_due[prn] = Whole_Seconds(std::floor(t + 15.5));
            const char* line = COMMAND_GETONEGPSEPH[Model_Row(model)];
            if (line && line[0]) {
                if (Command_Written(line, prn, port_letter.load()))
                    Report_At(__LINE__).Print_Out(2, 66, CST(299, prn));
            } else {
                Get_Ephemeris();
            }
            break;
        }
    }
    return Decoder::Send_Obs(e);
}
