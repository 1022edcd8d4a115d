// A minimal host of the decoder module: loads the built module, decodes a
// recorded stream through a window's queue and prints one line per data
// block. It links the host kit (ashtech_platform) only, never the decoder.
//
//   ashtech-example-host build/lib/libashtech_rx.so 30 examples/z12_sample.bin [WEEK]
//
// 30 is the model type (Z-12; 25 GG24, 20 SCA-12, 31 Z-FX, 35 Z-18); WEEK an
// optional GPS week reference for old receivers.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "contracts/blocks/a_data_block.h"
#include "contracts/blocks/a_raw_obs_block.h"
#include "contracts/blocks/posted_block.h"
#include "contracts/host/ashtech_controls.h"
#include "contracts/host/ov_data_target.h"
#include "decode/ashtech/raw_epoch_sink.h"
#include "platform/host/decoder_module.h"
#include "platform/host/message_loop.h"
#include "platform/host/window.h"
#include "platform/kernel/stream_source.h"

namespace {

// A whole decimal number, all of the text.
bool Parse_Int(const char* text, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < -1 || v > 0xFFFF) return false;
    value = static_cast<int>(v);
    return true;
}

const char* Kind_Name(Block_Kind kind) {
    static const char* const names[] = {"obs", "pos",  "alm", "eph",  "geph",    "iono",
                                        "utc", "volt", "met", "tilt", "weather", "waas"};
    const auto i = static_cast<size_t>(kind);
    return i < sizeof names / sizeof names[0] ? names[i] : "?";
}

// One line per block: kind, GPS week and second (for blocks that carry a
// time), satellites of an epoch.
void Print_Block(Posted_Block& block) {
    ADataBlock* data = block.Data_Block();
    const double t = data->RSec();
    const double week = std::floor(t / 604800.0);
    std::printf("%s", Kind_Name(block.Kind()));
    if (t > 0) std::printf(" %.0f %.3f", week, t - week * 604800.0);
    if (ARawObsBlock* obs = block.Obs_Block()) std::printf(" sats %d", obs->GetNumSat());
    std::printf("\n");
}

// The window the module posts to: every WM_DATA_BLOCK carries the block
// (first parameter) and the posting instance (second); the host releases
// each block once it has used it.
class Block_Window : public CWnd, public OvDataTarget {
  public:
    OvUnknown* GetInterface(int) override { return nullptr; }
    CWnd* GetWindow() override { return this; }
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message != WM_DATA_BLOCK) return CWnd::WindowProc(message, wparam, lparam);
        auto* block = reinterpret_cast<Posted_Block*>(wparam);
        Print_Block(*block);
        block->Data_Block()->Release();
        ++blocks;
        return 0;
    }
    long blocks = 0;
};

// A consumer of the raw epochs, attached across the module boundary.
struct Epoch_Counter : Raw_Epoch_Sink {
    void Raw_Epoch_Closed(const Raw_Epoch&) override { ++epochs; }
    std::atomic<long> epochs{0};  // counted on the reader's thread
};

}  // namespace

int main(int argc, char** argv) {
    int model_type = 0, week = -1;
    if (argc < 4 || argc > 5 || !Parse_Int(argv[2], model_type) ||
        (argc == 5 && !Parse_Int(argv[4], week))) {
        std::fprintf(stderr, "usage: %s MODULE MODEL_TYPE FILE [WEEK]\n", argv[0]);
        return 2;
    }
    if (std::FILE* f = std::fopen(argv[3], "rb")) {
        std::fclose(f);
    } else {
        std::fprintf(stderr, "cannot read %s\n", argv[3]);
        return 1;
    }
    // The loop of this thread: the instance's hidden window (made by the
    // factory) and our block window bind to it, and it delivers their
    // messages when we pump it.
    platform::Message_Loop loop;
    loop.Set_Drop_Handler([](UINT message, WPARAM wparam, LPARAM) {
        if (message == WM_DATA_BLOCK)
            reinterpret_cast<Posted_Block*>(wparam)->Data_Block()->Release();
    });
    Block_Window window;
    window.Create_Window();

    // Load: LoadApp registers the factory with our application object.
    platform::Host_Application host("example host");
    platform::Decoder_Module module;
    if (!module.Open(argv[1], host)) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], module.Error().c_str());
        return 1;
    }
    OvRawDecoder* raw = module.Factory()->CreateRawDecoder(0, 0);
    File_Source source(std::string(argv[3]), Stream_Source::Mode::Threaded);
    // InitDirect builds the decoder on the source; it does not start it.
    if (!raw || !raw->InitDirect(&source, nullptr, model_type, 0, false, CString(""))) {
        std::fprintf(stderr, "no decoder for model type %s\n", argv[2]);
        if (raw) raw->Destroy();
        return 1;
    }
    Epoch_Counter counter;
    Ashtech_Controls* controls = Ashtech_Controls_Of(raw);
    if (controls) {
        controls->Set_Week_Reference(week);  // -1: none
        controls->Add_Raw_Sink(&counter);
    }
    raw->Connect(&window);  // the adaptors post to our window from now on
    source.Work();          // the reader thread starts

    // Our thread delivers the posted blocks while the reader decodes.
    while (!source.Wait_Finished(0.0)) loop.Pump_For(20);
    loop.Pump_Pending();

    if (controls) {
        std::fprintf(stderr, "%ld blocks, %ld raw epochs, %lu PBN messages\n", window.blocks,
                     counter.epochs.load(), controls->Message_Count(Ashtech_Message::PBN));
        controls->Remove_Raw_Sink(&counter);
    }
    // Stop, then release: the instance ends its decoder and adaptors; what
    // is still queued goes to the drop handler when the window goes.
    raw->Stop();
    loop.Pump_Pending();
    raw->Destroy();
    source.Stop();
    window.DestroyWindow();
    module.Close();  // after the last instance
    return 0;
}
