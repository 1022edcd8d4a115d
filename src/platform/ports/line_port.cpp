/*
 * Joins a two-way byte line to the kernel: Stream_Source's reader loop pulls incoming bytes
 * through Read_Input, and Send writes to the line what a server hands over. Whichever of Open,
 * Send, Set_Speed or the reader comes first opens the line through Ensure_Open_Locked. state_ then
 * records whether it is open, failed, lost or closed. line_mutex_ covers opening, closing, writing
 * and speed changes, but not reading, so a waiting read does not hold up a write.
 */
#include "platform/ports/line_port.h"

#include <algorithm>

namespace {
const char* const SOURCE_FILE = "KERNEL\\PORTS";

const Catalogue_Entry port_texts[] = {
    {5500, "Cannot open port {1}: {2}"},
    {5501, "Line of port {1} lost: {2}"},
    {5502, "Port {1} cannot take {2} baud: {3}"},
    {5503, "Bad port text '{1}': {2}"},
};
// The count is taken from the array, so a new row is registered without further change.
const Catalogue_Section port_section(port_texts, sizeof port_texts / sizeof port_texts[0]);
}  // namespace

Line_Port::Line_Port(const char* name, std::unique_ptr<platform::Byte_Line> line)
    : Object(name), Stream_Source(name, Mode::Threaded, 4096), line_(std::move(line)) {}

Line_Port::~Line_Port() {
    // The reader must be gone before the line closes. Shutdown closes only what the reader loop
    // opened, so the Close below also covers a line opened by Send or Set_Speed.
    Shutdown();
    std::lock_guard<std::mutex> lock(line_mutex_);
    line_->Close();
}

bool Line_Port::IsInheritedFrom(const char* name) const {
    return Same_Name(name, "Line_Port") || Stream_Source::IsInheritedFrom(name) ||
           Byte_Client::IsInheritedFrom(name);
}

bool Line_Port::Ensure_Open_Locked() {
    // Call with line_mutex_ held. Only an unopened line is tried, so after a failure later calls
    // answer false without a second attempt or report.
    if (state_.load() == State::Unopened) {
        std::string why;
        if (line_->Open(why)) {
            state_ = State::Open;
        } else {
            state_ = State::Failed;
            Report_Input_Problem(5500, why);
        }
    }
    return state_.load() == State::Open;
}

bool Line_Port::Open() {
    std::lock_guard<std::mutex> lock(line_mutex_);
    return Ensure_Open_Locked();
}

bool Line_Port::Open_Input() {
    return Open();
}

void Line_Port::Close_Input() {
    std::lock_guard<std::mutex> lock(line_mutex_);
    line_->Close();
    // Lost and Failed are kept, so the reason for the end is not overwritten.
    if (state_.load() == State::Open) state_ = State::Closed;
}

void Line_Port::Report_Lost(const std::string& why) {
    // The reader and a writer can both notice the same loss; the exchange lets only the first
    // report it.
    if (!lost_reported_.exchange(true)) Report_Input_Problem(5501, why);
}

long Line_Port::Read_Input(unsigned char* buffer, size_t max) {
    State s = state_.load();
    // A loss found by Send was already reported there, so the reader sees a plain end.
    if (s == State::Lost) return INPUT_END;
    if (s != State::Open) return INPUT_ERROR;
    std::string why;
    long n = line_->Read(buffer, max, POLL_MS, why);
    if (n >= 0) return n;
    state_ = State::Lost;
    Report_Lost(why);
    return n == platform::Byte_Line::LINE_CLOSED ? INPUT_END : INPUT_ERROR;
}

bool Line_Port::Send(Byte_Server& channel, CL_Mesg code) {
    if (code == CL_BYTES_NEEDED) return channel.Request(channel.MinAvail());
    if (code != CL_DATA_READY) return Byte_Client::Send(channel, code);
    unsigned char chunk[1024];
    bool ok = true;
    long n;
    // The bytes the channel announces are taken once, also when the line
    // refuses them: a channel need not consume what it hands over.
    long left = channel.MinAvail();
    // An announced 2500 bytes need at least three rounds, for example 1024, 1024 and 452.
    while (left > 0 && (n = channel.GetNBytes(chunk, std::min<long>(left, sizeof chunk))) > 0) {
        left -= n;
        if (!ok) continue;
        // Locked for each chunk, not while calling the channel, so a speed change can come between
        // two chunks.
        std::lock_guard<std::mutex> lock(line_mutex_);
        std::string why;
        if (!Ensure_Open_Locked()) {
            ok = false;
        } else if (!line_->Write(chunk, static_cast<size_t>(n), why)) {
            ok = false;
            state_ = State::Lost;
            Report_Lost(why);
        } else {
            bytes_written_ += static_cast<unsigned long long>(n);
        }
    }
    return ok;
}

bool Line_Port::Set_Speed(unsigned long speed) {
    std::lock_guard<std::mutex> lock(line_mutex_);
    if (!Ensure_Open_Locked()) return false;
    // Speed 0 opens the line but leaves its speed alone.
    if (speed == 0) return true;
    std::string why;
    if (!line_->Set_Baud(speed, why)) {
        // A refused speed is only a warning: state_ is untouched and the line stays in use.
        Errors()
            .Set(SOURCE_FILE, __LINE__)
            .Print_Out(2, 9, CST(5502, line_->Describe(), speed, why));
        return false;
    }
    return true;
}

unsigned long Line_Port::Get_Speed() {
    return line_->Baud();
}
