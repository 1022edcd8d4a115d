// The host's operations and the decoder's command members with hostile
// arguments, through a raw decoder instance made by the module's factory, on
// a command port that records what it receives: elevation masks, satellite
// use, recording intervals, antenna positions, port speeds, the RTCM
// settings and texts, formatted and escaped texts, and the queries.
//
// Input: a receiver number choice, a port speed choice, then operations,
// each an operation byte and its arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "checking_port.h"
#include "contracts/host/ov_raw_decoder.h"
#include "decode/ashtech/ashtech_real.h"
#include "fuzz_support.h"
#include "host_window.h"
#include "platform/kernel/stream_source.h"
#include "shell/raw_factory.h"

namespace fuzz_targets {

namespace command_detail {

using fuzz_support::Input;

// A text argument as the host would hand it over: writable and terminated.
inline std::vector<char> Text_Argument(Input& input) {
    // The length byte is at most 255, so the cap never shortens a text. Text() stops at a zero
    // byte, which leaves the terminator appended below as the only zero in the buffer.
    const std::string s = input.Text(255);
    std::vector<char> text(s.begin(), s.end());
    text.push_back('\0');
    return text;
}

// One byte modulo 14 picks the call, and remainder 13 falls to the default. Numbers go in as raw
// 32-bit values without range limits. Once the input has run out every read gives 0, so the choice
// becomes RTCM_Start(0).
inline void Rtcm_Operation(Ashtech_Real& d, Input& input) {
    switch (input.Byte() % 14) {
        case 0:
            d.RTCM_Start(input.U32());
            break;
        case 1:
            d.RTCM_Stop();
            break;
        case 2:
            d.RTCM_Set_Port(input.U32());
            break;
        case 3:
            d.RTCM_Set_trans_speed(input.U32());
            break;
        case 4:
            d.RTCM_Set_serial_speed(input.U32());
            break;
        case 5:
            d.RTCM_Set_Health(input.U32());
            break;
        case 6:
            d.RTCM_Set_ID(input.U32());
            break;
        case 7:
            d.RTCM_Set_Quality(input.U32());
            break;
        case 8:
            d.RTCM_Set_MaxAge(input.U32());
            break;
        case 9: {
            // Read in its own statement because the arguments of one call may be evaluated in any
            // order; the same bytes must give the same type and value on every replay.
            const auto type = static_cast<int>(input.U32());
            d.RTCM_EnableMesg(type, input.U32());
            break;
        }
        case 10:
            d.RTCM_DisableMesg(static_cast<int>(input.U32()));
            break;
        case 11: {
            std::vector<char> text = Text_Argument(input);
            d.RTCM_SetMesg16(text.data());
            break;
        }
        case 12:
            d.RTCM_EnableAuto();
            break;
        default:
            d.RTCM_DisableAuto();
            fuzz_support::Sink().Take(d.RTCM_Aktiv());
            fuzz_support::Sink().Take(d.RTCM_Get_Port());
            break;
    }
}

// The receiver's state that command lines are made from, set as the
// receiver's replies would set it.
inline void Receiver_State(Ashtech& d, Input& input) {
    // The blank is a choice too. A byte of 7 gives index 2, port 'B'.
    static const char PORTS[] = {' ', 'A', 'B', 'C', 'D'};
    d.port_letter = PORTS[input.Byte() % 5];
    d.rtcm_port_letter = PORTS[input.Byte() % 5];
    // Always a digit: a byte of 47 leaves 7 and gives '7'.
    d.port_speed_code = static_cast<char>('0' + input.Byte() % 10);
    d.model = input.Byte() % Ashtech::MODEL_COUNT;
}

}  // namespace command_detail

// Every pass of the loop takes at least its operation byte, so the run ends with the input. The
// environment is declared first and therefore destroyed last, which keeps the fake clock and
// report sink installed while the host and port are torn down.
inline int Command_Operations(const uint8_t* data, size_t size) {
    using command_detail::Text_Argument;
    fuzz_support::Run_Environment environment;
    fuzz_support::Input input(data, size);
    static const int RECEIVERS[] = {30, 31, 20, 25, 35};
    static const unsigned long PORT_SPEEDS[] = {0, 1200, 9600, 115200};
    // Must stay ahead of the port's construction, which takes the second byte. Empty input gives
    // receiver 30 and speed 0.
    const int receiver = RECEIVERS[input.Byte() % 5];
    Fuzz_Host host;  // the thread's message loop, for the instance's hidden window
    Checking_Port port(PORT_SPEEDS[input.Byte() % 4]);
    Memory_Source source({});
    OvRawDecoder* raw = CAshtechRawFactory::Instance().CreateRawDecoder(0, 0);
    fuzz_support::Check(raw != nullptr, "no raw decoder");
    // GetDecoder() is asked only after InitDirect() succeeded. Either refusal ends the run
    // normally, with the instance still destroyed.
    if (!raw->InitDirect(&source, &port, receiver, 0, false, CString("")) || !raw->GetDecoder()) {
        raw->Destroy();
        return 0;
    }
    // The cast is unchecked: each number in RECEIVERS has to lead to a decoder derived from
    // Ashtech_Real.
    auto& d = static_cast<Ashtech_Real&>(*raw->GetDecoder());
    while (!input.Empty()) {
        switch (input.Byte() % 20) {
            case 0: {
                // Bytes FF FF FF FF become -1, so negative angles occur as well.
                const auto degrees = static_cast<int>(input.U32());
                raw->SetElevationMask(degrees, input.U32());
                break;
            }
            case 1: {
                const auto prn = static_cast<int>(input.U32());
                raw->EnableSatellite(prn, input.Byte() & 1);
                break;
            }
            case 2:
                raw->DisableSatellite(static_cast<int>(input.U32()));
                break;
            case 3:
                raw->SetSampleInterval(input.Double());
                break;
            case 4:
                raw->QueryEphemeris(0);
                raw->QueryAlmanac(0);
                raw->QueryUtcIono();
                break;
            case 5: {
                // Two coordinates are read beforehand; the third may stay in the call because it
                // is the only read left there.
                const double x = input.Double();
                const double y = input.Double();
                d.Set_Pos(x, y, input.Double());
                break;
            }
            case 6:
                d.Set_SampleRate(input.U32());
                break;
            case 7: {
                static const unsigned long SPEEDS[] = {0, 300, 9600, 19200, 38400, 115200};
                const uint8_t choice = input.Byte();
                // Bytes below 200 pick a listed speed, for example 8 % 6 = 2 gives 9600. The other
                // 56 values take four more bytes as an arbitrary speed.
                d.Set_Speed(choice < 200 ? SPEEDS[choice % 6] : input.U32());
                break;
            }
            case 8:
                d.Receiver_Set_Elevation(input.U16());
                break;
            case 9: {
                const unsigned short prn = input.U16();
                d.Receiver_Sat(prn, (input.Byte() & 1) != 0);
                break;
            }
            case 10:
                command_detail::Rtcm_Operation(d, input);
                break;
            case 11: {
                std::vector<char> text = Text_Argument(input);
                // The text is an argument, not the format, so percent signs in it are plain data.
                d.SendString("%s", text.data());
                break;
            }
            case 12: {
                // A format of the host's texts with numbers for its directives.
                std::vector<char> text = Text_Argument(input);
                const auto a = static_cast<int>(input.U32());
                const auto b = static_cast<unsigned>(input.U32());
                // Using the text twice makes long lines: up to 255 + 11 + 255 + 10 = 531
                // characters before the terminator.
                d.SendString("%s%d%s%u", text.data(), a, text.data(), b);
                break;
            }
            case 13:
                d.Get_RID();
                d.Get_Data();
                break;
            case 14:
                d.Get_OrgFileData();
                break;
            case 15:
                command_detail::Receiver_State(d, input);
                break;
            case 16:
                d.Idle();
                break;
            case 17:
                fuzz_support::Sink().Take(d.Get_SampleRate());
                fuzz_support::Sink().Take(d.Get_Port());
                fuzz_support::Sink().Take(d.Receiver_Ready());
                break;
            case 18:
                raw->Reinitialise(0);
                break;
            default:
                // Time moves in eighths of a second, so a byte of 20 is 2.5 s and the most is
                // 31.875 s. It moves before the pump, so handlers run at the new time.
                environment.Clock().Advance(input.Byte() / 8.0);
                host.Loop().Pump_Pending();
                break;
        }
    }
    // Stopped and destroyed while the source, port and host it was given pointers to, or posts to,
    // are still alive as locals.
    raw->Stop();
    raw->Destroy();
    // Only read, not passed to Check_Command_Lines(): the free texts of operations 11 and 12 need
    // not begin with "$PASH".
    fuzz_support::Sink().Take(port.Text());
    return 0;
}

}  // namespace fuzz_targets
