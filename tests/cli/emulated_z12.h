// The receiver emulator replaying the Z-12 sample in a loop on a
// pseudo-terminal, for the tests that serve a live receiver.
#pragma once

#include <string>

#include "cli/child_process.h"
#include "cli/cli_run.h"

namespace cli_run {

struct Emulated_Z12 {
    std::string log;
    Child_Process process;
    std::string terminal;  // empty when it did not start
    explicit Emulated_Z12(const std::string& directory)
        : log(directory + "/emulator.log"),
          process(Build_Dir() + "/bin/receiver-emulator",
                  {"--model", "z12", "--speed", "115200", "--recording",
                   Source("examples/z12_sample.bin"), "--loop"},
                  {"ASHTECH_TIME_SCALE=0.02"}, log),
          terminal(process.Started() ? Emulator_Terminal(log) : "") {}
    ~Emulated_Z12() {
        process.Signal(SIGINT);
        process.Wait();
    }
};

}  // namespace cli_run
