/*
 * Connects one receiver's byte source with nine typed data servers and a command port. Control
 * codes enter through Send, which fans them out with Pass_On, clears the state on a reset or runs
 * the Idle hook. Clients attach through Connect, where each one picks its server by accepting a
 * probe code. The identity texts and the receiver time are each guarded by a mutex of their own,
 * because other threads may read them while decoding goes on.
 */
#include "decode/framework/decoder.h"

#include <cstring>

Decoder::Decoder(char const* const name, Decoder_Number number, long size)
    : Command_Server(name, size), decoder_number(number) {
    rtime = Gps_Time();
    used_as_rover = false;
    // Virtual dispatch does not reach derived classes during construction, and the qualified name
    // makes that plain: servers added by a derived decoder are not reset here.
    Decoder::Reset_Data();
}

Decoder::~Decoder() = default;

bool Decoder::Send(Byte_Server& source, CL_Mesg code) {
    switch (code) {
        case CL_START:
        case CL_END:
        case CL_PAUSE:
        case CL_RESUME:
        case CL_REWIND:
            Pass_On(code);
            break;
        case CL_RESET:
            // Clearing comes before passing on, so a base client that looks at its server while
            // handling the reset finds no old data. The call is virtual and includes servers of
            // derived decoders.
            Reset_Data();
            Pass_On(code);
            break;
        case CL_IDLE:
        case CL_IDLE_WORK:
            Idle();
            break;
        default:
            break;
    }
    // Every code ends here, also those the switch ignores, and this result alone is returned;
    // refusals by clients do not show.
    return Byte_Client::Send(source, code);
}

// The clients are called in this fixed order and the port comes last. If Client_Server::IsValid
// fails, nobody is told, the port included.
void Decoder::Pass_On(CL_Mesg code) {
    if (!Client_Server::IsValid()) return;
    auto pass = [code](Object_Server& server) {
        if (Object_Client* client = server.GetClient()) client->Send(server, code);
    };
    // The casts choose one server base each, so that GetClient finds that server's client and the
    // client sees which server is calling.
    pass(static_cast<Obs_Server&>(*this));
    pass(static_cast<Pos_Server&>(*this));
    pass(static_cast<Alm_Server&>(*this));
    pass(static_cast<UTC_Server&>(*this));
    pass(static_cast<Event_Server&>(*this));
    pass(static_cast<IONO_Server&>(*this));
    pass(static_cast<Met_Server&>(*this));
    pass(static_cast<WAAS_Server&>(*this));
    pass(static_cast<Voltage_Server&>(*this));
    if (Byte_Client* port = String_Byte_Server::GetClient())
        port->Send(static_cast<String_Byte_Server&>(*this), code);
}

bool Decoder::Connect(Object_Client* client) {
    if (!client) return false;
    struct Probe {
        CL_Mesg code;
        Object_Server* server;
    };
    // The order of the table is the priority. A client that accepts both CL_PROBE_OBS and
    // CL_PROBE_POS is connected to Obs_Server only.
    const Probe probes[] = {
        {CL_PROBE_OBS, static_cast<Obs_Server*>(this)},
        {CL_PROBE_POS, static_cast<Pos_Server*>(this)},
        {CL_PROBE_ALM, static_cast<Alm_Server*>(this)},
        {CL_PROBE_UTC, static_cast<UTC_Server*>(this)},
        {CL_PROBE_EVENT, static_cast<Event_Server*>(this)},
        {CL_PROBE_IONO, static_cast<IONO_Server*>(this)},
        {CL_PROBE_MET, static_cast<Met_Server*>(this)},
        {CL_PROBE_WAAS, static_cast<WAAS_Server*>(this)},
        {CL_PROBE_VOLTAGE, static_cast<Voltage_Server*>(this)},
    };
    for (const auto& probe : probes)
        if (client->Send(*probe.server, probe.code))
            return probe.server->Object_Server::Connect(client);
    return false;
}

bool Decoder::Connect(Byte_Client* port) {
    return String_Byte_Server::Connect(port);
}

bool Decoder::Disconnect() {
    Obs_Server::Disconnect();
    Alm_Server::Disconnect();
    Pos_Server::Disconnect();
    IONO_Server::Disconnect();
    UTC_Server::Disconnect();
    Event_Server::Disconnect();
    Met_Server::Disconnect();
    WAAS_Server::Disconnect();
    Voltage_Server::Disconnect();
    return String_Byte_Server::Disconnect();
}

void Decoder::Reset_Data() {
    Obs_Server::Reset_Data();
    Alm_Server::Reset_Data();
    Pos_Server::Reset_Data();
    IONO_Server::Reset_Data();
    UTC_Server::Reset_Data();
    Event_Server::Reset_Data();
    Met_Server::Reset_Data();
    WAAS_Server::Reset_Data();
    Voltage_Server::Reset_Data();
    // Equal values mean that no leap second is pending, so Check_Time stays idle until Send_UTC
    // brings new ones.
    leap_seconds = leap_seconds_future = 0;
    leap_week = leap_time = 0;
    {
        // The block releases this lock before Clear_Info takes the one for the texts, so the two
        // are not held together.
        std::lock_guard<std::mutex> lock(rtime_mutex_);
        rtime = Gps_Time(0, 0.0);
    }
    Clear_Info();
}

bool Decoder::IsValid() const {
    return Object::IsValid() && Type_Code_Phase::IsValid() && Client_Server::IsValid() &&
           String_Byte_Server::IsValid();
}

// The server names are compared as plain text here and the question is not handed to the servers
// themselves, so a further server base needs its name in this list.
bool Decoder::IsInheritedFrom(const char* name) const {
    static const char* const server_names[] = {
        "Obs_Server",   "Alm_Server", "Pos_Server",  "IONO_Server",    "UTC_Server",
        "Event_Server", "Met_Server", "WAAS_Server", "Voltage_Server",
    };
    if (Same_Name(name, CLASS_NAME)) return true;
    for (const char* s : server_names)
        if (Same_Name(name, s)) return true;
    return Byte_Client::IsInheritedFrom(name) || Command_Server::IsInheritedFrom(name) ||
           Type_Code_Phase::IsInheritedFrom(name);
}

// The field must hold TEXT_SIZE bytes. A text of 70 characters keeps its first 64, and null
// becomes an empty text. The mutex is not recursive, so a caller must not already hold it.
void Decoder::Set_Text(char* field, const char* text) {
    std::lock_guard<std::mutex> lock(text_mutex_);
    std::strncpy(field, text ? text : "", TEXT_SIZE - 1);
    field[TEXT_SIZE - 1] = '\0';
}

void Decoder::Clear_Info() {
    Set_Text(receiver_type, "UNKNOWN");
    Set_Text(serial_number, "UNKNOWN");
    Set_Text(firmware_version, "UNKNOWN");
}

std::string Decoder::Receiver_Type_Text() const {
    std::lock_guard<std::mutex> lock(text_mutex_);
    // The string is built from the array while the lock is still held, so the copy cannot mix an
    // old text with a new one.
    return receiver_type;
}

std::string Decoder::Serial_Number_Text() const {
    std::lock_guard<std::mutex> lock(text_mutex_);
    return serial_number;
}

std::string Decoder::Firmware_Version_Text() const {
    std::lock_guard<std::mutex> lock(text_mutex_);
    return firmware_version;
}

void Decoder::UsedAsRover(bool rover) {
    used_as_rover = rover;
    Report_At(__LINE__).Print_Out(1, 0, CST(rover ? 1314 : 1315));
}

double Decoder::Get_rtime() const {
    std::lock_guard<std::mutex> lock(rtime_mutex_);
    // After a reset and before the next epoch this converts week 0, second 0.
    return rtime.secondsSinceGPS();
}
