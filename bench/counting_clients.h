// Typed clients that take every record offered, count it and free it: the
// cheapest consumer a decoder can have, so that a benchmark measures the
// decoder alone.
//
//   bench_clients::Counting_Clients clients;
//   clients.Attach(decoder);
//   ... decode ...
//   clients.obs.Count();
#pragma once

#include "decode/framework/constellation_decoders.h"
#include "platform/kernel/object_server.h"

namespace bench_clients {

// One class serves every record type: the server's get and free methods are template arguments, so
// each alias below fixes its own pair at compile time.
template <typename Client, typename Server, typename Record, Record* (Server::*Get)(),
          void (Server::*Free)(Record*&)>
class Counting_Client : public Client {
  public:
    // Object is a virtual base, so this most derived class has to construct it itself.
    Counting_Client() : Object("Counting_Client") {}

    bool Send(Object_Server& server, CL_Mesg code) override {
        if (code != CL_DATA_READY) return Client::Send(server, code);
        // The cast is unchecked, so a counter may be connected only to a server of its own Server
        // type.
        auto& typed = static_cast<Server&>(server);
        Record* record = (typed.*Get)();
        // With no record to take, nothing is counted or freed and the answer is false.
        if (!record) return false;
        // Each record taken is counted once and handed back to the server it came from, so records
        // do not pile up during a long run.
        ++count_;
        (typed.*Free)(record);
        return true;
    }
    long Count() const { return count_; }

  private:
    long count_ = 0;
};

using Obs_Counter =
    Counting_Client<Obs_Client, Obs_Server, EPO_DATA, &Obs_Server::Get_Obs, &Obs_Server::Free_Obs>;
using Pos_Counter =
    Counting_Client<Pos_Client, Pos_Server, Position, &Pos_Server::Get_Pos, &Pos_Server::Free_Pos>;
using Eph_Counter = Counting_Client<Eph_Client, Eph_Server, KeplerData, &Eph_Server::Get_Eph,
                                    &Eph_Server::Free_Eph>;
using Glo_Eph_Counter =
    Counting_Client<Glo_Eph_Client, Glo_Eph_Server, GlonassEph, &Glo_Eph_Server::Get_Glo_Eph,
                    &Glo_Eph_Server::Free_Glo_Eph>;
using Alm_Counter =
    Counting_Client<Alm_Client, Alm_Server, almanac, &Alm_Server::Get_Alm, &Alm_Server::Free_Alm>;
using IONO_Counter = Counting_Client<IONO_Client, IONO_Server, IONOT, &IONO_Server::Get_IONO,
                                     &IONO_Server::Free_IONO>;
using UTC_Counter =
    Counting_Client<UTC_Client, UTC_Server, UTCT, &UTC_Server::Get_UTC, &UTC_Server::Free_UTC>;

// One counter per server the Ashtech decoders send on.
struct Counting_Clients {
    Obs_Counter obs;
    Pos_Counter pos;
    Eph_Counter eph;
    Glo_Eph_Counter glo_eph;
    Alm_Counter alm;
    IONO_Counter iono;
    UTC_Counter utc;

    // The decoder inherits a Connect from each server, so every call names the one it means. The
    // servers are given the addresses of these members, so this object must stay in place while
    // the decoder sends.
    void Attach(GPS_GLONASS_Decoder& d) {
        d.Obs_Server::Connect(&obs);
        d.Pos_Server::Connect(&pos);
        d.Eph_Server::Connect(&eph);
        d.Glo_Eph_Server::Connect(&glo_eph);
        d.Alm_Server::Connect(&alm);
        d.IONO_Server::Connect(&iono);
        d.UTC_Server::Connect(&utc);
    }
    // Sums the ephemeris, almanac, ionosphere and UTC records; observations and positions are left
    // out.
    long Navigation() const {
        return eph.Count() + glo_eph.Count() + alm.Count() + iono.Count() + utc.Count();
    }
};

}  // namespace bench_clients
