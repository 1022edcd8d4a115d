// The output adaptors: one kernel client per record type. Each turns the
// records its server hands over into host data blocks and posts them to the
// data target's window (WM_DATA_BLOCK, first parameter the block, second the
// raw decoder). Neither the target nor the decoder is owned; the target may
// be null (every block is then destroyed at once).
#pragma once

#include "adaptors/met_sentence_reader.h"
#include "adaptors/waas_corrections.h"
#include "contracts/host/ov_data_target.h"
#include "contracts/host/ov_raw_decoder.h"
#include "platform/kernel/object_server.h"
#include "shell/time_dispatcher.h"

// What every adaptor holds: where blocks go and who posts them.
class Adaptor_Target {
  public:
    Adaptor_Target(OvDataTarget* target, OvRawDecoder* decoder)
        : target_(target), decoder_(decoder) {}

    OvDataTarget* Target() const { return target_; }
    OvRawDecoder* Raw_Decoder() const { return decoder_; }

  private:
    OvDataTarget* target_;
    OvRawDecoder* decoder_;
};

class ObsClient : public Obs_Client, public Adaptor_Target {
  public:
    ObsClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;
    // Told the time of every epoch before its block is filled.
    TimeDispatcher& Get_Time_Dispatcher() { return dispatcher_; }

  private:
    TimeDispatcher dispatcher_;
};

class PosClient : public Pos_Client, public Adaptor_Target {
  public:
    PosClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;
};

class AlmClient : public Alm_Client, public Adaptor_Target {
  public:
    AlmClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;
};

class EphClient : public Eph_Client, public Adaptor_Target {
  public:
    EphClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;
};

class EphGloClient : public Glo_Eph_Client, public Adaptor_Target {
  public:
    EphGloClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;
};

class IonoClient : public IONO_Client, public Adaptor_Target {
  public:
    IonoClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;
};

class UTCClient : public UTC_Client, public Adaptor_Target {
  public:
    UTCClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;
};

class MetClient : public Met_Client, public Adaptor_Target {
  public:
    MetClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;

  private:
    MetSentenceReader reader_;
};

class VoltageClient : public Voltage_Client, public Adaptor_Target {
  public:
    VoltageClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;
};

class WAASClient : public WAAS_Client, public Adaptor_Target {
  public:
    WAASClient(OvDataTarget* target, OvRawDecoder* decoder);
    bool Send(Object_Server& server, CL_Mesg code) override;
    const WAAS_Corrections& Corrections() const { return corrections_; }

  private:
    WAAS_Corrections corrections_;
};
