// The full path of a host: a byte source, a raw decoder instance made by the
// module's factory (linked in), its adaptors, and a host window on a thread
// of its own that takes every data block posted to it, counts it and
// releases it.
//
//   bench_module::Host_Window window;
//   Memory_Source source(bytes);
//   {
//       bench_module::Module_Run run(window, source, 30);  // a Z-12 instance
//       bench_module::Counts c = run.Decode();
//   }
#pragma once

#include <atomic>
#include <cstdint>

#include "contracts/host/ov_raw_decoder.h"
#include "platform/host/data_target.h"
#include "platform/host/host_application.h"

class Byte_Server;

namespace bench_module {

struct Counts {
    uint64_t epochs = 0;  // observation blocks
    uint64_t blocks = 0;  // blocks of every kind
};

// The host: its application object and the window that takes the blocks.
class Host_Window {
  public:
    Host_Window();
    ~Host_Window();
    Host_Window(const Host_Window&) = delete;
    Host_Window& operator=(const Host_Window&) = delete;

    platform::Host_Data_Target& Target() { return target_; }
    Counts Received() const { return {epochs_.load(), blocks_.load()}; }
    // Live blocks of the host's instance manager (0 when every block was released).
    long Live_Blocks() const { return host_.Total_Live(); }

  private:
    void On_Message(UINT message, WPARAM wparam);

    platform::Host_Application host_{"benchmark host"};
    std::atomic<uint64_t> epochs_{0};
    std::atomic<uint64_t> blocks_{0};
    platform::Host_Data_Target target_;
};

// One raw decoder instance started on a source and connected to the window;
// ended (Stop, Destroy) with the object.
class Module_Run {
  public:
    // model_type: the receiver number the host chooses (30 Z-12, 25 GG24, ...).
    Module_Run(Host_Window& window, Byte_Server& source, int model_type);
    ~Module_Run();
    Module_Run(const Module_Run&) = delete;
    Module_Run& operator=(const Module_Run&) = delete;

    bool Started() const { return started_; }
    // Lets the source deliver all of its input on the calling thread and waits
    // until the window has taken every block; answers what the window received.
    Counts Decode();

  private:
    Host_Window& window_;
    Byte_Server& source_;
    OvRawDecoder* raw_ = nullptr;
    bool started_ = false;
};

}  // namespace bench_module
