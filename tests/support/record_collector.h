// A typed client that behaves like a real adaptor: it asks for each record
// offered, takes it with the server's getter, keeps a copy and frees the
// original through the server. It also logs every code it is sent and
// answers type probes as its client class does. Thread-safe: records may
// arrive on a source's reader thread while the test reads them.
//
//   test_support::Pos_Collector positions;
//   decoder.Pos_Server::Connect(&positions);
//   ... feed the decoder ...
//   ASSERT_EQ(positions.Count(), 1u);
//   positions.Records()[0].Read_WGS(x, y, z);
#pragma once

#include <mutex>
#include <vector>

#include "platform/kernel/object_server.h"

namespace test_support {

template <typename Client, typename Server, typename Record, Record* (Server::*Get)(),
          void (Server::*Free)(Record*&)>
class Record_Collector : public Client {
  public:
    Record_Collector() : Object("Record_Collector") {}

    bool Send(Object_Server& server, CL_Mesg code) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            codes_.push_back(code);
        }
        Server* typed = dynamic_cast<Server*>(&server);
        if (code != CL_DATA_READY || !typed) return Client::Send(server, code);
        std::lock_guard<std::mutex> lock(mutex_);
        if (!taking_) return true;
        Record* record = (typed->*Get)();
        if (!record) return false;
        records_.push_back(*record);
        (typed->*Free)(record);
        return true;
    }

    std::vector<Record> Records() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return records_;
    }
    size_t Count() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return records_.size();
    }
    std::vector<CL_Mesg> Codes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return codes_;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        records_.clear();
        codes_.clear();
    }
    // While not taking, offered records are left with the server (a client
    // that refuses them).
    void Set_Taking(bool taking) {
        std::lock_guard<std::mutex> lock(mutex_);
        taking_ = taking;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
    std::vector<CL_Mesg> codes_;
    bool taking_ = true;
};

using Obs_Collector =
    Record_Collector<Obs_Client, Obs_Server, EPO_DATA, &Obs_Server::Get_Obs, &Obs_Server::Free_Obs>;
using Pos_Collector =
    Record_Collector<Pos_Client, Pos_Server, Position, &Pos_Server::Get_Pos, &Pos_Server::Free_Pos>;
using Eph_Collector = Record_Collector<Eph_Client, Eph_Server, KeplerData, &Eph_Server::Get_Eph,
                                       &Eph_Server::Free_Eph>;
using Glo_Eph_Collector =
    Record_Collector<Glo_Eph_Client, Glo_Eph_Server, GlonassEph, &Glo_Eph_Server::Get_Glo_Eph,
                     &Glo_Eph_Server::Free_Glo_Eph>;
using Alm_Collector =
    Record_Collector<Alm_Client, Alm_Server, almanac, &Alm_Server::Get_Alm, &Alm_Server::Free_Alm>;
using IONO_Collector = Record_Collector<IONO_Client, IONO_Server, IONOT, &IONO_Server::Get_IONO,
                                        &IONO_Server::Free_IONO>;
using UTC_Collector =
    Record_Collector<UTC_Client, UTC_Server, UTCT, &UTC_Server::Get_UTC, &UTC_Server::Free_UTC>;
using Event_Collector = Record_Collector<Event_Client, Event_Server, Event_Data,
                                         &Event_Server::Get_Event, &Event_Server::Free_Event>;
using Met_Collector =
    Record_Collector<Met_Client, Met_Server, Met_Data, &Met_Server::getMet, &Met_Server::Free_Met>;
using WAAS_Collector = Record_Collector<WAAS_Client, WAAS_Server, WAAS_Data, &WAAS_Server::Get_WAAS,
                                        &WAAS_Server::Free_WAAS>;
using Voltage_Collector =
    Record_Collector<Voltage_Client, Voltage_Server, Voltage_Data, &Voltage_Server::Get_Voltage,
                     &Voltage_Server::Free_Voltage>;

}  // namespace test_support
