/*
 * Acts as the receiving end of a byte server and remembers all that passes. A server's codes
 * arrive in Send, which requests bytes on one code and reads them on another, storing each
 * delivery with the speed in force. The switches for failing and for refused speeds alter the
 * answers but not the logging. One mutex guards all state, and the getters return copies, so a
 * test can look while servers are still writing.
 */
#include "support/recording_port.h"

namespace test_support {

Recording_Port::Recording_Port(unsigned long speed) : Object("Recording_Port"), speed_(speed) {}

bool Recording_Port::Send(Byte_Server& source, CL_Mesg code) {
    // The lock is held through the calls back into the source. It is not recursive, so Request and
    // GetNBytes must not lead back into this port on the same thread.
    std::lock_guard<std::mutex> lock(mutex_);
    codes_.push_back(code);
    if (code == CL_BYTES_NEEDED) return source.Request(source.Available());
    if (code != CL_DATA_READY) return true;
    // Tested after the code is logged and before anything is read: a refused delivery shows in
    // Codes() but adds nothing to the text or writes.
    if (failing_) return false;
    std::string chunk(static_cast<size_t>(source.Available()), '\0');
    long n = source.GetNBytes(reinterpret_cast<unsigned char*>(chunk.data()),
                              static_cast<long>(chunk.size()));
    // GetNBytes may deliver fewer bytes than were available; the cut removes the unused zero
    // padding.
    chunk.resize(static_cast<size_t>(n));
    text_ += chunk;
    // The chunk is moved from here, so it must be appended to text_ first.
    writes_.push_back({speed_, std::move(chunk)});
    return true;
}

bool Recording_Port::Set_Speed(unsigned long speed) {
    std::lock_guard<std::mutex> lock(mutex_);
    speed_calls_.push_back(speed);
    if (speed_ok_) speed_ = speed;
    return speed_ok_;
}

unsigned long Recording_Port::Get_Speed() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++get_speed_calls_;
    return speed_;
}

std::string Recording_Port::Text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

std::vector<Recording_Port::Write> Recording_Port::Writes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
}

std::vector<CL_Mesg> Recording_Port::Codes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return codes_;
}

std::vector<unsigned long> Recording_Port::Speed_Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return speed_calls_;
}

int Recording_Port::Get_Speed_Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return get_speed_calls_;
}

// The failing and speed-result switches survive as well, so a test can clear the logs in the
// middle of a refusal scenario.
void Recording_Port::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    text_.clear();
    writes_.clear();
    codes_.clear();
    speed_calls_.clear();
    get_speed_calls_ = 0;
}

void Recording_Port::Set_Failing(bool failing) {
    std::lock_guard<std::mutex> lock(mutex_);
    failing_ = failing;
}

void Recording_Port::Set_Speed_Result(bool ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    speed_ok_ = ok;
}

void Recording_Port::Force_Speed(unsigned long speed) {
    std::lock_guard<std::mutex> lock(mutex_);
    speed_ = speed;
}

}  // namespace test_support
