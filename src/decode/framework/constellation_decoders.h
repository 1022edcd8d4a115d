// Decoders for GPS, GLONASS and combined receivers: the ephemeris servers on
// top of the decoder base.
#pragma once

#include "decode/framework/decoder.h"

// Adds one ephemeris server to the decoder base. The overrides exist because both bases bring
// their own connection, reset and type query, and each call has to serve the two.
class GPS_Decoder : public Decoder, public Eph_Server {
  public:
    // Hides the constant of the same name in Decoder. IsInheritedFrom compares against this text,
    // so changing it also changes which type queries succeed.
    static constexpr const char* CLASS_NAME = "GPS Decoder";
    GPS_Decoder(char const* const name, Decoder_Number number, long size);
    bool Send(Byte_Server& source, CL_Mesg code) override;
    bool Connect(Object_Client* client) override;
    // Declaring the Object_Client overload hides the base's Connect functions by name; this
    // forwarder keeps the port overload callable on the class.
    bool Connect(Byte_Client* port) override { return Decoder::Connect(port); }
    bool Disconnect() override;
    void Reset_Data() override;
    static const char* ClassName() { return CLASS_NAME; }
    const char* Name() const override { return ClassName(); }
    bool IsValid() const override;
    bool IsInheritedFrom(const char* name) const override;
};

// Built like GPS_Decoder, with the probe CL_PROBE_GLO_EPH in place of CL_PROBE_EPH.
class GLONASS_Decoder : public Decoder, public Glo_Eph_Server {
  public:
    static constexpr const char* CLASS_NAME = "GLONASS Decoder";
    GLONASS_Decoder(char const* const name, Decoder_Number number, long size);
    bool Send(Byte_Server& source, CL_Mesg code) override;
    bool Connect(Object_Client* client) override;
    bool Connect(Byte_Client* port) override { return Decoder::Connect(port); }
    bool Disconnect() override;
    void Reset_Data() override;
    static const char* ClassName() { return CLASS_NAME; }
    const char* Name() const override { return ClassName(); }
    bool IsValid() const override;
    bool IsInheritedFrom(const char* name) const override;
};

// Holds two ephemeris servers with separate clients, so connecting both kinds takes one Connect
// call for each client.
class GPS_GLONASS_Decoder : public Decoder, public Eph_Server, public Glo_Eph_Server {
  public:
    static constexpr const char* CLASS_NAME = "GPS and GLONASS Decoder";
    GPS_GLONASS_Decoder(char const* const name, Decoder_Number number, long size);
    bool Send(Byte_Server& source, CL_Mesg code) override;
    bool Connect(Object_Client* client) override;
    bool Connect(Byte_Client* port) override { return Decoder::Connect(port); }
    bool Disconnect() override;
    void Reset_Data() override;
    static const char* ClassName() { return CLASS_NAME; }
    const char* Name() const override { return ClassName(); }
    bool IsValid() const override;
    bool IsInheritedFrom(const char* name) const override;
};
