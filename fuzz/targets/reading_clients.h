// Clients of every typed server of a decoder that read every value of every
// record they receive, check what can be checked against the record's own
// capacities, and free the record.
#pragma once

#include "decode/framework/constellation_decoders.h"
#include "fuzz_support.h"
#include "platform/kernel/object_server.h"

namespace fuzz_targets {

using fuzz_support::Check;
using fuzz_support::Sink;

// An observation epoch: its time, every epoch value, and every value of every
// satellite entry up to its capacity. The satellite count it announces lies
// within its capacity, and no entry past that count holds a value.
inline void Read_Record(const EPO_DATA& e, int max_satellites) {
    const Gps_Time t = e.ReadGPSTime();
    Sink().Take(t.Week());
    Sink().Take(t.Seconds());
    // The upper bound is the decoder's own satellite limit, handed in by the client; a limit of 0
    // could never be met.
    Check(e.Capacity() >= 1 && e.Capacity() <= max_satellites, "epoch capacity", e.Capacity());
    // Each type is read through both accessors whatever its availability, so reads of absent
    // values are exercised too.
    for (int type = 0; type < EPO_DATA::MAX_EPO_TYPES; ++type) {
        Sink().Take(e.is_ava_epo(type));
        Sink().Take(e.ReadDoubleEpo(type));
        Sink().Take(e.ReadUint8Epo(type));
    }
    // Epoch value 1 is the satellite count; it must be at least 1, so an epoch without satellites
    // fails here.
    const int count = e.ReadUint8Epo(1);
    Check(count >= 1 && count <= e.Capacity(), "epoch satellite count", count);
    // Runs to the capacity and not to the count, so that the unused entries are looked at as well.
    for (int i = 0; i < e.Capacity(); ++i) {
        for (int type = 0; type < EPO_DATA::MAX_OBS_TYPES; ++type) {
            const bool present = e.Has_Obs(type, i);
            // With a count of 5, entries 0 to 4 may hold values or not, but a value present in
            // entry 5 fails.
            Check(!present || i < count, "value beyond the satellite count", i);
            Sink().Take(e.ReadDoubleObs(type, i));
            Sink().Take(e.ReadFloatObs(type, i));
            Sink().Take(e.ReadUint8Obs(type, i));
        }
        if (i < count) {
            // Observation type 4 holds the satellite number, required only of entries within the
            // count. Two ranges pass, 1 to 32 and 38 to 62, so 0, 35 and 63 fail.
            const int prn = e.ReadUint8Obs(4, i);
            Check((prn >= 1 && prn <= 32) || (prn >= 38 && prn <= 62), "satellite number", prn);
        }
    }
}

// The unnamed int in this and the following overloads lets Reading_Client make one call for every
// record type; only the epoch overload uses the limit.
inline void Read_Record(const Position& p, int) {
    // The zeros give the sums and values taken below a defined content even if a read leaves its
    // arguments alone. v is shared, so such a read would pass on the previous value.
    double x = 0, y = 0, z = 0, v = 0;
    Sink().Take(p.Read_WGS(x, y, z));
    Sink().Take(x + y + z);
    Sink().Take(p.Read_Clock_Err(v));
    Sink().Take(v);
    Sink().Take(p.Read_Clock_Drift(v));
    Sink().Take(v);
    Sink().Take(p.Read_Time(v));
    Sink().Take(v);
    Solution_Type type;
    Sink().Take(p.Read_Solution(type));
    Sink().Take(static_cast<int>(p.Get_Solution()));
    char point[16] = {};
    Sink().Take(p.Read_Point_Number(point));
    // The buffer has 16 bytes, but the terminator must lie in the first 10, which limits the text
    // to 9 characters. This comes before the text is taken as a string.
    Check(std::memchr(point, '\0', 10) != nullptr, "point number unterminated");
    Sink().Take(point);
    Sink().Take(p.Get_Flags());
    Sink().Take(p.GetHdop());
    Sink().Take(p.GetNSat());
    Sink().Take(p.IsKinematic());
}

inline void Read_Record(const KeplerData& k, int) {
    for (double v : {k.toe,  k.omega0, k.i0,  k.omega, k.a,   k.e,   k.m0,  k.omegadot,
                     k.idot, k.deltan, k.crs, k.crc,   k.cis, k.cic, k.cus, k.cuc,
                     k.toc,  k.af0,    k.af1, k.af2,   k.tgd, k.tow})
        Sink().Take(v);
    for (int v : {k.prn, k.week, k.reserved, k.accuracy, k.health, k.iodc, k.iode}) Sink().Take(v);
    // The range is wider than the 1 to 32 of an epoch's first group: 33 to 37 are accepted here.
    Check(k.prn >= 1 && k.prn <= 37, "ephemeris satellite", k.prn);
    // An ellipse needs an eccentricity below 1. A NaN also makes this comparison false.
    Check(k.e < 1.0, "ephemeris eccentricity");
}

inline void Read_Record(const GlonassEph& g, int) {
    for (double v : {g.x, g.y, g.z, g.vx, g.vy, g.vz, g.term3}) Sink().Take(v);
    // Floats get a loop of their own because a braced list in a range-for must have a single
    // element type.
    for (float v : {g.ax, g.ay, g.az, g.clock2, g.clock1}) Sink().Take(v);
    for (int v : {g.tod, g.tref, g.trecv, static_cast<int>(g.leap)}) Sink().Take(v);
    // int{...} compiles only where nothing can be lost, so a field changed to a wider type stops
    // the build instead of being cut.
    for (int v : {int{g.slot}, int{g.k}, int{g.byte3}, int{g.byte1}, int{g.reserved}})
        Sink().Take(v);
}

inline void Read_Record(const almanac& a, int) {
    for (double v : {a.e, a.i0, a.roota, a.af0, a.af1, a.omega0, a.omega, a.m0, a.omegadot})
        Sink().Take(v);
    for (int v : {int{a.prn}, int{a.health}, int{a.week}, int{a.toa}, int{a.trecv}}) Sink().Take(v);
}

inline void Read_Record(const IONOT& i, int) {
    Sink().Take(i.alpha);
    Sink().Take(i.beta);
    Sink().Take(i.time);
}

inline void Read_Record(const UTCT& u, int) {
    for (double v : {u.A0, u.A1, u.tot}) Sink().Take(v);
    for (int v : {u.WNt, u.dtLS, u.WN_LSF, u.DN, u.dtLSF, u.time}) Sink().Take(v);
}

inline void Read_Record(const Event_Data& e, int) {
    Sink().Take(e.time.Seconds());
    Sink().Take(e.kind);
}

inline void Read_Record(const Met_Data& m, int) {
    // Searches the whole array and no further, ahead of the line that takes the text as a string.
    Check(std::memchr(m.text, '\0', sizeof m.text) != nullptr, "met text unterminated");
    Sink().Take(m.week);
    Sink().Take(m.text);
}

inline void Read_Record(const WAAS_Data& w, int) {
    // A length of 0 is valid and reads nothing; both ends are tested before the length bounds the
    // loop over bytes.
    Check(w.length >= 0 && w.length <= WAAS_Data::MAX_BYTES, "WAAS length", w.length);
    for (int i = 0; i < w.length; ++i) Sink().Take(w.bytes[i]);
}

inline void Read_Record(const Voltage_Data& v, int) {
    // The count may equal MAX_VOLTAGES, since the loop stops one short of it.
    Check(v.count >= 0 && v.count <= Voltage_Data::MAX_VOLTAGES, "voltage count", v.count);
    Sink().Take(v.time);
    for (int i = 0; i < v.count; ++i) Sink().Take(v.volts[i]);
}

template <typename Client, typename Server, typename Record, Record* (Server::*Get)(),
          void (Server::*Free)(Record*&)>
class Reading_Client : public Client {
  public:
    // Object is a virtual base, so this most derived class has to construct it itself.
    Reading_Client() : Object("Reading_Client") {}
    // Needed before the first epoch arrives: at the initial 0 the capacity check cannot hold.
    void Set_Max_Satellites(int n) { max_satellites_ = n; }

    bool Send(Object_Server& server, CL_Mesg code) override {
        // Other codes, requests and refusals among them, keep the base client's handling.
        if (code != CL_DATA_READY) return Client::Send(server, code);
        // The cast is unchecked, so this client may only be connected to a server of the type
        // Server.
        auto& typed = static_cast<Server&>(server);
        // The record belongs to this call until Free gets it back. It is a named variable because
        // Free takes the pointer by reference.
        Record* record = (typed.*Get)();
        Check(record != nullptr, "record offered but none to take");
        Read_Record(*record, max_satellites_);
        ++count_;
        (typed.*Free)(record);
        return true;
    }
    long Count() const { return count_; }

  private:
    int max_satellites_ = 0;
    long count_ = 0;
};

// One reading client for every server of a decoder.
struct Reading_Clients {
    Reading_Client<Obs_Client, Obs_Server, EPO_DATA, &Obs_Server::Get_Obs, &Obs_Server::Free_Obs>
        obs;
    Reading_Client<Pos_Client, Pos_Server, Position, &Pos_Server::Get_Pos, &Pos_Server::Free_Pos>
        pos;
    Reading_Client<Eph_Client, Eph_Server, KeplerData, &Eph_Server::Get_Eph, &Eph_Server::Free_Eph>
        eph;
    Reading_Client<Glo_Eph_Client, Glo_Eph_Server, GlonassEph, &Glo_Eph_Server::Get_Glo_Eph,
                   &Glo_Eph_Server::Free_Glo_Eph>
        glo_eph;
    Reading_Client<Alm_Client, Alm_Server, almanac, &Alm_Server::Get_Alm, &Alm_Server::Free_Alm>
        alm;
    Reading_Client<IONO_Client, IONO_Server, IONOT, &IONO_Server::Get_IONO, &IONO_Server::Free_IONO>
        iono;
    Reading_Client<UTC_Client, UTC_Server, UTCT, &UTC_Server::Get_UTC, &UTC_Server::Free_UTC> utc;
    Reading_Client<Event_Client, Event_Server, Event_Data, &Event_Server::Get_Event,
                   &Event_Server::Free_Event>
        event;
    Reading_Client<Met_Client, Met_Server, Met_Data, &Met_Server::getMet, &Met_Server::Free_Met>
        met;
    Reading_Client<WAAS_Client, WAAS_Server, WAAS_Data, &WAAS_Server::Get_WAAS,
                   &WAAS_Server::Free_WAAS>
        waas;
    Reading_Client<Voltage_Client, Voltage_Server, Voltage_Data, &Voltage_Server::Get_Voltage,
                   &Voltage_Server::Free_Voltage>
        voltage;

    void Attach(GPS_GLONASS_Decoder& d) {
        // Set before the observation client is connected, so that no epoch can meet the initial
        // limit of 0.
        obs.Set_Max_Satellites(d.max_Sats());
        // The decoder inherits a Connect from each server, so the qualified name selects which
        // one. The clients are passed by address, so this object must stay in place while they are
        // connected.
        d.Obs_Server::Connect(&obs);
        d.Pos_Server::Connect(&pos);
        d.Eph_Server::Connect(&eph);
        d.Glo_Eph_Server::Connect(&glo_eph);
        d.Alm_Server::Connect(&alm);
        d.IONO_Server::Connect(&iono);
        d.UTC_Server::Connect(&utc);
        d.Event_Server::Connect(&event);
        d.Met_Server::Connect(&met);
        d.WAAS_Server::Connect(&waas);
        d.Voltage_Server::Connect(&voltage);
    }
};

}  // namespace fuzz_targets
