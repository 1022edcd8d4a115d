// ashtech replay: several recorded receivers replayed together in time
// order. Each file is one receiver on a replay source; this program is the
// replay controller that grants each one its next epoch in turn.
#include <cstdio>
#include <memory>

#include "command_guards.h"
#include "commands.h"
#include "contracts/host/ashtech_controls.h"
#include "input_files.h"
#include "message_counts.h"
#include "platform/kernel/stream_source.h"
#include "platform/process.h"
#include "raw_inputs.h"
#include "run_ending.h"
#include "shell/synchron_receiver_simulator.h"
#include "stop_signals.h"

namespace {

struct Receiver {
    std::string tag;
    std::unique_ptr<rawfiles::Raw_Input_Source> source;
    OvRawDecoder* raw = nullptr;
    Decoder* decoder = nullptr;
    SynchronReceiverSimulator* replay = nullptr;
};

// "FILE@MODEL" names the model of one file; a file whose own name holds an
// "@" can be given as "FILE@" (the default model). False with a message for
// an unknown model.
bool Split_Model(const std::string& text, int default_type, std::string& file, int& type,
                 std::string& error) {
    file = text;
    type = default_type;
    auto at = text.rfind('@');
    if (at == std::string::npos) return true;
    file = text.substr(0, at);
    std::string model = text.substr(at + 1);
    if (model.empty()) return true;
    auto t = Model_Type(model);
    if (!t) {
        error = "unknown model '" + model + "' in " + text + " (choices: " + Model_Choices() + ")";
        return false;
    }
    type = *t;
    return true;
}

}  // namespace

int Run_Replay(const Replay_Options& options) {
    std::vector<std::string> files(options.files.size());
    std::vector<int> types(options.files.size());
    std::string error;
    for (size_t i = 0; i < options.files.size(); ++i)
        if (!Split_Model(options.files[i], options.model_type, files[i], types[i], error)) {
            std::fprintf(stderr, "ashtech: %s\n", error.c_str());
            return EXIT_USAGE;
        }
    const rawfiles::Input_Plan plan = rawfiles::Plan_Inputs(files, {});
    if (auto refused = Guard_Plan(plan, {{options.session.output_path}, {}, {}, {}}))
        return *refused;
    Module_Session session(options.session);
    if (!session.Open(error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    session.Merge_By_Time();
    rawfiles::Report_Plan(plan);
    std::vector<Receiver> receivers;
    for (size_t i = 0; i < files.size(); ++i) {
        for (raw_inputs::Replay_Input& in :
             raw_inputs::Replay_Inputs(plan.inputs[i], types[i], options.week_reference)) {
            Receiver r;
            r.tag = in.tag;
            r.source = std::move(in.input.source);
            r.raw = session.New_Decoder();
            r.raw->InitDirect(r.source.get(), nullptr, in.model_type, 0, false, CString(""));
            r.decoder = r.raw->GetDecoder();
            if (!r.decoder) {
                std::fprintf(stderr, "ashtech: no decoder for %s\n", r.tag.c_str());
                r.raw->Destroy();
                continue;
            }
            if (Ashtech_Controls* controls = Ashtech_Controls_Of(r.raw)) {
                if (options.week_reference) controls->Set_Week_Reference(*options.week_reference);
                rawfiles::Set_Up_Decoder(*controls, in.input, options.week_reference);
            }
            r.replay = dynamic_cast<SynchronReceiverSimulator*>(r.raw);
            session.Tag(r.raw, r.tag);
            r.raw->Connect(&session.Target());
            receivers.push_back(std::move(r));
        }
    }
    // Each source runs to its first epoch and waits there.
    // Each waits a fifth of a second at a time, so that a stop signal ends
    // a wait for a writer that never comes.
    auto wait_for = [](Receiver& r) {
        while (!r.source->Wait_Paused_Or_Finished(0.2) && !stop_signals::Stop_Requested()) {
        }
    };
    for (auto& r : receivers) {
        r.source->Work();
        wait_for(r);
    }
    // Always release the receiver that is furthest behind, by one epoch.
    std::vector<bool> told_finished(receivers.size(), false);
    while (!stop_signals::Stop_Requested()) {
        session.Flush();
        Receiver* next = nullptr;
        double next_time = 0;
        for (size_t i = 0; i < receivers.size(); ++i) {
            Receiver& r = receivers[i];
            if (r.source->Finished()) {
                if (!told_finished[i]) session.Source_Finished(r.raw);
                told_finished[i] = true;
                continue;
            }
            double t = session.Last_Epoch_Time(r.raw);
            if (!next || t < next_time) {
                next = &r;
                next_time = t;
            }
        }
        if (!next) break;
        double t = next_time + 0.001;
        next->replay->Run_Until(Gps_Time(t));
        wait_for(*next);
    }
    session.Flush();
    unsigned long long bytes = 0;
    for (auto& r : receivers) {
        bytes += r.source->Input_Bytes_Read();
        if (Ashtech_Controls* controls = Ashtech_Controls_Of(r.raw))
            Add_Message_Counts(*controls, session.Summary());
    }
    session.Summary().Set_Bytes(bytes);
    for (auto& r : receivers) {
        r.raw->Stop();
        r.raw->Destroy();
        r.source.reset();
    }
    session.Close();
    return End_Run(session, options.session, Run_Ending{files, "", "", true});
}
