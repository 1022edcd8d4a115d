// receiver-emulator: a receiver on a pseudo-terminal, to try the decoder by
// hand. Prints the device path, then every line it receives, until Ctrl-C.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "receiver_emulator/receiver_emulator.h"

namespace {

// The type the language lets a signal handler write; volatile makes the waiting loop read it
// afresh.
volatile std::sig_atomic_t stop_requested = 0;

void On_Signal(int) {
    stop_requested = 1;
}

// Help that was asked for goes to stdout, help after an error to stderr. The status is handed back
// so that main can return it directly.
int Usage(const char* program, int status) {
    std::fprintf(status ? stderr : stdout,
                 "usage: %s [options]\n"
                 "  --model M        receiver to play: %s (default z12)\n"
                 "  --port L         its port letter A-D (default A)\n"
                 "  --speed BAUD     its line speed (default 9600)\n"
                 "  --talking        sends data from the start\n"
                 "  --satellites N   satellites per generated epoch (default 6)\n"
                 "  --recording F    streams the epochs of a recorded file instead\n"
                 "  --loop           starts the recording again at its end\n"
                 "  --no-port-reply  never answers the port query\n"
                 "  --no-rid         never answers the identification query\n"
                 "example: %s --model gg24 --speed 19200\n",
                 program, emulator::Model_Names().c_str(), program);
    return status;
}

}  // namespace

// Returns 0 after help or a requested stop, 1 when the recording or the pseudo-terminal cannot be
// opened, and 2 for a wrong command line. Options apply from left to right, so a repeated one
// replaces the earlier value.
int main(int argc, char** argv) {
    emulator::Emulator_Settings settings;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Advances the loop's own i, so the value is not read again as an option. It takes the
        // next argument whatever it looks like: "--port --loop" tries "--loop" as the letter,
        // which the length check then rejects. It leaves through std::exit because a lambda cannot
        // return from main.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs %s\n", arg.c_str(), what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") return Usage(argv[0], 0);
        if (arg == "--model") {
            if (!emulator::Parse_Model(value("a model"), settings.model)) return Usage(argv[0], 2);
        } else if (arg == "--port") {
            std::string p = value("a letter");
            // Exactly one capital letter is accepted; "a" and "AB" both end in the usage text.
            if (p.size() != 1 || p[0] < 'A' || p[0] > 'D') return Usage(argv[0], 2);
            settings.port_letter = p[0];
        } else if (arg == "--speed") {
            settings.speed = std::strtoul(value("a speed").c_str(), nullptr, 10);
        } else if (arg == "--talking") {
            settings.output_on = true;
        } else if (arg == "--satellites") {
            settings.satellites = std::atoi(value("a count").c_str());
        } else if (arg == "--recording") {
            std::string path = value("a file");
            // Binary mode keeps the bytes as they are, which matters because epochs are cut at
            // fixed lengths.
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", path.c_str());
                return 1;
            }
            // The whole file is held in memory. An empty file leaves no pieces to send, and the
            // receiver then streams generated epochs.
            settings.recording.assign(std::istreambuf_iterator<char>(in), {});
        } else if (arg == "--loop") {
            settings.loop_recording = true;
        } else if (arg == "--no-port-reply") {
            settings.answers_port_query = false;
        } else if (arg == "--no-rid") {
            settings.answers_rid = false;
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return Usage(argv[0], 2);
        }
    }

    emulator::Receiver_Emulator receiver(settings);
    receiver.On_Line([](const emulator::Received_Line& line) {
        std::printf("%6lu %s %s\n", line.terminal_speed, line.understood ? "  " : "??",
                    line.text.c_str());
        // Without the flush, lines would sit in the buffer when the output goes to a pipe or file.
        std::fflush(stdout);
    });
    std::string why;
    if (!receiver.Start(why)) {
        std::fprintf(stderr, "cannot open a pseudo-terminal: %s\n", why.c_str());
        return 1;
    }
    // Must follow Start, since the device path is empty until the terminal is open.
    std::printf("%s %s on port %c at %lu baud: %s\n", emulator::Info(settings.model).name,
                settings.output_on ? "talking" : "quiet", settings.port_letter, settings.speed,
                receiver.Device_Path().c_str());
    std::fflush(stdout);
    // The handlers only set the flag. The loop below looks at it every 100 ms, so main itself gets
    // to stop the receiver and join its thread.
    std::signal(SIGINT, On_Signal);
    std::signal(SIGTERM, On_Signal);
    while (!stop_requested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    receiver.Stop();
    return 0;
}
