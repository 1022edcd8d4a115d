// ashtech rtcm: recorded streams through the module's decoder into RTCM 3.
#include "rtcm_command.h"

#include <cstdio>

#include "commands.h"
#include "replacing_file.h"

namespace {

// Frames into a file, which keeps its final name only when all went well.
class File_Blocks : public rtcm::Block_Output {
  public:
    // Written through a buffer of 1 MiB: an epoch's frames are a few hundred
    // bytes.
    explicit File_Blocks(std::FILE* file) : file_(file) {
        std::setvbuf(file_, nullptr, _IOFBF, size_t{1} << 20);
    }
    void Rtcm_Block(const uint8_t* data, size_t size, double) override {
        if (ok_ && std::fwrite(data, 1, size, file_) != size) ok_ = false;
    }
    bool Ok() const { return ok_; }

  private:
    std::FILE* file_;
    bool ok_ = true;
};

}  // namespace

Rtcm_Command::Rtcm_Command(CLI::App& app) {
    command_ = app.add_subcommand(
        "rtcm",
        "Convert recorded receiver streams and raw files to RTCM 3 (MSM observations, station "
        "and navigation messages).\n"
        "Example: ashtech rtcm --model z12 -o base.rtcm3 capture.bin");
    Add_Recorded_Input_Options(*command_, input_,
                               "recorded streams, B files or folders of filesets, read as one "
                               "stream; - reads standard input")
        ->required();
    command_->add_option("-o,--output", output_, "the RTCM 3 file to write")->required();
    command_->add_flag("-q,--quiet", quiet_, "no summary on standard error");
    Add_Rtcm_Content_Options(*command_, settings_);
}

std::optional<int> Rtcm_Command::Run_If_Chosen() {
    if (!*command_) return std::nullopt;
    std::string error;
    if (!Resolve_Rtcm_Settings(settings_, error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    Replacing_File file;
    // As the data lines of `decode -o`: renamed into place without waiting
    // for the disk (a fifth of the run's time for a large input); the rename
    // after the last write still keeps a stopped run from leaving a
    // half-written file.
    file.Set_Sync_On_Commit(false);
    std::unique_ptr<File_Blocks> blocks;
    std::unique_ptr<rtcm::Writer> writer;
    const int status = Run_Recorded_Input(
        input_, output_, [&](const rawfiles::Prepared_Input& input) -> Raw_Epoch_Sink* {
            std::string open_error;
            if (!file.Open(output_, open_error)) {
                std::fprintf(stderr, "ashtech: %s\n", open_error.c_str());
                return nullptr;
            }
            Take_Rtcm_Site_Information(input, settings_.writer);
            blocks = std::make_unique<File_Blocks>(file.File());
            writer = std::make_unique<rtcm::Writer>(settings_.writer, *blocks);
            return writer.get();
        });
    if (!writer) return status;
    writer->Finish();
    if (!blocks->Ok()) {
        file.Abandon();
        std::fprintf(stderr, "ashtech: cannot write %s\n", output_.c_str());
        return EXIT_FAILED;
    }
    if (writer->Epochs_Written() == 0) {
        file.Abandon();
        std::fprintf(stderr,
                     "ashtech: no RTCM written: no epoch with satellites and a known GPS week "
                     "in the input (is --model right? old receivers need --week-ref)\n");
        return EXIT_FAILED;
    }
    if (!file.Commit(error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    if (writer->Glonass_Epochs_Without_Leap_Seconds() > 0)
        std::fprintf(stderr,
                     "ashtech: GLONASS left out of %d epochs: the leap seconds were not yet "
                     "known\n",
                     writer->Glonass_Epochs_Without_Leap_Seconds());
    if (!quiet_)
        std::fprintf(stderr, "ashtech: %d epochs written to %s\n", writer->Epochs_Written(),
                     output_.c_str());
    return status;
}
