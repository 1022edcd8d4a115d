// The ten output adaptors, each connected to a real typed server, with a
// sender of one ordinary record per server.
#pragma once

#include <cstring>

#include "adaptors/adaptors.h"
#include "platform/kernel/object_server.h"

namespace adaptor_test {

// The servers are declared ahead of the clients, so they are constructed first and destroyed last:
// a client never outlives the server it was connected to. The target and the decoder belong to the
// caller.
struct Adaptor_Rig {
    // The target may be null; the tests use that for adaptors with nowhere to post. Connecting
    // happens in the body, when all servers and clients have been constructed.
    Adaptor_Rig(OvDataTarget* target, OvRawDecoder* decoder)
        : obs(target, decoder),
          pos(target, decoder),
          alm(target, decoder),
          eph(target, decoder),
          glo(target, decoder),
          iono(target, decoder),
          utc(target, decoder),
          met(target, decoder),
          voltage(target, decoder),
          waas(target, decoder) {
        obs_server.Connect(&obs);
        pos_server.Connect(&pos);
        alm_server.Connect(&alm);
        eph_server.Connect(&eph);
        glo_server.Connect(&glo);
        iono_server.Connect(&iono);
        utc_server.Connect(&utc);
        met_server.Connect(&met);
        voltage_server.Connect(&voltage);
        waas_server.Connect(&waas);
    }

    // One record to every server; the met record holds a weather sentence,
    // so 11 blocks result.
    void Send_One_Of_Each() {
        // Each step follows the same pattern: get a record from the server, fill it, and pass it
        // to the Send function of that same server. The pointer is not used again after the send.
        EPO_DATA* e = obs_server.Malloc_Obs(1);
        e->StoreGPSTime(Gps_Time(1500, 10.0));
        e->StoreUint8Epo(1, 1);
        e->StoreUint8Obs(4, 7, 0);
        obs_server.Send_Obs(e);
        Position* p = pos_server.Malloc_Pos();
        // The same instant as the observation epoch above, stored as 1500 * 604800 + 10 =
        // 907200010 seconds.
        p->Set_Time(1500, 10.0);
        pos_server.Send_Pos(p);
        almanac* a = alm_server.Malloc_Alm();
        a->prn = 3;
        alm_server.Send_Alm(a);
        KeplerData* k = eph_server.Malloc_Eph();
        k->prn = 4;
        eph_server.Send_Eph(k);
        GlonassEph* g = glo_server.Malloc_Glo_Eph();
        g->leap = 13;
        glo_server.Send_Glo_Eph(g);
        IONOT* i = iono_server.Malloc_IONO();
        i->time = 5;
        iono_server.Send_IONO(i);
        UTCT* u = utc_server.Malloc_UTC();
        u->dtLS = 13;
        utc_server.Send_UTC(u);
        Met_Data* m = met_server.Malloc_Met();
        m->week = 1500;
        m->Set_Text("10|$PASHS,XDR,P,1.0,B,S1,C,20,C,S2,H,50|t2");
        met_server.Send_Met(m);
        Voltage_Data* v = voltage_server.Malloc_Voltage();
        // Matches the single entry of volts that is filled in.
        v->count = 1;
        v->volts[0] = 12.5;
        voltage_server.Send_Voltage(v);
        WAAS_Data* w = waas_server.Malloc_WAAS();
        w->length = 40;
        w->bytes[7] = 1 << 2;  // an empty satellite mask
        waas_server.Send_WAAS(w);
    }
    // Ten records give 11 blocks because the met record yields two: 9 + 2. The tests compare their
    // totals with this number, so it must change together with Send_One_Of_Each().
    static constexpr int BLOCKS_OF_ONE_EACH = 11;

    Obs_Server obs_server;
    Pos_Server pos_server;
    Alm_Server alm_server;
    Eph_Server eph_server;
    Glo_Eph_Server glo_server;
    IONO_Server iono_server;
    UTC_Server utc_server;
    Met_Server met_server;
    Voltage_Server voltage_server;
    WAAS_Server waas_server;

    ObsClient obs;
    PosClient pos;
    AlmClient alm;
    EphClient eph;
    EphGloClient glo;
    IonoClient iono;
    UTCClient utc;
    MetClient met;
    VoltageClient voltage;
    WAASClient waas;
};

}  // namespace adaptor_test
