// A host on the fuzzing thread: a message loop, a window that reads every
// value of each block posted to it and releases it, and the data target that
// names the window. Blocks still queued when the loop goes are released by
// its drop handler.
#pragma once

#include "block_reader.h"
#include "contracts/host/ov_data_target.h"
#include "platform/host/message_loop.h"
#include "platform/host/window.h"

namespace fuzz_targets {

class Reading_Window : public CWnd {
  public:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM) override {
        if (message != WM_DATA_BLOCK) return 0;
        auto* posted = reinterpret_cast<Posted_Block*>(wparam);
        Read_Block(*posted);
        posted->Data_Block()->Release();
        ++blocks_;
        return 0;
    }
    long Blocks() const { return blocks_; }

  private:
    long blocks_ = 0;
};

class Fuzz_Host final : public OvDataTarget {
  public:
    Fuzz_Host() {
        loop_.Set_Drop_Handler([](UINT message, WPARAM wparam, LPARAM) {
            if (message == WM_DATA_BLOCK)
                reinterpret_cast<Posted_Block*>(wparam)->Data_Block()->Release();
        });
        window_.Create_Window(nullptr, &loop_);
    }
    ~Fuzz_Host() { window_.DestroyWindow(); }

    OvUnknown* GetInterface(int) override { return nullptr; }
    CWnd* GetWindow() override { return &window_; }
    platform::Message_Loop& Loop() { return loop_; }
    long Blocks() const { return window_.Blocks(); }

  private:
    platform::Message_Loop loop_;
    Reading_Window window_;
};

}  // namespace fuzz_targets
