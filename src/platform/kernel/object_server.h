// Typed record servers and their clients.
//
// A server hands each record to its one connected client: it asks the client
// with code 70, the client answers Request(1), the server calls the client
// with code 80, and the client takes the record with the server's getter and
// frees it with the server's free operation. Records come from a pool owned
// by the server and go back to it when freed.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/kernel/cl_mesg.h"
#include "platform/kernel/epo_data.h"
#include "platform/kernel/object.h"
#include "platform/kernel/records.h"
#include "types/position.h"

class Object_Server;

class Object_Client : public virtual Client_Server {
  public:
    // probe: the type probe code this client answers true to.
    explicit Object_Client(CL_Mesg probe) : probe_(probe) {}
    // The base answers its own probe, asks for the record on 70, drops a
    // record it is offered on 80, and refuses 130.
    virtual bool Send(Object_Server& server, CL_Mesg code);
    CL_Mesg Probe_Code() const { return probe_; }
    bool IsInheritedFrom(const char* name) const override;

  private:
    CL_Mesg probe_;
};

class Object_Server : public Server, public virtual Client_Server {
  public:
    Object_Server() = default;
    ~Object_Server() override = default;

    virtual bool Connect(Object_Client* client);
    virtual bool Disconnect();
    virtual void Reset_Data();
    Object_Client* GetClient() const { return client_.load(std::memory_order_acquire); }
    bool IsConnected() const { return GetClient() != nullptr; }
    // Number of records handed on since the last reset.
    unsigned long GetCount() const { return count_.load(); }
    // The client wants the record on offer: it is called with code 80.
    bool Request(long n) override;
    bool IsInheritedFrom(const char* name) const override;

  protected:
    // Offers the pending record to the client; true when the client took it.
    bool Offer();
    virtual bool Has_Pending() const = 0;
    virtual void Drop_Pending() = 0;

  private:
    std::atomic<Object_Client*> client_{nullptr};
    std::atomic<unsigned long> count_{0};
};

// Pool and hand-over for one record type.
template <typename R>
class Record_Server : public Object_Server {
  public:
    ~Record_Server() override { Drop_Pending(); }

  protected:
    R* Malloc_Record() {
        std::lock_guard<std::mutex> lock(pool_mutex_);
        if (pool_.empty()) return new R();
        R* r = pool_.back().release();
        pool_.pop_back();
        *r = R();
        return r;
    }
    void Free_Record(R*& r) {
        if (!r) return;
        std::lock_guard<std::mutex> lock(pool_mutex_);
        if (pool_.size() < MAX_POOLED)
            pool_.emplace_back(r);
        else
            delete r;
        r = nullptr;
    }
    // Hands the record on; the caller's pointer is cleared in every case.
    bool Send_Record(R*& r) {
        if (!r) return false;
        pending_ = r;
        r = nullptr;
        return Offer();
    }
    // The record on offer, now owned by the caller (null when none).
    R* Take_Record() {
        R* r = pending_;
        pending_ = nullptr;
        return r;
    }
    bool Has_Pending() const override { return pending_ != nullptr; }
    void Drop_Pending() override { Free_Record(pending_); }

  private:
    static constexpr size_t MAX_POOLED = 64;
    std::mutex pool_mutex_;
    std::vector<std::unique_ptr<R>> pool_;
    R* pending_ = nullptr;
};

template <>
inline EPO_DATA* Record_Server<EPO_DATA>::Malloc_Record() {
    std::lock_guard<std::mutex> lock(pool_mutex_);
    if (pool_.empty()) return new EPO_DATA();
    EPO_DATA* r = pool_.back().release();
    pool_.pop_back();
    return r;
}

// The named operations of each kernel server and client, one definition for all.
#define KERNEL_RECORD_SERVER(SERVER, CLIENT, RECORD, NAME, GETTER, PROBE)            \
    class SERVER : public Record_Server<RECORD> {                                    \
      public:                                                                        \
        RECORD* Malloc_##NAME() { return Malloc_Record(); }                          \
        virtual bool Send_##NAME(RECORD*& r) { return Send_Record(r); }              \
        void Free_##NAME(RECORD*& r) { Free_Record(r); }                             \
        RECORD* GETTER() { return Take_Record(); }                                   \
        bool IsInheritedFrom(const char* name) const override {                      \
            return Same_Name(name, #SERVER) || Object_Server::IsInheritedFrom(name); \
        }                                                                            \
    };                                                                               \
    class CLIENT : public Object_Client {                                            \
      public:                                                                        \
        CLIENT() : Object_Client(PROBE) {}                                           \
        bool IsInheritedFrom(const char* name) const override {                      \
            return Same_Name(name, #CLIENT) || Object_Client::IsInheritedFrom(name); \
        }                                                                            \
    };

KERNEL_RECORD_SERVER(Eph_Server, Eph_Client, KeplerData, Eph, Get_Eph, CL_PROBE_EPH)
KERNEL_RECORD_SERVER(Glo_Eph_Server, Glo_Eph_Client, GlonassEph, Glo_Eph, Get_Glo_Eph,
                     CL_PROBE_GLO_EPH)
KERNEL_RECORD_SERVER(Pos_Server, Pos_Client, Position, Pos, Get_Pos, CL_PROBE_POS)
KERNEL_RECORD_SERVER(Alm_Server, Alm_Client, almanac, Alm, Get_Alm, CL_PROBE_ALM)
KERNEL_RECORD_SERVER(IONO_Server, IONO_Client, IONOT, IONO, Get_IONO, CL_PROBE_IONO)
KERNEL_RECORD_SERVER(UTC_Server, UTC_Client, UTCT, UTC, Get_UTC, CL_PROBE_UTC)
KERNEL_RECORD_SERVER(Event_Server, Event_Client, Event_Data, Event, Get_Event, CL_PROBE_EVENT)
KERNEL_RECORD_SERVER(Met_Server, Met_Client, Met_Data, Met, getMet, CL_PROBE_MET)
KERNEL_RECORD_SERVER(WAAS_Server, WAAS_Client, WAAS_Data, WAAS, Get_WAAS, CL_PROBE_WAAS)
KERNEL_RECORD_SERVER(Voltage_Server, Voltage_Client, Voltage_Data, Voltage, Get_Voltage,
                     CL_PROBE_VOLTAGE)

#undef KERNEL_RECORD_SERVER

// Observation epochs: sized by the number of satellites.
class Obs_Server : public Record_Server<EPO_DATA> {
  public:
    EPO_DATA* Malloc_Obs(int satellites) {
        EPO_DATA* e = Malloc_Record();
        e->Reset(satellites);
        return e;
    }
    virtual bool Send_Obs(EPO_DATA*& e) { return Send_Record(e); }
    void Free_Obs(EPO_DATA*& e) { Free_Record(e); }
    EPO_DATA* Get_Obs() { return Take_Record(); }
    bool IsInheritedFrom(const char* name) const override {
        return Same_Name(name, "Obs_Server") || Object_Server::IsInheritedFrom(name);
    }
};

class Obs_Client : public Object_Client {
  public:
    Obs_Client() : Object_Client(CL_PROBE_OBS) {}
    bool IsInheritedFrom(const char* name) const override {
        return Same_Name(name, "Obs_Client") || Object_Client::IsInheritedFrom(name);
    }
};
