/*
 * Fans each block of RTCM frames from one writer out to files, TCP and caster servers, and NTRIP
 * sources. Start builds the outputs from their URLs, Writer then creates the encoder that calls
 * back into Rtcm_Block, and Finish flushes the encoder before it closes the outputs. Files are
 * written directly in that callback, while network outputs share one immutable copy of the block.
 * Attached_Rtcm ties such a service to a running decoder and detaches it before the service is
 * destroyed.
 */
#include "rtcm_service.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "contracts/host/ashtech_controls.h"
#include "platform/clock.h"
#include "rinex/calendar.h"
#include "stop_signals.h"

namespace {

// What the caster's clients wait for at the end, at most.
constexpr double DRAIN_S = 5.0;

// PATH with the period's start before its extension: base_20071226_02.rtcm3.
std::string Period_Path(const std::string& path, int64_t start_gps_s) {
    // The stamp ends at the hour, which is fine enough because periods are whole hours.
    const rinex::Civil_Time t = rinex::Civil_Of(start_gps_s);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "_%04d%02d%02d_%02d", t.year, t.month, t.day, t.hour);
    const std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + stamp + p.extension().string())).string();
}

}  // namespace

// One file target, either a single file or a series cut by GPS time. A start of -1 means that no
// block with a time has arrived yet. A non-empty error makes Write ignore later blocks, and Finish
// reports it.
struct Rtcm_Service::File_Output {
    std::string path;
    int64_t period_s = 0;  // 0: one file
    Replacing_File file;
    bool open = false;
    int64_t start = -1;
    std::string error;

    void Write(const uint8_t* data, size_t size, double gps_seconds) {
        if (!error.empty()) return;
        if (period_s > 0 && gps_seconds > 0.0) {
            const auto whole = static_cast<int64_t>(std::floor(gps_seconds));
            // Rounds down to a multiple of the period counted from the GPS epoch, not from the
            // first block. With 3600 s, time 10000.7 gives 10000 - 2800 = 7200, so the file covers
            // 7200 up to 10800. Blocks without a time skip this and go to the file already open.
            const int64_t s = whole - whole % period_s;
            if (open && s != start) Close();
            start = s;
        }
        if (!open) {
            if (period_s > 0 && start < 0) return;  // no epoch yet to name the file
            if (!file.Open(period_s > 0 ? Period_Path(path, start) : path, error)) return;
            open = true;
        }
        if (std::fwrite(data, 1, size, file.File()) != size) {
            // A short write gives up the whole file, so that a truncated one never takes the final
            // name.
            error = "cannot write " + file.Target();
            file.Abandon();
            open = false;
        }
    }
    void Close() {
        // Does nothing when no file is open, so Finish may call it on an output that never
        // received a block.
        if (open && !file.Commit(error)) file.Abandon();
        open = false;
    }
};

Rtcm_Service::Rtcm_Service() = default;

Rtcm_Service::~Rtcm_Service() {
    std::string error;
    Finish(error);
}

// The users file and every URL are read before the first server opens its port, so a typing error
// in a late URL fails early. Sources only start once all servers are listening.
bool Rtcm_Service::Start(const Serve_Settings& settings, std::string& error) {
    settings_ = settings;
    std::optional<ntrip::Users> users;
    if (!settings.users_file.empty()) {
        users = ntrip::Users::Load(settings.users_file, error);
        if (!users) return false;
    }
    std::vector<Output_Url> urls;
    for (const std::string& text : settings.urls) {
        std::optional<Output_Url> u = Parse_Output_Url(text, error);
        if (!u) return false;
        urls.push_back(*u);
    }
    const rtcm::Options& w = settings.rtcm.writer;
    // The message list for the caster's source table, with the seconds between repeats in
    // brackets. Legacy takes precedence over the MSM choice.
    const std::string messages = w.legacy ? "1004(1),1005(10),1012(1),1019,1020,1033(10)"
                                 : w.msm == 7
                                     ? "1005(10),1019,1020,1033(10),1077(1),1087(1),1230(10)"
                                     : "1005(10),1019,1020,1033(10),1074(1),1084(1),1230(10)";
    for (const Output_Url& u : urls) {
        switch (u.kind) {
            case Output_Url::Kind::File: {
                auto f = std::make_unique<File_Output>();
                f->path = u.path;
                f->period_s = static_cast<int64_t>(settings.period_hours) * 3600;
                files_.push_back(std::move(f));
                break;
            }
            case Output_Url::Kind::Tcp:
            case Output_Url::Kind::Caster: {
                std::unique_ptr<ntrip::Network_Server> server;
                if (u.kind == Output_Url::Kind::Tcp) {
                    server =
                        std::make_unique<ntrip::Tcp_Server>(u.Display(), settings.client_queue);
                } else {
                    ntrip::Caster_Settings c;
                    c.mount = u.mount;
                    c.users = users;
                    c.accept_sources = settings.relay;
                    c.source_table =
                        ntrip::Source_Table_Line(u.mount, messages, "GPS+GLO", 0.0, 0.0);
                    server = std::make_unique<ntrip::Caster>(u.Display(), settings.client_queue,
                                                             std::move(c));
                }
                if (!server->Start(u.host, u.port, error)) return false;
                servers_.push_back(std::move(server));
                break;
            }
            case Output_Url::Kind::Source: {
                ntrip::Source_Settings s;
                s.host = u.host;
                s.port = u.port;
                s.mount = u.mount;
                s.user = u.user;
                s.password = u.password;
                s.max_queue = settings.client_queue;
                s.first_backoff_s = settings.reconnect_s;
                sources_.push_back(std::make_unique<ntrip::Source_Client>(u.Display(), s));
                break;
            }
        }
    }
    for (auto& s : sources_) s->Start();
    return true;
}

Raw_Epoch_Sink& Rtcm_Service::Writer(const rawfiles::Prepared_Input* input) {
    // Works on a copy, so a height taken from the input does not enter settings_. The returned
    // reference is valid until the next call or the end of the service.
    rtcm::Options options = settings_.rtcm.writer;
    if (input) Take_Rtcm_Site_Information(*input, options);
    writer_ = std::make_unique<rtcm::Writer>(options, *this);
    return *writer_;
}

size_t Rtcm_Service::Clients() const {
    size_t n = 0;
    for (const auto& s : servers_) n += s->Hub().Clients();
    return n;
}

// Holds a block until as much clock time has passed since the first one as GPS time has. If the
// first epoch is 1000 at clock 50, epoch 1030 is released at clock 80. An epoch that is already
// late passes at once, so lost time is caught up.
void Rtcm_Service::Pace(double gps_seconds) {
    platform::Clock& clock = platform::System_Clock();
    if (!paced_) {
        paced_ = true;
        first_epoch_ = gps_seconds;
        first_monotonic_ = clock.Monotonic();
        return;
    }
    for (;;) {
        const double wait = first_monotonic_ + (gps_seconds - first_epoch_) - clock.Monotonic();
        if (wait <= 0.0 || stop_signals::Stop_Requested()) return;
        // Sleeps at most 0.2 s at a time so that a stop request is noticed quickly. Rounding up
        // turns a rest of 0.4 ms into 1 ms instead of a busy loop of zero sleeps.
        clock.Sleep_Ms(static_cast<unsigned long>(std::ceil(std::min(wait, 0.2) * 1000.0)));
    }
}

void Rtcm_Service::Rtcm_Block(const uint8_t* data, size_t size, double gps_seconds) {
    if (settings_.realtime && gps_seconds > 0.0) Pace(gps_seconds);
    for (auto& f : files_) f->Write(data, size, gps_seconds);
    if (servers_.empty() && sources_.empty()) return;
    // One shared block serves all network outputs, so its bytes are copied once however many
    // clients there are.
    const ntrip::Block block = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    for (auto& s : servers_) s->Hub().Publish(block);
    for (auto& s : sources_) s->Publish(block);
}

bool Rtcm_Service::Finish(std::string& error) {
    if (finished_) return true;
    finished_ = true;
    // The writer goes first, while the outputs are still open to take whatever it emits on
    // finishing. Only the first file error is returned, but every file is closed. A second call
    // returns true and leaves error alone.
    if (writer_) writer_->Finish();
    for (auto& s : sources_) s->Stop(DRAIN_S);
    for (auto& s : servers_) s->Stop(DRAIN_S);
    bool ok = true;
    for (auto& f : files_) {
        f->Close();
        if (!f->error.empty() && ok) {
            error = f->error;
            ok = false;
        }
    }
    if (writer_ && writer_->Glonass_Epochs_Without_Leap_Seconds() > 0)
        Error_Handler::Default()
            .Set("RTCM", __LINE__)
            .Print_Out(REPORT_WARNING, 0,
                       CST(6000, writer_->Glonass_Epochs_Without_Leap_Seconds()));
    return ok;
}

Attached_Rtcm::~Attached_Rtcm() {
    std::string error;
    Finish(error);
}

bool Attached_Rtcm::Finish(std::string& error) {
    // The service is reset below, so the destructor's call after an explicit Finish ends here.
    if (!service) return true;
    // After this no call of the decoder's reader is inside the writer.
    if (decoder && sink) decoder->Remove_Raw_Sink(sink);
    const bool ok = service->Finish(error);
    service.reset();
    return ok;
}

// Null with an empty error means no outputs were asked for. The sink is added to the decoder last,
// when everything behind it is ready. If Start fails, the destructor of attached finishes the
// service with its own error string, so the caller's message survives.
std::unique_ptr<Attached_Rtcm> Start_Rtcm_Service(const Serve_Settings& settings,
                                                  Ashtech_Controls& decoder, std::string& error) {
    if (settings.urls.empty()) return nullptr;
    Serve_Settings s = settings;
    if (!Resolve_Rtcm_Settings(s.rtcm, error)) return nullptr;
    auto attached = std::make_unique<Attached_Rtcm>();
    attached->service = std::make_unique<Rtcm_Service>();
    if (!attached->service->Start(s, error)) return nullptr;
    attached->sink = &attached->service->Writer(nullptr);
    attached->decoder = &decoder;
    decoder.Add_Raw_Sink(attached->sink);
    return attached;
}
