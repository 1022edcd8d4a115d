/*
 * Wires the host's byte source and command port to one receiver decoder and the decoder to its
 * output adaptors, and turns host requests into decoder calls. Init or InitDirect brings in the
 * decoder and makes it the source's client; Connect then builds the adaptors for the data target,
 * and Stop takes everything down again. The decoder is given plain pointers to adaptors that this
 * object owns, so it is disconnected before they are deleted. Without a decoder, requests answer a
 * fixed default.
 */
#include "shell/raw_decoder.h"

#include <algorithm>
#include <cstring>

#include "platform/host/window.h"
#include "shell/host_arguments.h"

namespace {

// A source client that a quiet start-up leaves alive: the host's login
// dialogue on the same connection.
constexpr const char* LOGIN_CLIENT = "CS/IM Login";

// Receiver numbers that have neither a voltage nor a met output.
bool Without_Sensors(int decoder_number) {
    return decoder_number == 17 || decoder_number == 19;
}

}  // namespace

CRawDecoder::CRawDecoder() = default;

// The timer is left out of this test, unlike in Holds_Resources: killing it needs Timer_Window,
// which a derived class supplies and which is already gone when this destructor runs.
CRawDecoder::~CRawDecoder() {
    // A family that skipped Stop still leaves nothing behind (its timer went
    // with its window).
    if (decoder || send_server || Has_Adaptors()) Tear_Down();
}

bool CRawDecoder::Holds_Resources() const {
    return decoder || send_server || Has_Adaptors() || timer_id.load() != 0;
}

void CRawDecoder::Build_Send_Server() {
    if (!send_server) send_server = std::make_unique<ByteServerSend>(port, SEND_SERVER_CAPACITY);
}

// Switch hands back the client it replaced, and disposing of that client falls to this method.
void CRawDecoder::Attach_Decoder_To_Source(bool keep_login) {
    if (!source || !decoder) return;
    Byte_Client* previous = source->Switch(decoder);
    if (!previous || previous == static_cast<Byte_Client*>(decoder)) return;
    if (keep_login && previous->IsInheritedFrom(LOGIN_CLIENT)) return;
    Object::Destruct(previous);
}

// The settings are kept by pointer and GetCaption reads them later, so they must stay alive while
// the instance uses them. Source, port and settings are already stored when a missing decoder
// makes this answer false.
bool CRawDecoder::Init(DecoderSettings* s) {
    if (!s) return false;
    source = s->source;
    port = s->port;
    settings = s;
    if (!decoder) CreateReceiverDecoder(s);
    if (!decoder) return false;
    Build_Send_Server();
    Attach_Decoder_To_Source(false);
    if (port) decoder->Connect(port);
    if (source) source->Work();
    // A code of -1 leaves the number the decoder was built with. Otherwise the host's code is set
    // before decoder->Init runs, and the number held afterwards goes into model_type, where
    // ReviewSettings can see it. If the review answers true, its model_type wins.
    if (s->host_receiver_code != -1)
        decoder->decoder_number = static_cast<Decoder_Number>(s->host_receiver_code);
    if (source && decoder->Init(*source, 0)) s->model_type = decoder->decoder_number;
    if (ReviewSettings(s)) decoder->decoder_number = static_cast<Decoder_Number>(s->model_type);
    s->model_type = decoder->decoder_number;
    decoder->SetDualFrequency(!s->single_frequency);
    decoder->Get_Data();
    decoder->Get_Info();
    return true;
}

// Unlike Init, this neither starts the source nor queries the receiver: the number comes from the
// caller. The temporary settings are not stored, so GetCaption goes on using the earlier ones.
bool CRawDecoder::InitDirect(Byte_Server* new_source, Byte_Client* new_port, int model_type, int,
                             bool single_frequency, CString) {
    source = new_source;
    port = new_port;
    int number = model_type;
    if (!decoder) {
        DecoderSettings quiet;
        quiet.model_type = model_type;
        quiet.host_receiver_code = -1;
        quiet.single_frequency = false;
        CreateReceiverDecoder(&quiet);
        // A model picked from the list (-1) is the receiver number to keep,
        // not the -1 that asked for the list.
        if (model_type == -1) number = quiet.model_type;
    }
    if (!decoder) return false;
    Build_Send_Server();
    Attach_Decoder_To_Source(true);
    if (port) decoder->Connect(port);
    decoder->decoder_number = static_cast<Decoder_Number>(number);
    decoder->SetDualFrequency(!single_frequency);
    return true;
}

bool CRawDecoder::SetIO(Byte_Server* new_source, Byte_Client* new_port, DecoderSettings* s,
                        uint32_t) {
    source = new_source;
    port = new_port;
    settings = s;
    Build_Send_Server();
    return true;
}

// A null target only disconnects; the adaptors stay allocated until the next Connect with a target
// or until Stop.
Decoder* CRawDecoder::Connect(OvDataTarget* target) {
    if (!decoder) return nullptr;
    if (!target) {
        decoder->Disconnect();
        return decoder;
    }
    // This must precede Create_Adaptors, whose assignments would delete the old adaptors while the
    // decoder still pointed to them.
    if (Has_Adaptors()) Drop_Adaptors();
    Create_Adaptors(target);
    decoder->Connect(eph_client.get());
    decoder->Connect(eph_glo_client.get());
    decoder->Connect(alm_client.get());
    decoder->Connect(obs_client.get());
    decoder->Connect(utc_client.get());
    decoder->Connect(iono_client.get());
    decoder->Connect(pos_client.get());
    decoder->Connect(waas_client.get());
    if (!Without_Sensors(decoder->decoder_number)) {
        voltage_client = std::make_unique<VoltageClient>(target, this);
        decoder->Connect(voltage_client.get());
        met_client = std::make_unique<MetClient>(target, this);
        decoder->Connect(met_client.get());
    }
    // The requests go out last, so that the answers find the adaptors already connected.
    QueryUtcIono();
    QueryEphemeris(0);
    decoder->Get_Data();
    decoder->Get_Info();
    return decoder;
}

void CRawDecoder::Create_Adaptors(OvDataTarget* target) {
    eph_client = std::make_unique<EphClient>(target, this);
    eph_glo_client = std::make_unique<EphGloClient>(target, this);
    obs_client = std::make_unique<ObsClient>(target, this);
    // The dispatcher keeps a plain pointer to this instance. The operation is virtual, so the
    // family's own Time_Reached runs.
    obs_client->Get_Time_Dispatcher().Register(this, &TimeDispatcherFunction::Time_Reached);
    alm_client = std::make_unique<AlmClient>(target, this);
    utc_client = std::make_unique<UTCClient>(target, this);
    iono_client = std::make_unique<IonoClient>(target, this);
    pos_client = std::make_unique<PosClient>(target, this);
    waas_client = std::make_unique<WAASClient>(target, this);
}

void CRawDecoder::Drop_Adaptors() {
    // The source delivers under its own lock: holding it, no adaptor is in use.
    if (source) source->Lock();
    // Disconnect also takes off the command port, hence the reconnect. The decoder must exist
    // here; Connect has checked it.
    decoder->Disconnect();
    if (port) decoder->Connect(port);
    Delete_Adaptors();
    if (source) source->Unlock();
}

// One adaptor is enough, so a set left incomplete by an exception during creation still gets
// released.
bool CRawDecoder::Has_Adaptors() const {
    return met_client || voltage_client || waas_client || pos_client || iono_client || utc_client ||
           alm_client || eph_client || eph_glo_client || obs_client;
}

void CRawDecoder::Delete_Adaptors() {
    met_client.reset();
    voltage_client.reset();
    waas_client.reset();
    pos_client.reset();
    iono_client.reset();
    utc_client.reset();
    alm_client.reset();
    eph_client.reset();
    eph_glo_client.reset();
    obs_client.reset();
}

void CRawDecoder::Tear_Down() {
    if (decoder) {
        decoder->Disconnect();
        // Disconnecting takes the source's delivery lock: once it returns, no
        // delivery to the decoder is under way on the source's thread, and
        // none starts, so the decoder can go at once.
        if (source) source->Disconnect();
    }
    Delete_Adaptors();
    Object::Destruct(decoder);
    // With the pointer null, later requests answer their defaults and a new Init builds a fresh
    // decoder.
    decoder = nullptr;
    send_server.reset();
}

void CRawDecoder::Stop() {
    Tear_Down();
    // The exchange takes the id and clears it in one step, so a repeated Stop does not kill the
    // same timer twice.
    if (uint32_t id = timer_id.exchange(0)) {
        if (CWnd* window = Timer_Window()) window->KillTimer(id);
    }
}

CString CRawDecoder::GetCaption() {
    return settings ? settings->caption : CString();
}

// The flag is raised only after the receiver has been set up again, and the result is true even
// without a decoder.
bool CRawDecoder::Activate(int value) {
    Reinitialise(value);
    active = true;
    return true;
}

bool CRawDecoder::Deactivate() {
    active = false;
    return true;
}

bool CRawDecoder::QueryAlmanac(int) {
    return decoder ? decoder->Get_Almanac() : false;
}

bool CRawDecoder::QueryUtcIono() {
    return decoder ? decoder->Get_UTC_IONO() : false;
}

bool CRawDecoder::QueryUtcIonoDirect() {
    return decoder ? decoder->Get_UTC_IONO() : false;
}

bool CRawDecoder::Reinitialise(int) {
    if (!decoder) return true;
    if (source) decoder->Init(*source, 0);
    decoder->Get_Info();
    decoder->Get_Data();
    return true;
}

int CRawDecoder::GetMaxSatellites() {
    return decoder ? decoder->max_Sats() : 24;
}

// The buffer must have room for Decoder::TEXT_SIZE bytes; longer text is cut to TEXT_SIZE - 1
// characters. Without a decoder the callers pass an empty text, which yields an empty string and
// true.
bool CRawDecoder::Copy_Text(char* buffer, const std::string& text) {
    if (!buffer) return false;
    // The caller's buffer holds a full identity text and its terminator.
    size_t n = std::min(text.size(), static_cast<size_t>(Decoder::TEXT_SIZE - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return true;
}

bool CRawDecoder::GetFirmwareVersion(char* buffer) {
    return Copy_Text(buffer, decoder ? decoder->Firmware_Version_Text() : std::string());
}

bool CRawDecoder::GetSerialNumber(char* buffer) {
    return Copy_Text(buffer, decoder ? decoder->Serial_Number_Text() : std::string());
}

// The check comes before the cast because narrowing would turn -1 into 65535. Without a decoder
// the angle is not checked and the answer is true.
bool CRawDecoder::SetElevationMask(int degrees, uint32_t) {
    if (!decoder) return true;
    if (!host_arguments::Elevation_Accepted(degrees)) return false;
    decoder->Receiver_Set_Elevation(static_cast<unsigned short>(degrees));
    return true;
}

bool CRawDecoder::EnableSatellite(int prn, bool flag) {
    if (!decoder) return true;
    if (!host_arguments::Satellite_Accepted("EnableSatellite", prn)) return false;
    decoder->Receiver_Sat(static_cast<unsigned short>(prn), true, flag);
    return true;
}

bool CRawDecoder::DisableSatellite(int prn) {
    if (!decoder) return true;
    if (!host_arguments::Satellite_Accepted("DisableSatellite", prn)) return false;
    decoder->Receiver_Sat(static_cast<unsigned short>(prn), false, false);
    return true;
}

// Without a decoder the request is dropped; it is not remembered for a decoder created later.
void CRawDecoder::SetWAAS(bool on) {
    if (decoder) decoder->EnableWAAS(on);
}
