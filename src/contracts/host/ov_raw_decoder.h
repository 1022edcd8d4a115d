// The host's interface of a raw decoder instance, and the settings the host
// hands to its start-up operations.
#pragma once

#include <cstdint>

#include "platform/host/cstring.h"

class Byte_Server;
class Byte_Client;
class Decoder;
class OvUnknown;
class OvDataTarget;

// The host's settings for one receiver connection.
struct DecoderSettings {
    bool flag1 = false;
    bool flag2 = false;
    uint32_t value1 = 0, value2 = 0, value3 = 0, value4 = 0, value5 = 0;
    Byte_Client* port = nullptr;
    Byte_Server* source = nullptr;
    CString caption;
    int model_type = -1;          // -1: let the user choose
    int host_receiver_code = -1;  // -1: none
    bool single_frequency = false;
    CString text2;
    uint32_t value6 = 0;
};

// Root of the host's decoder interfaces.
class OvDecoder {
  protected:
    ~OvDecoder() = default;
};

// The operations a host drives a raw decoder instance with, in slot order.
//
// InitDirect (20) builds the decoder and makes it the client of the host's
// source, but does not start the source: the host calls the source's Work
// once Connect (4) has wired the outputs. QueryEphemeris (13) is locked for
// 2 s by a timer of the instance's hidden window, which binds to the message
// loop of the thread that made the instance: a host that runs a loop there
// keeps pumping it; on a thread without one the instance runs its own.
// Beyond these slots, hosts reach the decoder through Ashtech_Controls
// (ashtech_controls.h).
class OvRawDecoder : public OvDecoder {
  public:
    virtual int Destroy() = 0;                           // 0
    virtual bool Init(DecoderSettings* settings) = 0;    // 1
    virtual const char* GetTypeName() = 0;               // 2
    virtual bool Create(OvUnknown* host) = 0;            // 3
    virtual Decoder* Connect(OvDataTarget* target) = 0;  // 4
    virtual bool SetIO(Byte_Server* source, Byte_Client* port, DecoderSettings* settings,
                       uint32_t unused) = 0;      // 5
    virtual void Stop() = 0;                      // 6
    virtual CString GetCaption() = 0;             // 7
    virtual int GetCode() = 0;                    // 8
    virtual bool QueryUtcIonoIndirect() = 0;      // 9
    virtual bool Activate(int value) = 0;         // 10
    virtual bool Deactivate() = 0;                // 11
    virtual bool IsActive() = 0;                  // 12
    virtual bool QueryEphemeris(int unused) = 0;  // 13
    virtual bool QueryAlmanac(int unused) = 0;    // 14
    virtual bool QueryUtcIono() = 0;              // 15
    virtual void Spare16() = 0;                   // 16
    virtual CString GetFamilyName() = 0;          // 17
    virtual CString GetReceiverName() = 0;        // 18
    virtual bool Reinitialise(int unused) = 0;    // 19
    virtual bool InitDirect(Byte_Server* source, Byte_Client* port, int model_type, int unused,
                            bool single_frequency, CString unused_text) = 0;  // 20
    virtual int GetFrequencies(int unused) = 0;                               // 21
    virtual int MapSelector(int k) = 0;                                       // 22
    virtual int GetMaxSatellites() = 0;                                       // 23
    virtual bool GetFirmwareVersion(char* buffer) = 0;                        // 24
    virtual bool GetSerialNumber(char* buffer) = 0;                           // 25
    virtual bool SetSampleInterval(double seconds) = 0;                       // 26
    virtual bool SetElevationMask(int degrees, uint32_t unused) = 0;          // 27
    virtual int Spare28(int unused) = 0;                                      // 28
    virtual bool EnableSatellite(int prn, bool flag) = 0;                     // 29
    virtual bool DisableSatellite(int prn) = 0;                               // 30
    virtual void SetWAAS(bool on) = 0;                                        // 31
    virtual bool QueryUtcIonoDirect() = 0;                                    // 32
    virtual Decoder* GetDecoder() = 0;                                        // 33
    virtual Decoder* GetDecoder2() = 0;                                       // 34
    virtual int Spare35(int) { return 0; }                                    // 35
    virtual int Spare36(int, int) { return 0; }                               // 36
    virtual uint32_t Spare37(uint32_t first, uint32_t) { return first; }      // 37
    virtual uint32_t Spare38(uint32_t first, uint32_t) { return first; }      // 38
    virtual double Spare39(int, int) { return 0.0; }                          // 39
    virtual int Spare40(int) { return 0; }                                    // 40
    virtual void Spare41(int) {}                                              // 41
    virtual bool Spare42(CString, CString, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
        return false;
    }                                                                          // 42
    virtual void Spare43(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}  // 43
    virtual void Spare44(int) {}                                               // 44
    virtual void Spare45(int) {}                                               // 45
    virtual void Spare46(int) {}                                               // 46
    virtual bool Spare47() { return false; }                                   // 47
    virtual void Spare48(int) {}                                               // 48

  protected:
    ~OvRawDecoder() = default;
};
