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

constexpr double SPEED_OF_LIGHT = 299792458.0;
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

uint32_t Big_Endian_32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
double Big_Endian_Double(const unsigned char* p) {
    const uint64_t bits = static_cast<uint64_t>(Big_Endian_32(p)) << 32 | Big_Endian_32(p + 4);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The running XOR checksum of a field: XOR over its bytes is XOR over the
// bytes of its value, whatever their order.
inline void Fold(unsigned char& sum, uint64_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        sum ^= static_cast<unsigned char>(bits);
        bits >>= 8;
    }
}

// A GPS second as the unsigned count the request times are kept in.
unsigned Whole_Seconds(double t) {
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
    unsigned char sum = 0;
    unsigned short seq;
    unsigned char left, svprn;
    if (!getUshort(source, seq)) return false;
    if (source.get(left) == Byte_Server::NO_BYTE) return false;
    if (source.get(svprn) == Byte_Server::NO_BYTE) return false;
    Fold(sum, seq, 2);
    sum ^= left;
    sum ^= svprn;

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

    RAWDATA& raw = raw_records[pbn_record.raw_count];
    std::memset(&raw, 0, sizeof raw);
    raw.svprn = svprn;
    if (!ReadElevAzimChannel(source, &raw, sum)) return false;
    for (int k = 0; k < format.blocks; ++k)
        if (!ReadObs(source, raw.obs[k], sum)) return false;
    unsigned char received;
    if (source.get(received) == Byte_Server::NO_BYTE) return false;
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
    CHAN_OBS checked[3] = {};
    short flags[3] = {};
    unsigned failed = 0;
    for (int k = 0; k < format.blocks; ++k) {
        checked[k] = raw.obs[k];
        if (CheckFlags(checked[k], flags[k])) failed |= 1u << k;
    }
    if (failed)
        Report_Rejected(failed, dual ? svprn : prn, checked);
    else
        Store_Satellite(dual, prn, raw, checked, flags);

    if (left == 0) CheckForSend();
    return true;
}

void Ashtech::Report_Rejected(unsigned failed, int number, const CHAN_OBS* obs) {
    char names[16] = {};
    char warnings[16] = {};
    int count = 0;
    int only = 0;
    for (int k = 0; k < 3; ++k) {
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
    int i = sat_count;
    if (format.merge_entries) {
        for (int j = 0; j < sat_count; ++j) {
            if (e.ReadUint8Obs(NUMBER, j) == prn) {
                i = j;
                break;
            }
        }
    }
    if (i == sat_count) {
        if (sat_count >= e.Capacity()) {
            Report_At(__LINE__).Print_Out(2, 48,
                                          CST(REPORT_EPOCH_FULL, prn, e.Capacity(), format.tag));
            return;
        }
        ++sat_count;
    }

    const bool glonass = prn >= GLONASS_FIRST;
    const bool raw_strength = raw_signal_strength != 0;
    const unsigned char* const ca_table = CA_table();
    const unsigned char* const p_table = P_table();
    e.StoreUint8Obs(NUMBER, static_cast<uint8_t>(prn), i);
    e.StoreUint8Obs(SIGNALS, format.signals, i);
    e.StoreDoubleObs(ELEVATION, raw.elevation, i);
    e.StoreDoubleObs(AZIMUTH, raw.azimuth * 2.0, i);
    e.StoreUint8Obs(UNUSED_ZERO, 0, i);
    uint8_t any_warning_bit4 = 0;
    for (int k = 0; k < format.blocks; ++k) {
        const CHAN_OBS& o = obs[k];
        const double range = glonass ? o.raw_range - leap_seconds : o.raw_range;
        e.StoreDoubleObs(CODE + k, range * SPEED_OF_LIGHT, i);
        e.StoreDoubleObs(PHASE + k, o.phase, i);
        e.StoreUint8Obs(FLAG + k, static_cast<uint8_t>(flags[k]), i);
        e.StoreFloatObs(DOPPLER + k, static_cast<float>(-0.0001 * o.doppler), i);
        const unsigned char* table = k == 0 ? ca_table : p_table;
        e.StoreFloatObs(STRENGTH + k, raw_strength ? o.ireg : table[o.ireg], i);
        if (o.warning & 0x10) any_warning_bit4 = 1;
    }
    e.StoreUint8Obs(WARNING, dual ? any_warning_bit4 : 3, i);
    e.StoreUint8Obs(CHANNEL, raw.channel, i);
}

bool Ashtech::ReadElevAzimChannel(Byte_Server& source, RAWDATA* const raw,
                                  unsigned char& checksum) {
    unsigned char elevation, azimuth, channel;
    if (source.get(elevation) == Byte_Server::NO_BYTE) return false;
    if (source.get(azimuth) == Byte_Server::NO_BYTE) return false;
    if (source.get(channel) == Byte_Server::NO_BYTE) return false;
    checksum ^= elevation ^ azimuth ^ channel;
    raw->elevation = elevation;
    raw->azimuth = azimuth;
    raw->channel = channel;
    if (channel == 0 || channel > MAX_RAW_RECORDS) {
        const char* tag = current_tag[0] ? current_tag : P_L1_L2_HEADER_STR;
        Report_At(__LINE__).Print_Out(2, 48, CST(208, static_cast<int>(channel), tag));
        return false;
    }
    return true;
}

bool Ashtech::ReadObs(Byte_Server& source, CHAN_OBS& obs, unsigned char& checksum) {
    // Taken whole: the bytes that are there stay consumed when the block is
    // short, as they would field by field.
    unsigned char b[SIGNAL_BLOCK_SIZE];
    if (source.GetNBytes(b, SIGNAL_BLOCK_SIZE) < SIGNAL_BLOCK_SIZE) return false;
    for (unsigned char c : b) checksum ^= c;

    const uint32_t smoothing = Big_Endian_32(b + 25);
    const double magnitude = static_cast<double>(smoothing & 0x7FFFFFu) * 0.01;
    obs.raw_range = Big_Endian_Double(b + 13);
    obs.smoothing = static_cast<float>(smoothing & 0x800000u ? -magnitude : magnitude);
    obs.smooth_count = static_cast<uint16_t>(smoothing >> 24 & 0xFFu);
    obs.polarity_known = b[2];
    obs.warning = b[0];
    obs.good_bad = b[1];
    obs.ireg = b[3];
    obs.phase_quality = b[4];
    obs.doppler = static_cast<int32_t>(Big_Endian_32(b + 21));
    obs.phase = Big_Endian_Double(b + 5);
    return true;
}

bool Ashtech::CheckFlags(CHAN_OBS& obs, short& flag) {
    const unsigned warning = obs.warning;
    if (warning & 0x04) {
        obs.phase = 0.0;
        flag = 255;
    } else {
        flag = 0;
    }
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
