// Epoch validation and the leap-second state.
#include <cmath>
#include <cstdint>

#include "decode/framework/decoder.h"

namespace {
// Observation types of one signal k (0 C/A, 1 L1, 2 L2).
constexpr int Code_Type(int k) {
    return 15 + k;
}
constexpr int Phase_Type(int k) {
    return 20 + k;
}
constexpr int Doppler_Type(int k) {
    return 25 + k;
}
constexpr int Flag_Type(int k) {
    return 5 + k;
}
constexpr int PRN_TYPE = 4;
constexpr int SAT_COUNT_TYPE = 1;

int Prn_Of(const EPO_DATA& epoch, int i) {
    return epoch.ReadUint8Obs(PRN_TYPE, i);
}

// The values the checks refuse: codes negative, beyond 1e20 or not a
// number; phases beyond 1e20 or not a number; Dopplers beyond 200 kHz.
bool Code_Refused(double code) {
    return !(code >= 0.0 && code <= 1e20);
}
bool Phase_Refused(double phase) {
    return !(std::fabs(phase) <= 1e20);
}
bool Doppler_Refused(double doppler) {
    return !(std::fabs(EPO_DATA::As_Float(doppler)) <= 200000.0f);
}

// A value as the checks read it: an entry without a value of a type that
// others have reads it as -1.
double Checked_Value(const double* values, uint64_t types, int type) {
    return types >> type & 1u ? values[type] : -1.0;
}

// True when a check would refuse a value of the first n entries (a single
// pass over the entries, for the epochs that pass, which are most).
bool Any_Refused(const EPO_DATA& epoch, int n) {
    for (int i = 0; i < n; ++i) {
        const double* values = epoch.Entry_Values(i);
        const uint64_t types = epoch.Entry_Types(i);
        for (int k = 0; k < 3; ++k) {
            if (epoch.is_ava_obs(Code_Type(k)) &&
                Code_Refused(Checked_Value(values, types, Code_Type(k))))
                return true;
            if (epoch.is_ava_obs(Phase_Type(k)) &&
                Phase_Refused(Checked_Value(values, types, Phase_Type(k))))
                return true;
            if (epoch.is_ava_obs(Doppler_Type(k)) &&
                Doppler_Refused(Checked_Value(values, types, Doppler_Type(k))))
                return true;
        }
    }
    return false;
}
}  // namespace

void Decoder::Validate_Signal(EPO_DATA& epoch, int n, int k) {
    const int code_type = Code_Type(k);
    const int phase_type = Phase_Type(k);
    const int doppler_type = Doppler_Type(k);
    const bool has_code = epoch.is_ava_obs(code_type);
    const bool has_phase = epoch.is_ava_obs(phase_type);
    const bool has_doppler = epoch.is_ava_obs(doppler_type);
    if (!has_code && !has_phase && !has_doppler) return;
    for (int i = 0; i < n; ++i) {
        const double* values = epoch.Entry_Values(i);
        const uint64_t types = epoch.Entry_Types(i);
        if (has_code && Code_Refused(Checked_Value(values, types, code_type))) {
            epoch.StoreDoubleObs(code_type, 0.0, i);
            epoch.StoreUint8Obs(Flag_Type(k), 255, i);
            Report_At(__LINE__).Print_Out(3, 47, CST(1309, Prn_Of(epoch, i), i));
        }
        if (has_phase && Phase_Refused(Checked_Value(values, types, phase_type))) {
            epoch.StoreDoubleObs(phase_type, 0.0, i);
            epoch.StoreUint8Obs(Flag_Type(k), 255, i);
            Report_At(__LINE__).Print_Out(3, 47, CST(1310, Prn_Of(epoch, i), i));
        }
        if (has_doppler && Doppler_Refused(Checked_Value(values, types, doppler_type))) {
            epoch.StoreFloatObs(doppler_type, 0.0f, i);
            Report_At(__LINE__).Print_Out(2, 47, CST(1311, Prn_Of(epoch, i), i));
        }
    }
}

bool Decoder::Send_Obs(EPO_DATA*& epoch) {
    if (!epoch) return false;
    Gps_Time t = epoch->ReadGPSTime();
    {
        std::lock_guard<std::mutex> lock(rtime_mutex_);
        rtime = t;
    }
    Check_Time(t.Week(), t.Seconds());
    int n = epoch->ReadUint8Epo(SAT_COUNT_TYPE);
    if (n > epoch->Capacity()) n = epoch->Capacity();
    if (Any_Refused(*epoch, n))
        for (int k = 0; k < 3; ++k) Validate_Signal(*epoch, n, k);
    return Obs_Server::Send_Obs(epoch);
}

bool Decoder::Send_UTC(UTCT*& utc) {
    if (!utc) return false;
    // Week and second at which the new value takes over: DN 3 and dtLS 18 give 3 * 86400 + 18 =
    // 259218.
    leap_week = static_cast<unsigned int>(utc->WN_LSF);
    // Widened: DN comes from the receiver and must not overflow the product.
    leap_time = static_cast<unsigned int>(static_cast<int64_t>(utc->DN) * 86400 + utc->dtLS);
    Gps_Time now;
    {
        std::lock_guard<std::mutex> lock(rtime_mutex_);
        now = rtime;
    }
    if (leap_week > now.Week() || leap_time > now.Seconds()) {
        leap_seconds = utc->dtLS;
        leap_seconds_future = utc->dtLSF;
    } else {
        // Making both values equal leaves Check_Time nothing to announce.
        leap_seconds = leap_seconds_future = utc->dtLSF;
    }
    return UTC_Server::Send_UTC(utc);
}

void Decoder::Check_Time(unsigned int week, double seconds) {
    // Week 0 and negative seconds count as no time yet. With leap_week 100 and leap_time 259218,
    // second 259217 of week 100 does nothing and second 259218 switches.
    if (leap_seconds_future != leap_seconds && leap_week <= week && leap_time <= seconds &&
        seconds >= 0.0 && week != 0) {
        Get_UTC_IONO();
        // The report must precede the assignment, since it prints the old and the new value. The
        // assignment then makes them equal, so the change is announced once.
        Report_At(__LINE__).Print_Out(0, 0, CST(273, leap_seconds, leap_seconds_future));
        leap_seconds = leap_seconds_future;
    }
}
