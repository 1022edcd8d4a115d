// The WAAS adaptor on raw records of any content, one after another (the
// correction state carries over), each block read back in full by the host.
//
// Input: records, each a length byte (signed: a record may claim any length)
// and up to 64 bytes of content.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "adaptors/adaptors.h"
#include "fuzz_support.h"
#include "host_window.h"
#include "platform/kernel/object_server.h"

namespace fuzz_targets {

inline int Waas_Records(const uint8_t* data, size_t size) {
    fuzz_support::Run_Environment environment;
    fuzz_support::Input input(data, size);
    Fuzz_Host host;
    WAAS_Server server;
    WAASClient adaptor(&host, nullptr);
    server.Connect(&adaptor);
    long sent = 0;
    while (!input.Empty()) {
        WAAS_Data* record = server.Malloc_WAAS();
        fuzz_support::Check(record != nullptr, "no WAAS record");
        record->length = static_cast<int8_t>(input.Byte());
        const size_t n = std::min<size_t>(WAAS_Data::MAX_BYTES, input.Left());
        std::memcpy(record->bytes, input.Here(), n);
        for (size_t i = 0; i < n; ++i) input.Byte();
        server.Send_WAAS(record);
        ++sent;
        host.Loop().Pump_Pending();
    }
    server.Disconnect();
    fuzz_support::Check(host.Blocks() <= sent, "more WAAS blocks than records", host.Blocks());
    return 0;
}

}  // namespace fuzz_targets
