// The byte stream of a receiver into one model's decoder, with a reading
// client on every server, a command port and, as the input's first byte
// chooses, receiver control, a week reference, raw recording, the size of the
// pieces the bytes arrive in and the time that passes between them.
//
// First byte: bits 0-1 piece size (1, 5, 61 or 65536 bytes); bit 2 receiver
// control (commands and timed queries); bit 3 a week reference (bit 7: 1500
// or 2300); bits 4 and 5 both set: recording into a temporary directory;
// bit 6: 61 s instead of 1 s pass for every 256 bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "checking_port.h"
#include "decode/ashtech/models.h"
#include "fuzz_support.h"
#include "reading_clients.h"
#include "record_directory.h"

namespace fuzz_targets {

enum class Model { Z12, SCA12, GG24, Z18 };

inline std::unique_ptr<Ashtech> Make_Decoder(Model model, bool no_receiver_control) {
    switch (model) {
        case Model::Z12:
            return std::unique_ptr<Ashtech>(Ashtech_Z12::Construct(no_receiver_control));
        case Model::SCA12:
            return std::unique_ptr<Ashtech>(Ashtech_CA12::Construct(no_receiver_control));
        case Model::GG24:
            return std::unique_ptr<Ashtech>(Ashtech_GG24::Construct(no_receiver_control));
        case Model::Z18:
            return std::unique_ptr<Ashtech>(Ashtech_Z18::Construct(no_receiver_control));
    }
    return nullptr;
}

inline int Decoder_Target(Model model, const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz_support::Run_Environment environment;
    const uint8_t options = data[0];
    ++data;
    --size;
    static constexpr size_t PIECES[4] = {1, 5, 61, 65536};
    const size_t piece = PIECES[options & 3];
    const bool control = (options & 0x04) != 0;
    const bool record = (options & 0x30) == 0x30;
    const double seconds_per_256_bytes = (options & 0x40) ? 61.0 : 1.0;

    std::unique_ptr<Ashtech> decoder = Make_Decoder(model, !control);
    Reading_Clients clients;
    clients.Attach(*decoder);
    Checking_Port port;
    if (control) decoder->Connect(&port);
    if (options & 0x08) decoder->Set_Week_Reference((options & 0x80) ? 2300 : 1500);
    if (record) decoder->Set_E_B_File(&Record_Directory::Name, 3600, nullptr);

    {
        Byte_Server source;
        source.Connect(decoder.get());
        source.Notify(CL_START);
        size_t ticks = 0;
        for (size_t at = 0; at < size; at += piece) {
            source.Put_Bytes(data + at, std::min(piece, size - at));
            source.Deliver(false);
            for (; ticks < (at + piece) / 256; ++ticks) {
                environment.Clock().Advance(seconds_per_256_bytes);
                source.Notify(CL_TICK);
                source.Notify(CL_IDLE);
            }
        }
        source.Deliver(true);
        source.Notify(CL_END);
        source.Disconnect();
    }
    decoder.reset();
    port.Check_Command_Lines();
    if (record) Record_Directory::Get().Clean();
    return 0;
}

inline int Decoder_Z12(const uint8_t* data, size_t size) {
    return Decoder_Target(Model::Z12, data, size);
}
inline int Decoder_SCA12(const uint8_t* data, size_t size) {
    return Decoder_Target(Model::SCA12, data, size);
}
inline int Decoder_GG24(const uint8_t* data, size_t size) {
    return Decoder_Target(Model::GG24, data, size);
}
inline int Decoder_Z18(const uint8_t* data, size_t size) {
    return Decoder_Target(Model::Z18, data, size);
}

}  // namespace fuzz_targets
