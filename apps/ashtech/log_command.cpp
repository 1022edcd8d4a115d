// ashtech log: drives a real receiver through the module and prints its
// records until Ctrl-C or SIGTERM, then stops the receiver cleanly.
#include <cstdio>
#include <memory>

#include "commands.h"
#include "contracts/host/ashtech_controls.h"
#include "gps_calendar.h"
#include "message_counts.h"
#include "platform/clock.h"
#include "platform/ports/serial_port.h"
#include "platform/ports/tcp_port.h"
#include "platform/process.h"
#include "recording_setup.h"

// Runs one logging session: port, session, decoder, then a wait until a stop request or the end of
// the port. The port is owned here and lent to the decoder, so it has to outlive it.
int Run_Log(const Log_Options& options) {
    std::unique_ptr<Line_Port> port;
    if (!options.serial.empty())
        port = std::make_unique<Serial_Port>(options.serial);
    else
        port = std::make_unique<Tcp_Port>(options.tcp);
    // Tried before the session is opened, so that a wrong device or address ends the run early.
    if (!port->Open()) {
        std::fprintf(stderr, "ashtech: cannot open %s\n",
                     options.serial.empty() ? options.tcp.c_str() : options.serial.c_str());
        return EXIT_FAILED;
    }
    Module_Session session(options.session);
    std::string error;
    if (!session.Open(error)) {
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    OvRawDecoder* raw = session.New_Decoder();
    if (!raw) return EXIT_FAILED;
    platform::Catch_Stop_Signals();

    DecoderSettings settings;
    // One port serves both as the decoder's line to the receiver and as its data source.
    settings.port = port.get();
    settings.source = port.get();
    settings.caption = "ashtech log";
    settings.model_type = options.model_type;
    raw->Init(&settings);
    Decoder* decoder = raw->GetDecoder();
    Ashtech_Controls* ashtech = Ashtech_Controls_Of(raw);
    // Init gives no result here, so success is judged afterwards: controls present, receiver port
    // found, line still up.
    if (!ashtech || !ashtech->Receiver_Port_Found() || port->Line_Lost()) {
        std::fprintf(stderr, "ashtech: the receiver on %s could not be started\n",
                     port->Describe().c_str());
        raw->Stop();
        raw->Destroy();
        session.Close();
        return EXIT_FAILED;
    }
    // Without a given week the computer's clock supplies it.
    ashtech->Set_Week_Reference(
        options.week_reference.value_or(gps_calendar::Week_Of_Unix_Time(platform::Wall_Now())));
    // A recording that cannot start is reported, but logging goes on without it.
    if (!options.recording.directory.empty() &&
        !recording_setup::Start(*ashtech, options.recording, options.recording.site, error))
        std::fprintf(stderr, "ashtech: %s\n", error.c_str());
    raw->Connect(&session.Target());
    if (options.interval_s) raw->SetSampleInterval(*options.interval_s);
    if (options.elevation_deg) raw->SetElevationMask(*options.elevation_deg, 0);
    if (!options.session.quiet)
        std::fprintf(stderr, "logging %s (%s); Ctrl-C stops\n", port->Describe().c_str(),
                     decoder->GetName());

    while (!platform::Stop_Requested() && !port->Finished()) platform::Sleep_Ms(100);

    // The stop lines go out while the port is still the decoder's.
    decoder->Stop();
    // Flushed after the decoder has stopped, so that records it delivered up to then are included.
    session.Flush();
    // Bytes and message counts are read before decoder and port are shut down.
    session.Summary().Set_Bytes(port->Bytes_Read());
    Record_Message_Counts(*ashtech, session.Summary());
    raw->Stop();
    raw->Destroy();
    port->Stop();
    session.Close();
    if (!options.session.quiet) std::fputs(session.Summary().Text().c_str(), stderr);
    // A line lost during the run makes it a failure even though records were printed.
    return port->Line_Lost() ? EXIT_FAILED : EXIT_OK;
}
