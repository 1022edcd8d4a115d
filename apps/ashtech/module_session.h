// The command-line program as a host of the decoder module: the loaded
// module, the host's application object, one data target whose window thread
// turns every block into output lines, and the report sink of the run.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "block_output.h"
#include "continued_files.h"
#include "contracts/host/ov_raw_decoder.h"
#include "ordered_formatter.h"
#include "output_stream.h"
#include "platform/host/data_target.h"
#include "platform/host/decoder_module.h"
#include "platform/host/host_application.h"
#include "progress.h"
#include "record_filter.h"
#include "record_stream.h"
#include "report_display.h"
#include "run_summary.h"
#include "time_merge.h"

struct Session_Options {
    Output_Format format = Output_Format::Json_Lines;
    bool reports_in_output = false;
    bool quiet = false;
    bool verbose = false;     // informational reports on standard error too
    std::string output_path;  // "" or "-": standard output
    Record_Filter filter;
    // Write every record out at once (live logging) instead of in large chunks.
    bool flush_each_record = false;
    // Threads that format the records (output in order, as one thread gives it).
    unsigned threads = 1;
    // The decoder hands its records to Records() instead of posting blocks
    // (attach it with Ashtech_Controls::Set_Record_Outlet before Connect);
    // for a single decoder whose records go out untagged and unmerged.
    bool record_outlet = false;
};

class Module_Session : private Report_Sink {
  public:
    explicit Module_Session(Session_Options options);
    ~Module_Session() override;

    // Loads the module (ASHTECH_MODULE, else beside the program) and opens
    // the output. False with a message in error.
    bool Open(std::string& error);
    OvRawDecoder* New_Decoder();
    platform::Host_Data_Target& Target() { return *target_; }
    // The outlet of the decoder's records (with the record_outlet option;
    // null without); after Open.
    Record_Outlet* Records() { return records_.get(); }
    // Names the receiver of an instance's blocks (replay).
    void Tag(OvRawDecoder* decoder, const std::string& tag);
    // From now on the records of the tagged instances go out merged by time
    // (replay); Source_Finished says that an instance delivers no more.
    void Merge_By_Time() { merging_ = true; }
    void Source_Finished(OvRawDecoder* decoder);
    // GPS seconds of the last observation epoch an instance delivered (0: none).
    double Last_Epoch_Time(OvRawDecoder* decoder);
    // Waits until every block posted so far has been written.
    void Flush();
    // Ends the target, restores the report sink and closes the module; call
    // after every decoder instance has been destroyed.
    void Close();
    Run_Summary& Summary() { return summary_; }
    bool Output_Failed() const { return output_.Failed(); }
    std::string Output_Error() const { return output_.Error(); }
    // Puts a file output in place (keep) or removes it; after Close.
    void Finish_Output(bool keep) { output_.Finish(keep); }
    // Report lines go above this progress line from now on (null: none).
    void Set_Progress(Progress_Line* progress) { progress_.store(progress); }
    // The B files the recorder opened in this run, in order, each once.
    std::vector<std::string> Recorded_B_Files() const;
    // Tells, once per file, which files of this directory the recorder continues.
    void Watch_Recording(const std::string& directory) { continued_.Note_Existing(directory); }
    // The first input or recording failure the decoder reported, as one
    // line ("cannot read FILE: reason"); "" when there was none.
    std::string Failure() const;
    // "… N more of #299 (...)" for the report numbers cut short.
    std::vector<std::string> Closing_Report_Lines() const { return display_.Closing_Lines(); }
    // The closing lines of a run: reports cut short, then the summary.
    std::string Summary_Text() const;
    // Prints a line on standard error (above the progress line).
    void Print_Line(const std::string& line);

  private:
    void Publish(const Report& report) override;
    void On_Message(UINT message, WPARAM wparam, LPARAM lparam);
    void On_Drop(UINT message, WPARAM wparam, LPARAM lparam);

    static constexpr UINT WM_REPORT_LINE = WM_APP + 1;
    static constexpr UINT WM_SOURCE_FINISHED = WM_APP + 2;
    static constexpr UINT WM_HAND_OVER = WM_APP + 3;  // the chunk goes to the workers now

    // With formatting threads, the window thread collects records in chunks
    // and hands a worker a whole chunk at a time: when it is full, on Flush
    // and at the end (the output waits for 64 KiB of text anyway), or each
    // record at once when every record is written out at once.
    struct Chunk_Record {
        Posted_Block* block = nullptr;  // or
        Report* report = nullptr;
        std::string tag;
    };
    static constexpr size_t CHUNK_RECORDS = 48;
    void Add_To_Chunk(Chunk_Record record);
    void Hand_Over_Chunk();

    void Note_Failure(const Report& report);

    Session_Options options_;
    Block_Output formatter_;
    Report_Display display_;
    Continued_Files continued_;
    std::atomic<Progress_Line*> progress_{nullptr};
    mutable std::mutex failure_mutex_;
    std::string failure_;
    std::vector<std::string> recorded_b_files_;  // guarded by failure_mutex_
    Output_Stream output_;
    std::unique_ptr<Ordered_Formatter> parallel_;  // with more than one thread
    std::unique_ptr<Record_Stream> records_;       // with the record outlet
    Run_Summary summary_;
    platform::Host_Application host_;
    platform::Decoder_Module module_;
    std::unique_ptr<platform::Host_Data_Target> target_;
    std::mutex tags_mutex_;
    std::map<LPARAM, std::string> tags_;
    std::map<LPARAM, double> epoch_times_;
    std::atomic<bool> merging_{false};
    Time_Merge merge_;                 // guarded by tags_mutex_
    std::string line_;                 // used on the window thread only
    std::vector<Chunk_Record> chunk_;  // used on the window thread only
    bool sink_installed_ = false;
};
