/*
 * Runs a factory-made raw decoder from a byte source into a window that counts and releases each
 * data block. The window's thread updates the counters while the decoding thread reads them, hence
 * the atomics.
 */
#include "module_path.h"

#include "contracts/blocks/a_data_block.h"
#include "contracts/blocks/posted_block.h"
#include "platform/kernel/byte_server.h"
#include "shell/raw_factory.h"

namespace bench_module {

namespace {

platform::Host_Data_Target::Options Target_Options() {
    platform::Host_Data_Target::Options options;
    // As the command-line host: a decoder ahead of the window waits for it.
    options.queue_limit = 4096;
    return options;
}

}  // namespace

Host_Window::Host_Window()
    : target_([this](UINT m, WPARAM w, LPARAM) { On_Message(m, w); }, Target_Options()) {}

Host_Window::~Host_Window() {
    target_.Close();
}

void Host_Window::On_Message(UINT message, WPARAM wparam) {
    if (message != WM_DATA_BLOCK) return;
    auto* block = reinterpret_cast<Posted_Block*>(wparam);
    if (block->Kind() == Block_Kind::Observation) epochs_.fetch_add(1, std::memory_order_relaxed);
    blocks_.fetch_add(1, std::memory_order_relaxed);
    // The block may be gone after this, so its kind is read beforehand.
    block->Data_Block()->Release();
}

Module_Run::Module_Run(Host_Window& window, Byte_Server& source, int model_type)
    : window_(window), source_(source) {
    raw_ = CAshtechRawFactory::Instance().CreateRawDecoder(0, 0);
    if (!raw_) return;
    // Connect is tried only when InitDirect succeeded; if either fails, Decode answers zero
    // counts.
    started_ = raw_->InitDirect(&source, nullptr, model_type, 0, false, CString("")) &&
               raw_->Connect(&window.Target()) != nullptr;
}

Module_Run::~Module_Run() {
    // An instance that was created but failed to start is still stopped and destroyed.
    if (!raw_) return;
    raw_->Stop();
    raw_->Destroy();
}

Counts Module_Run::Decode() {
    if (!started_) return {};
    const Counts before = window_.Received();
    source_.Work();
    // Blocks may still be queued when Work returns, so the second reading must wait for the flush.
    window_.Target().Flush();
    const Counts after = window_.Received();
    return {after.epochs - before.epochs, after.blocks - before.blocks};
}

}  // namespace bench_module
