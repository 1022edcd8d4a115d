#include "platform/kernel/stream_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/clock.h"

namespace {
const char* const SOURCE_FILE = "KERNEL\\SOURCE";
}

// The name is unused here because Object is a virtual base, which the most derived class
// constructs. A chunk size of 0 becomes 1, since an empty buffer would make every read look like a
// quiet input.
Stream_Source::Stream_Source(const char*, Mode mode, size_t chunk_size)
    : mode_(mode), chunk_(chunk_size ? chunk_size : 1) {}

Stream_Source::~Stream_Source() {
    Shutdown();
}

void Stream_Source::Shutdown() {
    Stop();
    // The exchange lets the base destructor call Shutdown again after a derived one: the second
    // call finds the flag false and skips Close_Input.
    if (opened_.exchange(false)) Close_Input();
}

bool Stream_Source::IsInheritedFrom(const char* name) const {
    return Same_Name(name, "Stream_Source") || Byte_Server::IsInheritedFrom(name);
}

bool Stream_Source::Work() {
    if (mode_ == Mode::Synchronous) {
        // True comes back even when the input failed; Input_Failed tells the difference.
        Run(false);
        return true;
    }
    // The exchange lets just one call create the thread, even when two callers arrive together.
    if (!started_.exchange(true)) {
        thread_ = std::thread([this] { Run(true); });
        return true;
    }
    return Deliver(input_ended_.load());
}

void Stream_Source::Enable() {
    {
        // The reader tests IsEnabled under this mutex before it sleeps. Without the lock, the
        // change could fall between its test and its sleep, and the notification would be missed.
        std::lock_guard<std::mutex> lock(state_mutex_);
        Byte_Server::Enable();
    }
    state_changed_.notify_all();
}

void Stream_Source::Disable() {
    std::lock_guard<std::mutex> lock(state_mutex_);
    Byte_Server::Disable();
}

void Stream_Source::Stop() {
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        // Nothing sets stop_ back to false, so a stopped source cannot be run again.
        stop_.store(true);
    }
    state_changed_.notify_all();
    Interrupt_Input();
    // A client may call Stop from inside a delivery, on the reader thread itself. A thread cannot
    // join itself, so the loop then ends by seeing stop_.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool Stream_Source::Wait_Finished(double seconds) {
    std::unique_lock<std::mutex> lock(state_mutex_);
    return state_changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] {
        // Stop also ends the wait, but the answer is then false unless the input had really ended.
        return finished_.load() || stop_.load();
    }) && finished_.load();
}

bool Stream_Source::Wait_Paused_Or_Finished(double seconds) {
    std::unique_lock<std::mutex> lock(state_mutex_);
    return state_changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] {
        // waiting_ stays true for a moment after Enable, until the reader wakes, so IsEnabled is
        // tested too to avoid reporting a pause that is over.
        return finished_.load() || stop_.load() || (waiting_.load() && !IsEnabled());
    });
}

void Stream_Source::Report_Input_Problem(int number, const std::string& detail) {
    Errors().Set(SOURCE_FILE, __LINE__).Print_Out(3, 9, CST(number, Describe_Input(), detail));
}

void Stream_Source::Mark_Finished() {
    {
        std::lock_guard<std::mutex> lock(state_mutex_);
        finished_.store(true);
    }
    state_changed_.notify_all();
}

void Stream_Source::Tick(bool idle) {
    double now = platform::System_Clock().Monotonic();
    // The first call only starts the clock, so the first tick comes a second later.
    if (last_tick_ < 0) last_tick_ = now;
    if (now - last_tick_ >= 1.0) {
        last_tick_ = now;
        Notify(CL_TICK);
    }
    if (idle) {
        // A quiet spell is announced at once, then about once a second: idle passes at 10.0, 10.5
        // and 11.0 notify at 10.0 and 11.0. A pass with data resets the time to -1.
        if (last_idle_ < 0 || now - last_idle_ >= 1.0) {
            last_idle_ = now;
            Notify(CL_IDLE);
        }
    } else {
        last_idle_ = -1.0;
    }
}

void Stream_Source::Run(bool threaded) {
    if (finished_.load()) return;
    if (!opened_.exchange(true)) {
        if (!Open_Input()) {
            failed_.store(true);
            opened_.store(false);
            Notify(CL_END);
            Mark_Finished();
            return;
        }
        Notify(CL_START);
    }
    while (!stop_.load()) {
        if (!IsEnabled()) {
            if (!threaded) return;
            std::unique_lock<std::mutex> lock(state_mutex_);
            waiting_.store(true);
            state_changed_.notify_all();
            state_changed_.wait(lock, [this] { return IsEnabled() || stop_.load(); });
            waiting_.store(false);
            continue;
        }
        bool idle = false;
        if (!input_ended_.load()) {
            // Without a reader thread nothing else touches the buffer while
            // the input is read: it is read straight into it.
            long n = threaded ? Read_Input(chunk_.data(), chunk_.size())
                              : Append_From(chunk_.size(), [this](unsigned char* to, size_t max) {
                                    return Read_Input(to, max);
                                });
            if (n > 0) {
                bytes_read_ += static_cast<unsigned long long>(n);
                if (threaded) Put_Bytes(chunk_.data(), static_cast<size_t>(n));
            } else if (n == 0) {
                idle = true;
            } else {
                if (n == INPUT_ERROR) failed_.store(true);
                input_ended_.store(true);
            }
        }
        Deliver(input_ended_.load());
        if (!IsEnabled()) continue;  // paused inside the delivery
        Tick(idle);
        if (input_ended_.load()) {
            Notify(CL_END);
            Mark_Finished();
            return;
        }
        if (idle && threaded) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

Memory_Source::Memory_Source(std::vector<unsigned char> data, Mode mode, size_t chunk_size)
    : Object("Memory_Source"),
      Stream_Source("Memory_Source", mode, chunk_size),
      data_(std::move(data)),
      chunk_(chunk_size ? chunk_size : 1) {}

Memory_Source::~Memory_Source() {
    Shutdown();
}

void Memory_Source::Append(const std::vector<unsigned char>& more) {
    std::lock_guard<std::mutex> lock(data_mutex_);
    // Growing the vector can move its storage, so Read_Input copies under the same lock. position_
    // is an index and stays valid.
    data_.insert(data_.end(), more.begin(), more.end());
}

long Memory_Source::Read_Input(unsigned char* buffer, size_t max) {
    std::lock_guard<std::mutex> lock(data_mutex_);
    if (position_ >= data_.size()) return INPUT_END;
    // Ten bytes with a chunk size of 4 come out as 4, 4 and 2, then INPUT_END.
    size_t n = std::min({max, chunk_, data_.size() - position_});
    std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return static_cast<long>(n);
}

File_Source::File_Source(std::string path, Mode mode, size_t chunk_size)
    : File_Source("File_Source", std::vector<std::string>{std::move(path)}, mode, chunk_size) {}

File_Source::File_Source(std::vector<std::string> paths, Mode mode, size_t chunk_size)
    : File_Source("File_Source", std::move(paths), mode, chunk_size) {}

File_Source::File_Source(const char* name, std::vector<std::string> paths, Mode mode,
                         size_t chunk_size)
    : Object(name), Stream_Source(name, mode, chunk_size), paths_(std::move(paths)) {}

File_Source::~File_Source() {
    Shutdown();
}

bool File_Source::IsInheritedFrom(const char* name) const {
    return Same_Name(name, "File_Source") || Stream_Source::IsInheritedFrom(name);
}

unsigned long long File_Source::Total_Size() const {
    unsigned long long total = 0;
    for (const auto& p : paths_) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) total += static_cast<unsigned long long>(st.st_size);
    }
    return total;
}

std::string File_Source::Describe_Input() const {
    if (!current_.empty()) return current_;
    return paths_.empty() ? std::string("(no file)") : paths_.front();
}

bool File_Source::Open_Next() {
    while (next_ < paths_.size()) {
        // next_ moves on before the open, so a file that fails is reported and skipped, not
        // retried. current_ is set first so that the report names the right file.
        current_ = paths_[next_++];
        if (file_.Open(current_)) return true;
        Report_Input_Problem(5001, file_.Error());
    }
    return false;
}

bool File_Source::Open_Input() {
    return Open_Next();
}

void File_Source::Close_Input() {
    file_.Close();
}

long File_Source::Read_Input(unsigned char* buffer, size_t max) {
    while (file_.Is_Open()) {
        const long n = file_.Read(buffer, max);
        if (n >= 0) return n;  // bytes, or nothing yet from a pipe
        const bool error = n == platform::Input_File::FAILED;
        if (error) Report_Input_Problem(5002, file_.Error());
        Close_Input();
        // Moving to the next file inside the loop makes the list one stream. A read error reaches
        // the caller only when no later file opens.
        if (!Open_Next()) return error ? INPUT_ERROR : INPUT_END;
    }
    return INPUT_END;
}
