/*
 * Carries decoded blocks and reports from a loaded decoder module to the output, to standard error
 * and to the run's counts. Blocks arrive as window messages and are formatted on the window
 * thread, or collected into chunks for worker threads when there are several. Tagged sources can
 * instead pass through a merge by time. Reports enter through Publish, which counts them and then
 * sends each to the record stream, the window queue or standard error. Open has to succeed before
 * decoders are made, and Close takes the stages down in the direction the data flows, so that each
 * one empties into the next.
 */
#include "module_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "contracts/blocks/a_data_block.h"
#include "contracts/blocks/a_raw_obs_block.h"
#include "contracts/blocks/posted_block.h"
#include "contracts/host/ov_decoder_factory.h"
#include "platform/dynamic_library.h"
#include "platform/process.h"
#include "record_time.h"

namespace {
constexpr int REPORT_B_FILE_OPEN = 256;  // "Raw data file {1} open"

// The environment variable wins whenever it is set; otherwise the path is built relative to the
// program's own directory, not the working directory.
std::string Module_Path() {
    if (const char* env = std::getenv("ASHTECH_MODULE")) return env;
    std::string dir = platform::Executable_Directory();
    return dir + "/../lib/" + platform::Dynamic_Library::File_Name("ashtech_rx");
}
}  // namespace

Module_Session::Module_Session(Session_Options options)
    : options_(std::move(options)),
      formatter_(options_.format, options_.filter),
      display_(options_.quiet, options_.verbose),
      host_("ashtech") {}

Module_Session::~Module_Session() {
    Close();
}

// The output is opened first, so a bad output path fails before the module is loaded. A record
// outlet takes precedence over formatting threads: records_ and parallel_ are never both set, and
// the thread count then goes to the record stream.
bool Module_Session::Open(std::string& error) {
    if (!output_.Open(options_.output_path, error)) return false;
    if (options_.record_outlet)
        records_ = std::make_unique<Record_Stream>(formatter_, output_, summary_, options_.threads,
                                                   options_.flush_each_record);
    else if (options_.threads > 1)
        parallel_ = std::make_unique<Ordered_Formatter>(
            options_.threads,
            [this](std::string& text) {
                output_.Write(text);
                if (options_.flush_each_record) output_.Flush();
            },
            4 * size_t{options_.threads});
    std::string path = Module_Path();
    if (!module_.Open(path, host_)) {
        error = "cannot load the decoder module " + path + ": " + module_.Error();
        return false;
    }
    platform::Host_Data_Target::Options target_options;
    target_options.queue_limit = 4096;
    // The formatting threads take the records in chunks; the window thread
    // gathers them without a wake-up per block.
    if (parallel_) target_options.poll_ms = 1;
    target_options.drop = [this](UINT m, WPARAM w, LPARAM l) { On_Drop(m, w, l); };
    target_ = std::make_unique<platform::Host_Data_Target>(
        [this](UINT m, WPARAM w, LPARAM l) { On_Message(m, w, l); }, target_options);
    // Installed last, once the stages that Publish hands reports to exist. An Open that fails
    // earlier leaves the flag false, and Close then does not touch the sink.
    Set_Report_Sink(this);
    sink_installed_ = true;
    return true;
}

OvRawDecoder* Module_Session::New_Decoder() {
    return module_.Factory() ? module_.Factory()->CreateRawDecoder(0, 0) : nullptr;
}

// The instance's address is the key, the same value that arrives as lparam with its blocks.
// Merge_By_Time has to be called before this, because an instance tagged earlier is not added to
// the merge and its records go out directly.
void Module_Session::Tag(OvRawDecoder* decoder, const std::string& tag) {
    std::lock_guard<std::mutex> lock(tags_mutex_);
    tags_[reinterpret_cast<LPARAM>(decoder)] = tag;
    if (merging_) merge_.Add_Source(reinterpret_cast<LPARAM>(decoder));
}

void Module_Session::Source_Finished(OvRawDecoder* decoder) {
    // On the window thread, behind the instance's last block.
    if (target_)
        PostMessageA(target_->Hwnd(), WM_SOURCE_FINISHED, 0, reinterpret_cast<LPARAM>(decoder));
}

double Module_Session::Last_Epoch_Time(OvRawDecoder* decoder) {
    std::lock_guard<std::mutex> lock(tags_mutex_);
    auto it = epoch_times_.find(reinterpret_cast<LPARAM>(decoder));
    return it == epoch_times_.end() ? 0.0 : it->second;
}

// Works downstream. The hand-over message is queued behind the blocks already posted, so a partly
// filled chunk reaches the workers before they are flushed; without it, up to 47 records would
// stay behind in chunk_.
void Module_Session::Flush() {
    if (target_ && parallel_) PostMessageA(target_->Hwnd(), WM_HAND_OVER, 0, 0);
    if (target_) target_->Flush();
    if (parallel_) parallel_->Flush();
    if (records_) records_->Flush();
    output_.Flush();
}

// May run twice, as the destructor calls it again: stages already ended are null and skipped. The
// target goes first, since its window thread feeds the chunk, the merge and the output.
void Module_Session::Close() {
    if (target_) {
        target_->Flush();
        target_->Close();
        target_.reset();
    }
    if (parallel_) Hand_Over_Chunk();  // the window thread has ended
    parallel_.reset();                 // writes what the window thread handed it
    records_.reset();                  // writes what the decoder handed it
    {
        std::lock_guard<std::mutex> lock(tags_mutex_);
        line_.clear();
        // Takes out what the merge still holds, including records of sources that never reported
        // their end.
        merge_.Release(line_, true);
    }
    if (!line_.empty()) output_.Write(line_);
    if (sink_installed_) {
        Set_Report_Sink(nullptr);
        sink_installed_ = false;
    }
    module_.Close();
    output_.Flush();
}

void Module_Session::Print_Line(const std::string& line) {
    if (Progress_Line* progress = progress_.load())
        progress->Print_Above(line);
    else
        std::fputs((line + "\n").c_str(), stderr);
}

namespace {
// Reports of inputs that could not be opened or read to their end: "Cannot
// open input {1}: {2}", "Read error on {1}: {2}".
bool Is_Input_Failure(int number) {
    return number == 5001 || number == 5002;
}
// Reports of recording files that could not be created or written, with
// the argument that names the file.
int Recording_File_Argument(int number) {
    // The result is a zero-based index into the report's arguments, so {2} in the text is index 1.
    // For 250, args[0] is the PRN and args[1] the file. -1 means the report is not about a
    // recording file.
    switch (number) {
        case 253:   // Cannot open or write file {1}
        case 257:   // Writing the header of {1} failed
        case 5221:  // {1} is being written by another run: not recorded
            return 0;
        case 250:  // Writing the ephemeris of PRN {1} to {2} failed
        case 251:  // Writing {1} to {2} failed
        case 276:  // Writing the GLONASS ephemeris of slot {1} to {2} failed
            return 1;
        default:
            return -1;
    }
}
}  // namespace

// Turns a report into one line and keeps only the first. Number 5001 with arguments "a.bin" and
// "no access" gives "cannot read a.bin: no access". Reports with too few arguments are passed
// over, which keeps the indexing in range.
void Module_Session::Note_Failure(const Report& report) {
    std::string line;
    if (Is_Input_Failure(report.number) && report.args.size() >= 2) {
        line = "cannot read " + report.args[0] + ": " + report.args[1];
    } else if (int arg = Recording_File_Argument(report.number);
               arg >= 0 && static_cast<size_t>(arg) < report.args.size()) {
        line = "cannot write the recording file " + report.args[static_cast<size_t>(arg)] +
               (report.number == 5221 ? ": another run is writing it" : "");
    } else {
        return;
    }
    std::lock_guard<std::mutex> lock(failure_mutex_);
    if (failure_.empty()) failure_ = Report_Display::Escaped(line);
}

std::string Module_Session::Summary_Text() const {
    std::string text;
    for (const auto& line : display_.Closing_Lines()) text += line + "\n";
    return text + summary_.Text([this](int number) { return display_.Not_Shown(number); });
}

std::string Module_Session::Failure() const {
    std::lock_guard<std::mutex> lock(failure_mutex_);
    return failure_;
}

std::vector<std::string> Module_Session::Recorded_B_Files() const {
    std::lock_guard<std::mutex> lock(failure_mutex_);
    return recorded_b_files_;
}

// Counting and failure notes come before any choice of destination, so they also cover reports
// that are never displayed.
void Module_Session::Publish(const Report& report) {
    summary_.Count_Report(report);
    if (report.number == REPORT_B_FILE_OPEN && !report.args.empty()) {
        std::lock_guard<std::mutex> lock(failure_mutex_);
        if (std::find(recorded_b_files_.begin(), recorded_b_files_.end(), report.args[0]) ==
            recorded_b_files_.end())
            recorded_b_files_.push_back(report.args[0]);
    }
    Note_Failure(report);
    if (auto notice = continued_.Notice_For(report); notice && !options_.quiet) Print_Line(*notice);
    if (options_.reports_in_output && records_) {
        records_->Add_Report(report);
        return;
    }
    if (options_.reports_in_output && target_) {
        // Through the window's queue, so that reports keep their place among the blocks.
        auto* copy = new Report(report);
        // Once posted, the copy belongs to the receiver of the message: On_Message or a worker
        // deletes it, or On_Drop if it is discarded. If posting fails it is deleted here and the
        // report goes to the display instead.
        if (PostMessageA(target_->Hwnd(), WM_REPORT_LINE, reinterpret_cast<WPARAM>(copy), 0))
            return;
        delete copy;
    }
    if (auto line = display_.Line_For(report)) Print_Line(*line);
}

void Module_Session::On_Message(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DATA_BLOCK) {
        auto* block = reinterpret_cast<Posted_Block*>(wparam);
        summary_.Count_Block(*block);
        std::string tag;
        bool merged = false;
        {
            std::lock_guard<std::mutex> lock(tags_mutex_);
            auto it = tags_.find(lparam);
            if (it != tags_.end()) tag = it->second;
            // Week and seconds become one count: week 2000 and second 345600 give 2000 * 604800 +
            // 345600 = 1209945600. Only observation blocks update it.
            if (ARawObsBlock* obs = block->Obs_Block())
                epoch_times_[lparam] = obs->GetWeek() * 604800.0 + obs->GetSec();
            merged = merge_.Has(lparam);
        }
        if (parallel_) {
            // The block is not released here; the worker does that after formatting. This path
            // returns before the merge, so records keep their order of arrival.
            Add_To_Chunk({block, nullptr, std::move(tag)});
            return;
        }
        if (merged) {
            formatter_.Append(*block, line_, tag);
            // The lock is taken only after formatting and then held through the write, as the
            // merge is shared with Tag. line_ first carries the new record in, then whatever the
            // merge lets go, which may be nothing or several records.
            std::lock_guard<std::mutex> lock(tags_mutex_);
            merge_.Push(lparam, Record_Time(*block), line_);
            line_.clear();
            merge_.Release(line_);
            output_.Write(line_);
        } else {
            output_.Write_With([&](std::string& out) { formatter_.Append(*block, out, tag); });
        }
        // The text has been made by now, so the block is no longer needed.
        block->Data_Block()->Release();
        if (options_.flush_each_record) output_.Flush();
    } else if (message == WM_SOURCE_FINISHED) {
        std::lock_guard<std::mutex> lock(tags_mutex_);
        line_.clear();
        if (merge_.Has(lparam)) {
            merge_.Finish(lparam);
            merge_.Release(line_);
        }
        output_.Write(line_);
    } else if (message == WM_REPORT_LINE) {
        auto* report = reinterpret_cast<Report*>(wparam);
        if (parallel_) {
            Add_To_Chunk({nullptr, report, {}});
            return;
        }
        formatter_.Append_Report(*report, line_);
        delete report;
        output_.Write(line_);
    } else if (message == WM_HAND_OVER) {
        Hand_Over_Chunk();
    }
}

void Module_Session::Add_To_Chunk(Chunk_Record record) {
    chunk_.push_back(std::move(record));
    // A chunk goes out at 48 records, or at every record when each is to be written at once.
    if (chunk_.size() >= CHUNK_RECORDS || options_.flush_each_record) Hand_Over_Chunk();
}

// Moves the chunk into a job, which then owns its blocks and reports and frees each after
// formatting it. An empty chunk submits nothing, so a repeated hand-over is harmless.
void Module_Session::Hand_Over_Chunk() {
    if (chunk_.empty()) return;
    parallel_->Submit([this, records = std::move(chunk_)](std::string& out) {
        for (const Chunk_Record& r : records) {
            if (r.block) {
                formatter_.Append(*r.block, out, r.tag);
                r.block->Data_Block()->Release();
            } else {
                formatter_.Append_Report(*r.report, out);
                delete r.report;
            }
        }
    });
    chunk_.clear();
    // The move gave the buffer away, so room for a full chunk is set aside again.
    chunk_.reserve(CHUNK_RECORDS);
}

// Frees what a discarded message owned, in place of On_Message. The other messages carry no
// ownership and need nothing.
void Module_Session::On_Drop(UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_DATA_BLOCK)
        reinterpret_cast<Posted_Block*>(wparam)->Data_Block()->Release();
    else if (message == WM_REPORT_LINE)
        delete reinterpret_cast<Report*>(wparam);
}
