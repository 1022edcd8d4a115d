// Start and stop of a receiver attached to a port: the port start, the
// identification, the data output, and the stop lines (at every speed when
// the port speed was never learnt).
#include <algorithm>
#include <cstring>

#include "decode/ashtech/ashtech.h"
#include "platform/kernel/stream_source.h"

namespace {
bool Is_Nordivane(Decoder_Number n) {
    return n == DN_NDV2200 || n == DN_NDV2204;
}
}  // namespace

bool Ashtech::Init(Byte_Server& source, unsigned int speed) {
    // A replayed recording has no receiver to talk to.
    if (source.IsInheritedFrom(Simulator_File_Server::ClassName())) {
        initialising = 0;
        return false;
    }
    port_letter = ' ';
    Report_At(__LINE__).Print_Out(0, 0, speed ? CST(216, GetName()) : CST(278, GetName()));
    initialising = 1;
    if (!Init_Port(source, speed)) {
        Report_At(__LINE__).Print_Out(2, 0, CST(217));
        if (!Stop()) {
            Report_At(__LINE__).Print_Out(3, 0, CST(218));
            initialising = 0;
            return false;
        }
        Report_At(__LINE__).Print_Out(0, 0, CST(219));
        if (!Init_Port(source, speed)) {
            Report_At(__LINE__).Print_Out(3, 0, CST(220));
            Command_Server::Set_Speed(speed);
            initialising = 0;
            return false;
        }
    }
    Get_RID();
    int type = Check_Type(source);
    initialising = 0;
    Get_Data();
    return type != -1;
}

bool Ashtech::Stop() {
    const char* stop_line = COMMAND_STOP[model];
    // The decoder's own speed: the receiver port's once it has been learnt.
    if (Get_Speed() != 0) {
        Command(stop_line, static_cast<char>(port_letter));
        if (rtcm_port_letter != ' ') RTCM_Stop();
    } else if (!Line_Has_Own_Speed()) {
        // Behind a network bridge the speed is the bridge's: stop every port
        // once, at the speed there is.
        const char letters[] = {'A', 'B', 'C', 'D'};
        const bool two_ports =
            Is_Nordivane(decoder_number) || decoder_number == DN_SCA12 || decoder_number == DN_GG24;
        const int ports = two_ports ? 2 : 4;
        for (int k = 0; k < ports; ++k)
            if (!(Putf(stop_line, letters[k]) && Work())) return false;
    } else {
        // Blind stop: the receiver may be at any speed and on any port.
        const bool nordivane = Is_Nordivane(decoder_number);
        const bool two_ports = nordivane || decoder_number == DN_SCA12 || decoder_number == DN_GG24;
        const unsigned long line = std::strlen(stop_line);
        const unsigned long n = nordivane ? 2 * line : 4 * line + std::strlen(COMMAND_RESET);
        const char letters[] = {'A', 'B', 'C', 'D'};
        const int count = std::clamp(speed_count, 0, COM_SPEED_COUNT);
        for (int i = nordivane ? 1 : 0; i <= count - 2; ++i) {
            const unsigned long speed = COM_SPEED[i];
            if (!Set_Speed(speed)) continue;
            if (!nordivane && !(Put(COMMAND_RESET) && Work())) return false;
            for (int k = 0; k < (two_ports ? 2 : 4); ++k)
                if (!(Putf(stop_line, letters[k]) && Work())) return false;
            if (!nordivane && !(Put(COMMAND_RESET) && Work())) return false;
            if (rtcm_port_letter != ' ') {
                RTCM_Stop();
                Sleep(140000 / speed, 0);
            }
            Report_At(__LINE__).Print_Out(0, 0, CST(221, GetName(), speed));
            Sleep((n + 3) * 10000 / speed + 500, 0);
        }
    }
    bool put = Put(COMMAND_PORT);
    return Work() && put;
}
