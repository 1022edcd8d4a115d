// The receiver-independent part of a raw decoder instance: it wires the
// host's byte source and command port to a receiver decoder, connects the
// output adaptors to the host's data target and passes the host's requests to
// the decoder's command channel. A receiver family supplies the decoder
// (CreateReceiverDecoder), its names and frequencies, the request lock of
// QueryEphemeris and the replay callbacks.
//
// Threads: the host calls every operation from one thread (the thread of the
// instance's window). The decoder and the adaptors run on the byte source's
// thread; Time_Reached runs there, Run_Until on the replay controller's. The
// release time and the active flag are shared between them. Stop waits for a
// delivery under way before it deletes anything; a replay controller stops
// calling Run_Until before the host calls Stop. A host whose window queue is
// bounded calls Stop and Connect from a thread other than that window's.
//
// Decisions for a host that skips steps:
//  - a second Init or InitDirect without Stop keeps the decoder it has; when
//    the source's previous client is that decoder it is not destroyed;
//  - a second Connect with a target first disconnects the decoder's servers
//    and deletes the adaptors of the first one (the command port stays);
//  - Destroy without Stop runs Stop first (CAshtechRaw), so that no decoder,
//    adaptor or send server outlives the instance.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "adaptors/adaptors.h"
#include "contracts/host/ov_raw_decoder.h"
#include "decode/framework/decoder.h"
#include "shell/byte_server_send.h"
#include "shell/synchron_receiver_simulator.h"

class CWnd;

class CRawDecoder : public OvRawDecoder, public SynchronReceiverSimulator {
  public:
    // Capacity of the send server built on the command port.
    static constexpr long SEND_SERVER_CAPACITY = 255;
    // Slot 8's constant.
    static constexpr int CODE = 1027;

    CRawDecoder();
    CRawDecoder(const CRawDecoder&) = delete;
    CRawDecoder& operator=(const CRawDecoder&) = delete;

    bool Init(DecoderSettings* settings) override;    // 1
    Decoder* Connect(OvDataTarget* target) override;  // 4
    bool SetIO(Byte_Server* source, Byte_Client* port, DecoderSettings* settings,
               uint32_t unused) override;                            // 5
    void Stop() override;                                            // 6
    CString GetCaption() override;                                   // 7
    int GetCode() override { return CODE; }                          // 8
    bool QueryUtcIonoIndirect() override { return QueryUtcIono(); }  // 9
    bool Activate(int value) override;                               // 10
    bool Deactivate() override;                                      // 11
    bool IsActive() override { return active.load(); }               // 12
    bool QueryAlmanac(int unused) override;                          // 14
    bool QueryUtcIono() override;                                    // 15
    void Spare16() override {}                                       // 16
    bool Reinitialise(int unused) override;                          // 19
    bool InitDirect(Byte_Server* source, Byte_Client* port, int model_type, int unused,
                    bool single_frequency, CString unused_text) override;  // 20
    int GetMaxSatellites() override;                                       // 23
    bool GetFirmwareVersion(char* buffer) override;                        // 24
    bool GetSerialNumber(char* buffer) override;                           // 25
    bool SetElevationMask(int degrees, uint32_t unused) override;          // 27
    bool EnableSatellite(int prn, bool flag) override;                     // 29
    bool DisableSatellite(int prn) override;                               // 30
    void SetWAAS(bool on) override;                                        // 31
    bool QueryUtcIonoDirect() override;                                    // 32
    Decoder* GetDecoder() override { return decoder; }                     // 33
    Decoder* GetDecoder2() override { return decoder; }                    // 34
    // Hook of Init; this family reviews nothing.
    virtual bool ReviewSettings(DecoderSettings*) { return false; }  // 49
    // Builds the receiver decoder for the settings' model; the base builds none.
    virtual bool CreateReceiverDecoder(DecoderSettings*) { return false; }  // 50
    // Declared after slot 50: its table entries follow the host's slots.
    ~CRawDecoder() override;

    // Seconds since the GPS origin up to which a replayed source may run.
    double Release_Time() const { return release_time.load(); }

  protected:
    // The window that runs the request-lock timer (null when there is none).
    virtual CWnd* Timer_Window() = 0;
    // True while there is anything for Stop to release.
    bool Holds_Resources() const;

    Decoder* decoder = nullptr;
    Byte_Server* source = nullptr;
    Byte_Client* port = nullptr;
    std::unique_ptr<ByteServerSend> send_server;
    DecoderSettings* settings = nullptr;

    std::unique_ptr<AlmClient> alm_client;
    std::unique_ptr<EphClient> eph_client;
    std::unique_ptr<EphGloClient> eph_glo_client;
    std::unique_ptr<ObsClient> obs_client;
    std::unique_ptr<UTCClient> utc_client;
    std::unique_ptr<VoltageClient> voltage_client;
    std::unique_ptr<IonoClient> iono_client;
    std::unique_ptr<PosClient> pos_client;
    std::unique_ptr<WAASClient> waas_client;
    std::unique_ptr<MetClient> met_client;

    std::atomic<uint32_t> timer_id{0};
    std::atomic<double> release_time{0.0};
    std::atomic<bool> active{false};

  private:
    // Stop without the timer: disconnects, deletes the adaptors and the
    // decoder, waits, releases the send server.
    void Tear_Down();
    void Build_Send_Server();
    // Makes the decoder the source's client. The previous client is destroyed
    // unless it is the decoder itself or (keep_login) a "CS/IM Login" client.
    void Attach_Decoder_To_Source(bool keep_login);
    void Create_Adaptors(OvDataTarget* target);
    // Disconnects the decoder's servers (keeping the command port) and deletes
    // the adaptors, with no delivery of the source under way.
    void Drop_Adaptors();
    void Delete_Adaptors();
    bool Has_Adaptors() const;
    bool Copy_Text(char* buffer, const std::string& text);
};
