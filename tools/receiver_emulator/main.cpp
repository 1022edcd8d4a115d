// receiver-emulator: a receiver on a pseudo-terminal, to try the decoder by
// hand. Prints the device path, then every line it receives, until Ctrl-C.
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "receiver_emulator/receiver_emulator.h"

namespace {

// A signal handler may safely write little more than a volatile sig_atomic_t, so it only sets this
// flag and the loop in main does the stopping.
volatile std::sig_atomic_t stop_requested = 0;

void On_Signal(int) {
    stop_requested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    emulator::Emulator_Settings settings;
    CLI::App app{
        "A receiver on a pseudo-terminal: prints the device path, then every line it "
        "receives, until Ctrl-C.\nExample: receiver-emulator --model gg24 --speed 19200"};
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("receiver-emulator: ") + e.what() + "\n";
    });
    std::string model = "z12", recording;
    app.add_option("--model", model,
                   "receiver to play: " + emulator::Model_Names() + " (uz12 is zfx; default z12)")
        ->type_name("MODEL")
        ->check([](const std::string& name) {
            // The parsed value is thrown away: the check only tells a known name (empty string,
            // accepted) from an unknown one (the error text). The model is set after parsing.
            emulator::Emulated_Model m;
            return emulator::Parse_Model(name, m)
                       ? std::string()
                       : "wants one of " + emulator::Model_Names() + ", not '" + name + "'";
        });
    // The membership check runs before this callback, so p is exactly one of the four letters and
    // p[0] exists.
    app.add_option_function<std::string>(
           "--port", [&settings](const std::string& p) { settings.port_letter = p[0]; },
           "its port letter A-D (default A)")
        ->type_name("LETTER")
        ->check(CLI::IsMember({"A", "B", "C", "D"}));
    app.add_option("--speed", settings.speed, "its line speed in baud (default 9600)")
        ->check(CLI::Range(300ul, 921600ul));
    app.add_flag("--talking", settings.output_on, "sends data from the start");
    app.add_option("--satellites", settings.satellites,
                   "satellites per generated epoch, 1 to 24 (default 6)")
        ->check(CLI::Range(1, 24));
    app.add_option("--recording", recording, "streams the epochs of a recorded file instead")
        ->type_name("FILE")
        ->check(CLI::ExistingFile);
    app.add_flag("--loop", settings.loop_recording, "starts the recording again at its end");
    app.add_flag_callback(
        "--no-port-reply", [&settings] { settings.answers_port_query = false; },
        "never answers the port query");
    app.add_flag_callback(
        "--no-rid", [&settings] { settings.answers_rid = false; },
        "never answers the identification query");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError. exit prints the text and returns 0 for
        // it; every real usage error becomes status 2, apart from the 1 used for failures at run
        // time.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // The result can be ignored: the option's check has already refused unknown names, and the
    // default "z12" is in the table.
    emulator::Parse_Model(model, settings.model);
    if (!recording.empty()) {
        std::ifstream in(recording, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "receiver-emulator: cannot read %s\n", recording.c_str());
            return 1;
        }
        // Stream buffer iterators copy the raw bytes; formatted extraction would skip those that
        // look like white space.
        settings.recording.assign(std::istreambuf_iterator<char>(in), {});
    }

    emulator::Receiver_Emulator receiver(settings);
    // Set before Start so that even the first line received is printed. It runs on the emulator's
    // thread, not on this one.
    receiver.On_Line([](const emulator::Received_Line& line) {
        std::printf("%6lu %s %s\n", line.terminal_speed, line.understood ? "  " : "??",
                    line.text.c_str());
        // Output to a pipe or file is buffered in blocks, so without the flush lines would show up
        // late.
        std::fflush(stdout);
    });
    std::string why;
    if (!receiver.Start(why)) {
        std::fprintf(stderr, "receiver-emulator: cannot open a pseudo-terminal: %s\n", why.c_str());
        return 1;
    }
    std::printf("%s %s on port %c at %lu baud: %s\n", emulator::Info(settings.model).name,
                settings.output_on ? "talking" : "quiet", settings.port_letter, settings.speed,
                receiver.Device_Path().c_str());
    // Whoever reads this output through a pipe needs the device path at once to open the port.
    std::fflush(stdout);
    // From here on both signals end the loop below instead of the process, so that Stop is
    // reached, at most about 100 ms later.
    std::signal(SIGINT, On_Signal);
    std::signal(SIGTERM, On_Signal);
    while (!stop_requested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    receiver.Stop();
    return 0;
}
