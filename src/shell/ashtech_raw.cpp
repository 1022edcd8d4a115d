#include "shell/ashtech_raw.h"

#include <cmath>
#include <cstdint>

#include "platform/host/message_loop.h"
#include "platform/kernel/reports.h"
#include "platform/kernel/stream_source.h"
#include "shell/receiver_models.h"

namespace {

constexpr const char* SOURCE_FILE = "SHELL\\ASHTECH_RAW";
constexpr int REPORT_EPHEMERIS_REFUSED = 5600;
const Catalogue_Entry SHELL_REPORTS[] = {
    {REPORT_EPHEMERIS_REFUSED,
     "Ephemeris request refused: the decoder instance has no window for its request lock"},
};
const Catalogue_Section shell_reports(SHELL_REPORTS, 1);

Error_Handler::Located Report_At(int line) {
    return Error_Handler::Default().Set(SOURCE_FILE, line);
}

}  // namespace

CAshtechRaw::CAshtechRaw(CWnd* parent) : CDialog(DIALOG_TEMPLATE, parent) {}

CAshtechRaw::~CAshtechRaw() {
    if (Holds_Resources()) Stop();
    // The window's own loop ends first: a window goes while no loop delivers to it.
    own_loop.reset();
    DestroyWindow();
}

int CAshtechRaw::Destroy() {
    // The window goes in the destructor, after Stop has used it for the timer.
    delete this;
    return 0;
}

const char* CAshtechRaw::GetTypeName() {
    return "Ashtech";
}

bool CAshtechRaw::Create(OvUnknown*) {
    if (GetSafeHwnd()) return false;
    if (!CDialog::Create(DIALOG_TEMPLATE, nullptr)) return false;
    // The window binds to the loop of this thread. A thread without one gets
    // a loop of the window's own, so that the request lock's timer runs.
    if (!platform::Message_Loop::Current()) {
        own_loop = std::make_unique<platform::Loop_Thread>();
        own_loop->Loop().Attach(GetSafeHwnd());
    }
    return true;
}

bool CAshtechRaw::QueryEphemeris(int) {
    if (!decoder || timer_id.load() != 0) return false;
    // The lock first: a request that no timer can end would leave the
    // receiver open to repeated requests.
    const UINT_PTR id = SetTimer(REQUEST_TIMER_ID, REQUEST_LOCK_MS, nullptr);
    if (id == 0) {
        Report_At(__LINE__).Print_Out(REPORT_WARNING, 0, CST(REPORT_EPHEMERIS_REFUSED));
        return false;
    }
    timer_id = static_cast<uint32_t>(id);
    decoder->Get_Ephemeris();
    return true;
}

void CAshtechRaw::OnTimer(UINT_PTR id) {
    KillTimer(timer_id.exchange(0));
    CDialog::OnTimer(id);
}

CString CAshtechRaw::GetFamilyName() {
    return "Ashtech";
}

CString CAshtechRaw::GetReceiverName() {
    CString name("Ashtech ");
    if (decoder) name += decoder->Receiver_Type_Text().c_str();
    return name;
}

int CAshtechRaw::GetFrequencies(int) {
    return receiver_models::Is_Dual_Frequency(chosen_model_type) ? 3 : 1;
}

int CAshtechRaw::MapSelector(int k) {
    return k == 0 || k == 1 ? k : 2;
}

bool CAshtechRaw::SetSampleInterval(double seconds) {
    if (!decoder) return true;
    // Whole milliseconds toward zero, kept within what the command takes.
    double ms = std::trunc(seconds * 1000.0);
    unsigned long value = 0;
    if (ms >= 4294967295.0)
        value = 4294967295UL;
    else if (ms > 0.0)
        value = static_cast<unsigned long>(ms);
    decoder->Set_SampleRate(value);
    return true;
}

bool CAshtechRaw::CreateReceiverDecoder(DecoderSettings* s) {
    if (!s) return true;
    if (s->model_type == -1) {
        int selected = receiver_models::Select_Model(*s);
        chosen_model_type = selected;
        s->model_type = selected;
        int code = receiver_models::Host_Receiver_Code(selected);
        if (code != -1) s->host_receiver_code = code;
    } else {
        chosen_model_type = s->model_type;
    }
    // An instance keeps the decoder it has: a second one would leave the
    // first connected and unowned.
    if (!decoder) decoder = receiver_models::Construct_Decoder(chosen_model_type);
    return true;
}

bool CAshtechRaw::Replays() const {
    return source && source->IsInheritedFrom(Simulator_File_Server::ClassName());
}

namespace {
double Seconds_Since_Origin(Gps_Time t) {
    return static_cast<double>(t.Week()) * Gps_Time::SECONDS_PER_WEEK + t.Seconds();
}
}  // namespace

void CAshtechRaw::Time_Reached(Gps_Time t) {
    if (!Replays()) return;
    if (Seconds_Since_Origin(t) >= release_time.load()) source->Disable();
}

void CAshtechRaw::Run_Until(Gps_Time t) {
    if (!Replays()) return;
    double grant = Seconds_Since_Origin(t);
    if (grant <= release_time.load()) return;
    release_time = grant;
    if (decoder && decoder->Get_rtime() < grant) source->Enable();
}
