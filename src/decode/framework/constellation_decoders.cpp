/*
 * Puts ephemeris servers for GPS, GLONASS or both on top of the decoder base. A control code from
 * the byte source goes first to the connected ephemeris clients and then to Decoder::Send, which
 * makes its own choice of codes for the other clients and, on a reset, clears the data through the
 * virtual Reset_Data. A new client is offered the ephemeris servers first and reaches the nine
 * base servers only when it declines them. The single and combined layers differ in the servers
 * they own and in the codes they pass.
 */
#include "decode/framework/constellation_decoders.h"

namespace {

// Codes the single-constellation layers pass to their ephemeris clients.
bool Passed_By_Single_Layer(CL_Mesg code) {
    // Decoder::Send does not pass CL_TICK to the base clients, so this list is what brings it to
    // an ephemeris client.
    switch (code) {
        case CL_START:
        case CL_END:
        case CL_TICK:
        case CL_PAUSE:
        case CL_RESUME:
        case CL_REWIND:
        case CL_RESET:
            return true;
        default:
            return false;
    }
}

// The combined layer passes fewer of them.
bool Passed_By_Combined_Layer(CL_Mesg code) {
    // Pause, resume and rewind are left out here, but Decoder::Send still passes them to the base
    // clients.
    return code == CL_START || code == CL_END || code == CL_TICK || code == CL_RESET;
}

// A server without a client is skipped, and the client's answer is dropped, so it cannot hold up
// the code on its way to Decoder::Send.
void Pass_To_Client(Object_Server& server, CL_Mesg code) {
    if (Object_Client* client = server.GetClient()) client->Send(server, code);
}

// Probes one added server; connects the client when it accepts.
bool Probe_And_Connect(Object_Client* client, Object_Server& server, CL_Mesg probe,
                       bool& connected) {
    // The return value tells whether the client took the probe, and connected tells whether the
    // connection then succeeded. After a refusal connected is untouched and the caller tries the
    // next server.
    if (!client->Send(server, probe)) return false;
    // The qualified call reaches the plain server code; a virtual one would land in the decoder's
    // own Connect again and probe without end.
    connected = server.Object_Server::Connect(client);
    return true;
}

}  // namespace

// --- GPS ---

GPS_Decoder::GPS_Decoder(char const* const name, Decoder_Number number, long size)
    : Decoder(name, number, size) {}

// On CL_RESET the ephemeris client hears the code before the stored data is cleared, because the
// clearing happens inside Decoder::Send. The base clients hear it afterwards.
bool GPS_Decoder::Send(Byte_Server& source, CL_Mesg code) {
    if (Passed_By_Single_Layer(code) && Client_Server::IsValid())
        Pass_To_Client(static_cast<Eph_Server&>(*this), code);
    return Decoder::Send(source, code);
}

bool GPS_Decoder::Connect(Object_Client* client) {
    if (!client) return false;
    bool connected = false;
    // An accepted probe ends the search even if connecting failed, so the client is not offered a
    // base server as a substitute.
    if (Probe_And_Connect(client, static_cast<Eph_Server&>(*this), CL_PROBE_EPH, connected))
        return connected;
    return Decoder::Connect(client);
}

bool GPS_Decoder::Disconnect() {
    // The result is that of the base, in the end that of the command channel; the ephemeris
    // server's own result is not reported.
    bool ok = Decoder::Disconnect();
    Eph_Server::Disconnect();
    return ok;
}

// Decoder::Send calls this virtually on CL_RESET, which is how the ephemeris data gets cleared
// along with the base data.
void GPS_Decoder::Reset_Data() {
    Decoder::Reset_Data();
    Eph_Server::Reset_Data();
}

bool GPS_Decoder::IsValid() const {
    return Client_Server::IsValid() && Decoder::IsValid();
}

bool GPS_Decoder::IsInheritedFrom(const char* name) const {
    return Eph_Server::IsInheritedFrom(name) || Decoder::IsInheritedFrom(name) ||
           Same_Name(name, CLASS_NAME);
}

// --- GLONASS ---

GLONASS_Decoder::GLONASS_Decoder(char const* const name, Decoder_Number number, long size)
    : Decoder(name, number, size) {}

bool GLONASS_Decoder::Send(Byte_Server& source, CL_Mesg code) {
    if (Passed_By_Single_Layer(code) && Client_Server::IsValid())
        Pass_To_Client(static_cast<Glo_Eph_Server&>(*this), code);
    return Decoder::Send(source, code);
}

bool GLONASS_Decoder::Connect(Object_Client* client) {
    if (!client) return false;
    bool connected = false;
    if (Probe_And_Connect(client, static_cast<Glo_Eph_Server&>(*this), CL_PROBE_GLO_EPH, connected))
        return connected;
    return Decoder::Connect(client);
}

bool GLONASS_Decoder::Disconnect() {
    bool ok = Decoder::Disconnect();
    Glo_Eph_Server::Disconnect();
    return ok;
}

void GLONASS_Decoder::Reset_Data() {
    Decoder::Reset_Data();
    Glo_Eph_Server::Reset_Data();
}

bool GLONASS_Decoder::IsValid() const {
    return Client_Server::IsValid() && Decoder::IsValid();
}

bool GLONASS_Decoder::IsInheritedFrom(const char* name) const {
    return Glo_Eph_Server::IsInheritedFrom(name) || Decoder::IsInheritedFrom(name) ||
           Same_Name(name, CLASS_NAME);
}

// --- GPS and GLONASS ---

GPS_GLONASS_Decoder::GPS_GLONASS_Decoder(char const* const name, Decoder_Number number, long size)
    : Decoder(name, number, size) {}

bool GPS_GLONASS_Decoder::Send(Byte_Server& source, CL_Mesg code) {
    if (Passed_By_Combined_Layer(code) && Client_Server::IsValid()) {
        Pass_To_Client(static_cast<Eph_Server&>(*this), code);
        Pass_To_Client(static_cast<Glo_Eph_Server&>(*this), code);
    }
    return Decoder::Send(source, code);
}

// The order of the probes decides: a client that accepts both ephemeris codes is connected to
// Eph_Server alone, since the first acceptance returns.
bool GPS_GLONASS_Decoder::Connect(Object_Client* client) {
    if (!client) return false;
    bool connected = false;
    if (Probe_And_Connect(client, static_cast<Eph_Server&>(*this), CL_PROBE_EPH, connected))
        return connected;
    if (Probe_And_Connect(client, static_cast<Glo_Eph_Server&>(*this), CL_PROBE_GLO_EPH, connected))
        return connected;
    return Decoder::Connect(client);
}

bool GPS_GLONASS_Decoder::Disconnect() {
    bool ok = Decoder::Disconnect();
    Eph_Server::Disconnect();
    Glo_Eph_Server::Disconnect();
    return ok;
}

void GPS_GLONASS_Decoder::Reset_Data() {
    Decoder::Reset_Data();
    Eph_Server::Reset_Data();
    Glo_Eph_Server::Reset_Data();
}

bool GPS_GLONASS_Decoder::IsValid() const {
    return Client_Server::IsValid() && Client_Server::IsValid() && Decoder::IsValid();
}

bool GPS_GLONASS_Decoder::IsInheritedFrom(const char* name) const {
    return Eph_Server::IsInheritedFrom(name) || Glo_Eph_Server::IsInheritedFrom(name) ||
           Decoder::IsInheritedFrom(name) || Same_Name(name, CLASS_NAME);
}
