/*
 * Runs the planned inputs through the loaded module's decoder into a raw-epoch sink, with a tap in
 * front of the session's report sink that hands report numbers to the caller. Set-up goes session,
 * tap, byte source, decoder, and teardown runs the other way: the decoder is destroyed before the
 * source it reads, and the session's own sink is current again before the session closes. A return
 * after the tap is installed has to put that sink back first, since the tap lives on the stack of
 * Decode_Into.
 */
#include "qc_stream_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "commands.h"
#include "contracts/host/ashtech_controls.h"
#include "module_session.h"
#include "platform/kernel/reports.h"
#include "platform/kernel/stream_source.h"
#include "platform/process.h"
#include "raw_inputs.h"

namespace {

// Counts every report by number, then passes it on.
class Report_Tap final : public Report_Sink {
  public:
    Report_Tap(const std::function<void(int)>& count, Report_Sink& next)
        : count_(count), next_(next) {}
    void Publish(const Report& report) override {
        // An empty std::function would throw when called, so a caller that wants no counting may
        // pass one.
        if (count_) count_(report.number);
        next_.Publish(report);
    }

  private:
    // A reference, not a copy: the caller's function has to outlive the tap.
    const std::function<void(int)>& count_;
    Report_Sink& next_;
};

}  // namespace

bool Decode_Into(const Qc_Stream_Input& input, Raw_Epoch_Sink& sink,
                 const std::function<void(int)>& on_report, std::string& error,
                 Qc_Input_Facts* facts) {
    if (!input.plan.Ok()) {
        error = input.plan.error;
        return false;
    }
    Session_Options quiet;
    quiet.quiet = true;  // reports are counted into the report; errors still show
    Module_Session session(quiet);
    if (!session.Open(error)) return false;
    Report_Sink& session_sink = Current_Report_Sink();
    Report_Tap tap(on_report, session_sink);
    Set_Report_Sink(&tap);
    rawfiles::Raw_Input_Options reading;
    reading.week_reference = input.week_reference;
    rawfiles::Prepared_Input prepared = rawfiles::Prepare_Plan(input.plan, reading);
    if (!prepared.ok) {
        error = prepared.error;
        Set_Report_Sink(&session_sink);
        session.Close();
        return false;
    }
    if (facts && prepared.site) facts->antenna_height_m = prepared.site->Mean_Antenna_Height();
    // Only the source is taken out; Model_For and Set_Up_Decoder still read the rest of prepared
    // below.
    std::unique_ptr<Stream_Source> source = std::move(prepared.source);
    OvRawDecoder* raw = session.New_Decoder();
    bool ok = raw != nullptr;
    if (!ok) error = "the module made no decoder";
    Ashtech_Controls* ashtech = nullptr;
    if (ok) {
        raw->InitDirect(source.get(), nullptr, raw_inputs::Model_For(prepared, input.model_type), 0,
                        false, CString(""));
        ashtech = Ashtech_Controls_Of(raw);
        ok = ashtech != nullptr;
        if (!ok) error = std::string("no receiver model chosen (choices: ") + Model_Choices() + ")";
    }
    if (ok) {
        if (input.week_reference) ashtech->Set_Week_Reference(*input.week_reference);
        rawfiles::Set_Up_Decoder(*ashtech, prepared, input.week_reference);
        ashtech->Add_Raw_Sink(&sink);
        source->Work();
        // Waits in short slices so that a stop request is noticed between them. A stopped run
        // leaves ok true, and the sink keeps the epochs it got until then.
        while (!source->Wait_Finished(0.2))
            if (platform::Stop_Requested()) break;
        ashtech->Remove_Raw_Sink(&sink);
        raw->Stop();
    }
    if (raw) raw->Destroy();
    source.reset();
    Set_Report_Sink(&session_sink);
    session.Close();
    return ok;
}
