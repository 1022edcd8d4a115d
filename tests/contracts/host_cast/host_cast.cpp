// A host program that knows the module only by its contract headers: it links
// the platform library alone, loads the built module, decodes a sample
// through a window queue and finds each block's family with run-time casts.
// It is built with the undefined-behaviour checks when the suite is, whose
// dynamic-type check needs the type information of the block bases at link
// time. Exit status 0 when every cast agrees with the block's kind.
//
//   contracts_host_cast MODULE.so SAMPLE.bin MODEL_TYPE
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "contracts/blocks/a_position_block.h"
#include "contracts/blocks/a_raw_obs_block.h"
#include "contracts/blocks/posted_block.h"
#include "contracts/host/ov_decoder_factory.h"
#include "contracts/host/ov_raw_decoder.h"
#include "platform/host/data_target.h"
#include "platform/host/decoder_module.h"
#include "platform/host/host_application.h"
#include "platform/kernel/stream_source.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MODULE SAMPLE MODEL_TYPE\n", argv[0]);
        return 2;
    }
    platform::Host_Application host("cast host");
    platform::Decoder_Module module;
    if (!module.Open(argv[1], host)) {
        std::fprintf(stderr, "%s\n", module.Error().c_str());
        return 1;
    }
    std::atomic<long> observations{0}, positions{0}, wrong{0};
    platform::Host_Data_Target target([&](UINT message, WPARAM wparam, LPARAM) {
        if (message != WM_DATA_BLOCK) return;
        ADataBlock* block = reinterpret_cast<Posted_Block*>(wparam)->Data_Block();
        auto* obs = dynamic_cast<ARawObsBlock*>(block);
        auto* pos = dynamic_cast<APositionBlock*>(block);
        if ((obs != nullptr) != (block->Kind() == Block_Kind::Observation) ||
            (pos != nullptr) != (block->Kind() == Block_Kind::Position) ||
            (obs && dynamic_cast<ObsData*>(obs) == nullptr))
            ++wrong;
        if (obs) ++observations;
        if (pos) ++positions;
        block->Release();
    });
    File_Source source(argv[2], Stream_Source::Mode::Threaded);
    OvRawDecoder* raw = module.Factory()->CreateRawDecoder(0, 0);
    if (!raw || !raw->InitDirect(&source, nullptr, std::atoi(argv[3]), 0, false, "") ||
        !raw->Connect(&target)) {
        std::fprintf(stderr, "the decoder does not start\n");
        return 1;
    }
    source.Work();
    source.Wait_Finished(30.0);
    raw->Stop();
    target.Flush();
    target.Close();
    raw->Destroy();
    module.Close();
    std::printf("%ld observation and %ld position blocks, %ld wrong casts, %ld live\n",
                observations.load(), positions.load(), wrong.load(), host.Total_Live());
    return wrong == 0 && observations > 0 && positions > 0 && host.Total_Live() == 0 ? 0 : 1;
}
