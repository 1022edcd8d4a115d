#include "adaptors/adaptor_send.h"
#include "adaptors/adaptors.h"
#include "adaptors/blocks/record_blocks.h"
#include "contracts/host/record_outlet.h"

namespace {

// The almanac's clock terms travel in nanoseconds (and ns/s); the host takes
// seconds. A 10-bit week below 1000 is taken to lie in the second epoch.
void Fix_Almanac(almanac& record) {
    // Changes the record in place and may run only once for it, since a second run would scale the
    // clock terms again. An af0 of 5000 ns becomes 0.000005 s.
    record.af0 *= 1e-9;
    record.af1 *= 1e-9;
    // Week 999 becomes 2023, while week 1000 stays as it is.
    if (record.week < 1000) record.week = static_cast<uint16_t>(record.week + 1024);
}

}  // namespace

AlmClient::AlmClient(OvDataTarget* target, OvRawDecoder* decoder)
    : Object("AlmClient"), Adaptor_Target(target, decoder) {}

bool AlmClient::Send(Object_Server& server, CL_Mesg code) {
    return Adaptor_Send<Alm_Server, Alm_Client>(*this, server, code,
                                                [this](Alm_Server& s) { return Deliver(s); });
}

bool AlmClient::Deliver(Alm_Server& server) {
    almanac* record = server.Get_Alm();
    if (!record) return false;
    Fix_Almanac(*record);
    if (Record_Outlet* outlet = Outlet())
        outlet->Almanac(*record);
    else
        Post(new RawAlmBlock(record));
    server.Free_Alm(record);
    return true;
}

EphClient::EphClient(OvDataTarget* target, OvRawDecoder* decoder)
    : Object("EphClient"), Adaptor_Target(target, decoder) {}

bool EphClient::Send(Object_Server& server, CL_Mesg code) {
    return Adaptor_Send<Eph_Server, Eph_Client>(*this, server, code,
                                                [this](Eph_Server& s) { return Deliver(s); });
}

bool EphClient::Deliver(Eph_Server& server) {
    KeplerData* record = server.Get_Eph();
    if (!record) return false;
    if (Record_Outlet* outlet = Outlet())
        outlet->Ephemeris(*record);
    else
        Post(new RawEphBlock(record));
    server.Free_Eph(record);
    return true;
}

EphGloClient::EphGloClient(OvDataTarget* target, OvRawDecoder* decoder)
    : Object("EphGloClient"), Adaptor_Target(target, decoder) {}

bool EphGloClient::Send(Object_Server& server, CL_Mesg code) {
    return Adaptor_Send<Glo_Eph_Server, Glo_Eph_Client>(
        *this, server, code, [this](Glo_Eph_Server& s) { return Deliver(s); });
}

bool EphGloClient::Deliver(Glo_Eph_Server& server) {
    GlonassEph* record = server.Get_Glo_Eph();
    if (!record) return false;
    // Without the GPS-UTC offset the record's times are not usable.
    if (record->leap != 0) {
        if (Record_Outlet* outlet = Outlet())
            outlet->Glonass_Ephemeris(*record);
        else
            Post(new RawEphGloBlock(record));
    }
    server.Free_Glo_Eph(record);
    return true;
}

IonoClient::IonoClient(OvDataTarget* target, OvRawDecoder* decoder)
    : Object("IonoClient"), Adaptor_Target(target, decoder) {}

bool IonoClient::Send(Object_Server& server, CL_Mesg code) {
    return Adaptor_Send<IONO_Server, IONO_Client>(*this, server, code,
                                                  [this](IONO_Server& s) { return Deliver(s); });
}

bool IonoClient::Deliver(IONO_Server& server) {
    IONOT* record = server.Get_IONO();
    if (!record) return false;
    if (Record_Outlet* outlet = Outlet())
        outlet->Ionosphere(*record);
    else
        Post(new IonoRawBlock(record));
    server.Free_IONO(record);
    return true;
}

UTCClient::UTCClient(OvDataTarget* target, OvRawDecoder* decoder)
    : Object("UTCClient"), Adaptor_Target(target, decoder) {}

bool UTCClient::Send(Object_Server& server, CL_Mesg code) {
    return Adaptor_Send<UTC_Server, UTC_Client>(*this, server, code,
                                                [this](UTC_Server& s) { return Deliver(s); });
}

bool UTCClient::Deliver(UTC_Server& server) {
    UTCT* record = server.Get_UTC();
    if (!record) return false;
    if (Record_Outlet* outlet = Outlet())
        outlet->Utc(*record);
    else
        Post(new UTCTimeBlock(record));
    server.Free_UTC(record);
    return true;
}
