// What a host can ask of the Ashtech decoder of a loaded module beyond the
// slots of OvRawDecoder: the week reference, raw B/E recording, the count of
// messages per tag, whether the receiver's port was found, and consumers of
// the raw epochs. Everything goes through virtual calls, so a host needs this
// header (and raw_epoch_sink.h for a sink of its own), never the decoder's
// classes or its code:
//
//   raw->InitDirect(source, nullptr, model_type, 0, false, CString(""));
//   if (Ashtech_Controls* controls = Ashtech_Controls_Of(raw)) {
//       controls->Set_Week_Reference(1459);
//       controls->Add_Raw_Sink(&my_sink);
//   }
//   raw->Connect(&target);
//   source->Work();  // InitDirect does not start the source: the host does
//
// Threads: every call may be made while the stream runs (the decoder locks
// what its reader thread shares with them).
#pragma once

#include "contracts/host/ov_raw_decoder.h"
#include "decode/framework/decoder.h"

class Raw_Epoch_Sink;  // decode/ashtech/raw_epoch_sink.h
class Record_Outlet;   // contracts/host/record_outlet.h
class Stored_Clocks;   // contracts/host/stored_clocks.h

// Name callback of raw recording: given GPS seconds, fills year and day of
// year and returns a malloc'ed prefix (normally a directory and separator),
// or null to skip the files of that period. Called on the reader's thread.
using Raw_File_Name_Callback = char* (*)(double gps_seconds, int& year, int& day_of_year);

// The receiver messages the decoder counts, by tag.
enum class Ashtech_Message : int {
    MPC,
    MCA,
    PBN,
    SNV,
    SAL,
    ION,
    SNG,
    SAG,
    RID,
    PRT,
    ACK,
    NAK,
    SAT
};
inline constexpr Ashtech_Message ASHTECH_MESSAGES[] = {
    Ashtech_Message::MPC, Ashtech_Message::MCA, Ashtech_Message::PBN, Ashtech_Message::SNV,
    Ashtech_Message::SAL, Ashtech_Message::ION, Ashtech_Message::SNG, Ashtech_Message::SAG,
    Ashtech_Message::RID, Ashtech_Message::PRT, Ashtech_Message::ACK, Ashtech_Message::NAK,
    Ashtech_Message::SAT};
// The tag as a summary shows it ("SAL/ALM" for either almanac tag).
inline const char* Ashtech_Message_Tag(Ashtech_Message m) {
    static const char* const tags[] = {"MPC", "MCA", "PBN", "SNV", "SAL/ALM", "ION", "SNG",
                                       "SAG", "RID", "PRT", "ACK", "NAK",     "SAT"};
    const int i = static_cast<int>(m);
    return i >= 0 && i < static_cast<int>(sizeof tags / sizeof tags[0]) ? tags[i] : "?";
}

class Ashtech_Controls {
  public:
    // The id under which the decoder hands this interface out
    // (Decoder::Host_Interface).
    static constexpr int HOST_INTERFACE_ID = 0x41534854;

    // --- Week reference ---
    // A GPS week that resolves the 10-bit weeks of old receivers (to the
    // nearest week with the same value modulo 1024) and dates observations
    // before the first ephemeris. Negative removes it (the default). Set it
    // before the source starts, so that the first epochs have it.
    virtual void Set_Week_Reference(int week) = 0;
    virtual int Week_Reference() const = 0;

    // --- Raw recording ---
    // Switches the maker's B (positions, raw observations) and E
    // (ephemerides) files on, in files of period seconds (whole hours, at
    // least one) named from callback's prefix, the four site characters (null:
    // those of the last position message), the period letter and the day.
    // A null callback closes the files and ends recording.
    virtual void Set_E_B_File(Raw_File_Name_Callback callback, unsigned long period,
                              char const* site) = 0;

    // --- State ---
    // Messages recognised so far with this tag.
    virtual unsigned long Message_Count(Ashtech_Message tag) const = 0;
    // True once Init found the receiver on its port (the start succeeded).
    virtual bool Receiver_Port_Found() const = 0;
    // The two type letters of the last identification reply, the first in
    // the low byte; 0 before any reply.
    virtual unsigned Identification_Code() const = 0;
    // The decoder's display name ("Ashtech Z-12", ...).
    virtual const char* Decoder_Name() const = 0;
    // Sends the receiver its stop lines; call it before the instance's Stop,
    // while the port is still the decoder's. False when they could not be sent.
    virtual bool Stop_Receiver() = 0;

    // --- Leap seconds ---
    // GPS-UTC for a stream that brings no UTC parameters (the maker's raw
    // files read back): GLONASS observations and ephemerides need it. Taken
    // only while the decoder knows none; an ION message later replaces it.
    // Set it before the source starts.
    virtual void Set_Leap_Seconds(int seconds) = 0;

    // --- Clocks of the maker's B files ---
    // The stored clock offsets and drifts of the B files the source rebuilds
    // into the stream (see stored_clocks.h); null removes them. Set it before
    // the source starts; it must stay alive while the stream runs.
    virtual void Set_Stored_Clocks(Stored_Clocks* clocks) = 0;

    // --- Raw-epoch sinks ---
    // Attaches a consumer of every closed epoch and of the navigation records
    // (see raw_epoch_sink.h); its calls come on the reader's thread. At most
    // eight at a time (a report says when one is refused). The sink must
    // stay alive until it is removed or the instance is destroyed.
    virtual void Add_Raw_Sink(Raw_Epoch_Sink* sink) = 0;
    virtual void Remove_Raw_Sink(Raw_Epoch_Sink* sink) = 0;

    // --- Receiver speed ---
    // Switches the receiver's own port to speed (baud) and leaves the PC's
    // line as it is: for a receiver behind a network bridge, whose serial
    // speed the decoder otherwise never changes. False for a speed the
    // receiver does not take or before its port is known.
    virtual bool Set_Receiver_Speed(unsigned long speed) = 0;
    // Whether the PC's line has a speed of its own (a serial line, not a
    // network bridge).
    virtual bool Line_Has_Own_Speed() = 0;
    // Switches the receiver's port and then the PC's line to speed (a serial
    // line). False when the receiver did not take it.
    virtual bool Set_Speed(unsigned long speed) = 0;

    // --- Record outlet ---
    // Hands the decoded records to outlet instead of posting blocks (see
    // record_outlet.h); null posts blocks again. Set it before Connect and
    // keep it alive until the instance is stopped.
    virtual void Set_Record_Outlet(Record_Outlet* outlet) = 0;
    virtual Record_Outlet* Outlet() const = 0;

  protected:
    ~Ashtech_Controls() = default;
};

// The controls of the decoder an instance drives; null before Init or
// InitDirect has built a decoder (no model chosen) or when it is no Ashtech
// decoder. Valid until the instance's Stop or Destroy. (The decoder's type
// information stays in the module, so the one call through Decoder is kept
// out of the sanitizer's vptr check.)
#if defined(__GNUC__) || defined(__clang__)
__attribute__((no_sanitize("vptr")))
#endif
inline Ashtech_Controls*
Ashtech_Controls_Of(OvRawDecoder* raw) {
    Decoder* decoder = raw ? raw->GetDecoder() : nullptr;
    return decoder ? static_cast<Ashtech_Controls*>(
                         decoder->Host_Interface(Ashtech_Controls::HOST_INTERFACE_ID))
                   : nullptr;
}
