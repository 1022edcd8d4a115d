/*
 * Runs the receiver on a thread of its own that reads bytes, cuts them into lines, passes these to
 * the logic and writes back what it returns. Each round also ticks the logic, which adds streamed
 * data after the replies. Other threads query or change the logic, the log and the switches under
 * one mutex, while the flags and byte counts are atomic. The terminal is read and written outside
 * the mutex, so a caller need not wait for the line.
 */
#include "receiver_emulator/receiver_emulator.h"

#include <chrono>

#include "platform/clock.h"

namespace emulator {
namespace {
// A line that reaches this length without a line feed is ended there, which bounds pending_.
constexpr size_t MAX_LINE = 512;
constexpr int POLL_MS = 1;
}  // namespace

Receiver_Emulator::Receiver_Emulator(const Emulator_Settings& settings) : logic_(settings) {}

// A std::thread destroyed while still joinable terminates the program, so it is joined here.
Receiver_Emulator::~Receiver_Emulator() {
    Stop();
}

// Does nothing when a terminal is already open. The path is stored before the thread starts and
// not changed by it, so Device_Path needs no lock. After a failed open terminal_ is empty and
// Start can be tried again.
bool Receiver_Emulator::Start(std::string& why) {
    if (terminal_) return true;
    terminal_ = platform::Pseudo_Terminal::Open(why);
    if (!terminal_) return false;
    device_path_ = terminal_->Device_Path();
    thread_ = std::thread([this] { Run(); });
    return true;
}

// The order matters: the thread must have ended before the terminal it uses is closed. Without a
// thread the join is skipped.
void Receiver_Emulator::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (terminal_) terminal_->Close();
}

std::string Receiver_Emulator::Device_Path() const {
    return device_path_;
}

void Receiver_Emulator::Run() {
    unsigned char buffer[4096];
    while (!stop_.load()) {
        // Drop_Line only asks; closing here means that no Read or Write of this loop is under way.
        if (drop_requested_.load() && !dropped_.load()) {
            terminal_->Close();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Set under the mutex although it is atomic: otherwise the change and its
                // notification could fall between the waiter's test and its sleep, and be missed.
                dropped_ = true;
            }
            dropped_changed_.notify_all();
        }
        // A dropped line stays dropped; the thread idles until Stop.
        if (dropped_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
            continue;
        }
        long n = terminal_->Read(buffer, sizeof buffer, POLL_MS);
        std::string out;
        if (n > 0) Take(buffer, static_cast<size_t>(n), out);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Ticks even when silent, so that the epochs move on while their bytes are discarded.
            out += logic_.Tick(platform::System_Clock().Monotonic(), terminal_->Line_Speed());
            if (silent_) out.clear();
        }
        Send(out);
        // Counted only now, so that In_Step means "handled and answered".
        if (n > 0) received_ += static_cast<unsigned long long>(n);
    }
}

void Receiver_Emulator::Take(const unsigned char* bytes, size_t n, std::string& out) {
    // Read once for the block, so all lines ended in it carry the same speed.
    const unsigned long speed = terminal_->Line_Speed();
    std::vector<Received_Line> lines;
    std::function<void(const Received_Line&)> listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < n; ++i) {
            const char c = static_cast<char>(bytes[i]);
            // Zero bytes are counted and kept out of the text, so one ahead of a command does not
            // spoil it.
            if (c == '\0') {
                ++zero_bytes_;
                continue;
            }
            // Carriage returns are left out, so "AB\r\n" and "AB\n" both give "AB". A partial line
            // waits in pending_ for the next block.
            if (c != '\n' && pending_.size() < MAX_LINE) {
                if (c != '\r') pending_ += c;
                continue;
            }
            Received_Line line{pending_, speed, false};
            pending_.clear();
            if (line.text.empty()) continue;
            // Fills in line.understood, so it must come before the line is copied to the log.
            out += logic_.Handle_Line(line.text, speed, line.understood);
            log_.push_back(line);
            lines.push_back(line);
        }
        // The listener is copied and called after the lock is released; it may then call Log or
        // Count, which would deadlock on the held mutex.
        listener = listener_;
    }
    if (listener)
        for (const auto& line : lines) listener(line);
}

void Receiver_Emulator::Send(const std::string& bytes) {
    if (bytes.empty()) return;
    if (terminal_->Write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()))
        sent_ += bytes.size();
}

// A command counts as received only after its answer is written, so equal counts mean that no
// reply is still to come for it. After a drop the counts may never meet, so the answer is true and
// a waiting caller can go on.
bool Receiver_Emulator::In_Step(unsigned long long pc_written, unsigned long long pc_read) const {
    if (dropped_.load()) return true;
    return received_.load() == pc_written && sent_.load() == pc_read;
}

std::vector<Received_Line> Receiver_Emulator::Log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

std::vector<std::string> Receiver_Emulator::Lines() const {
    std::vector<std::string> texts;
    for (const auto& line : Log()) texts.push_back(line.text);
    return texts;
}

int Receiver_Emulator::Count(const std::string& prefix) const {
    int n = 0;
    // Searching backwards from position 0 can match only at the start of the text; an empty prefix
    // counts every line.
    for (const auto& line : Log()) n += line.text.rfind(prefix, 0) == 0;
    return n;
}

// Also restarts the zero-byte count, but keeps a line that is only partly received.
void Receiver_Emulator::Clear_Log() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
    zero_bytes_ = 0;
}

int Receiver_Emulator::Zero_Bytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return zero_bytes_;
}

void Receiver_Emulator::On_Line(std::function<void(const Received_Line&)> listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::move(listener);
}

unsigned long Receiver_Emulator::Speed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return logic_.Speed();
}

bool Receiver_Emulator::Output_On() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return logic_.Output_On();
}

bool Receiver_Emulator::Ashtech_Mode() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return logic_.Ashtech_Mode();
}

char Receiver_Emulator::Rtcm_Port() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return logic_.Rtcm_Port();
}

int Receiver_Emulator::Interval_Ms() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return logic_.Interval_Ms();
}

unsigned long Receiver_Emulator::Port_Speed(char letter) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return logic_.Port_Speed(letter);
}

void Receiver_Emulator::Set_Silent(bool silent) {
    std::lock_guard<std::mutex> lock(mutex_);
    silent_ = silent;
}

void Receiver_Emulator::Set_Answers_Port_Query(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    logic_.Set_Answers_Port_Query(on);
}

void Receiver_Emulator::Set_Answers_Rid(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    logic_.Set_Answers_Rid(on);
}

// Without a running thread it closes the terminal itself. Otherwise it waits up to 5 seconds for
// Run, and the wait gives up the mutex that Run needs to set dropped_. Call it from outside the
// listener, which runs on the very thread being waited for.
void Receiver_Emulator::Drop_Line() {
    if (!thread_.joinable()) {
        if (terminal_) terminal_->Close();
        dropped_ = true;
        return;
    }
    drop_requested_ = true;
    std::unique_lock<std::mutex> lock(mutex_);
    dropped_changed_.wait_for(lock, std::chrono::seconds(5), [this] { return dropped_.load(); });
}

}  // namespace emulator
