// The output adaptors: one kernel client per record type. Each turns the
// records its server hands over into host data blocks and posts them to the
// data target's window (WM_DATA_BLOCK, first parameter the block, second the
// raw decoder). Neither the target nor the decoder is owned; the target may
// be null (every block is then destroyed at once).
#pragma once

#include "adaptors/adaptor_target.h"
#include "adaptors/met_sentence_reader.h"
#include "adaptors/waas_corrections.h"
#include "contracts/blocks/obs_epoch.h"
#include "platform/kernel/object_server.h"
#include "shell/time_dispatcher.h"

class ObsClient : public Obs_Client, public Adaptor_Target {
  public:
    ObsClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;
    // Told the time of every epoch before its block is filled.
    TimeDispatcher& Get_Time_Dispatcher() { return dispatcher_; }

  private:
    bool Deliver(Obs_Server& server);
    TimeDispatcher dispatcher_;
    Obs_Epoch record_;  // filled for the record outlet, reused
};

class PosClient : public Pos_Client, public Adaptor_Target {
  public:
    PosClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;

  private:
    bool Deliver(Pos_Server& server);
};

class AlmClient : public Alm_Client, public Adaptor_Target {
  public:
    AlmClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;

  private:
    bool Deliver(Alm_Server& server);
};

class EphClient : public Eph_Client, public Adaptor_Target {
  public:
    EphClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;

  private:
    bool Deliver(Eph_Server& server);
};

class EphGloClient : public Glo_Eph_Client, public Adaptor_Target {
  public:
    EphGloClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;

  private:
    bool Deliver(Glo_Eph_Server& server);
};

class IonoClient : public IONO_Client, public Adaptor_Target {
  public:
    IonoClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;

  private:
    bool Deliver(IONO_Server& server);
};

class UTCClient : public UTC_Client, public Adaptor_Target {
  public:
    UTCClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;

  private:
    bool Deliver(UTC_Server& server);
};

class MetClient : public Met_Client, public Adaptor_Target {
  public:
    MetClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;

  private:
    bool Deliver(Met_Server& server);
    MetSentenceReader reader_;
};

class VoltageClient : public Voltage_Client, public Adaptor_Target {
  public:
    VoltageClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;

  private:
    bool Deliver(Voltage_Server& server);
};

class WAASClient : public WAAS_Client, public Adaptor_Target {
  public:
    WAASClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;
    const WAAS_Corrections& Corrections() const { return corrections_; }

  private:
    bool Deliver(WAAS_Server& server);
    WAAS_Corrections corrections_;
};
