#include "platform/kernel/byte_server.h"

#include <algorithm>
#include <cstring>

bool Byte_Client::Send(Byte_Server&, CL_Mesg) {
    return true;
}

bool Byte_Client::IsInheritedFrom(const char* name) const {
    return Same_Name(name, "Byte_Client") || Client_Server::IsInheritedFrom(name);
}

Byte_Server::~Byte_Server() = default;

bool Byte_Server::Connect(Byte_Client* client) {
    if (!client) return false;
    client_.store(client, std::memory_order_release);
    return true;
}

bool Byte_Server::Disconnect() {
    Semaphore_Guard guard(*this);
    client_.store(nullptr, std::memory_order_release);
    return true;
}

Byte_Client* Byte_Server::Switch(Byte_Client* client) {
    Semaphore_Guard guard(*this);
    return client_.exchange(client, std::memory_order_acq_rel);
}

bool Byte_Server::Request(long n) {
    requested_ = n;
    return true;
}

bool Byte_Server::Work() {
    return Deliver(false);
}

bool Byte_Server::IsInheritedFrom(const char* name) const {
    return Same_Name(name, "Byte_Server") || Client_Server::IsInheritedFrom(name);
}

bool Byte_Server::UnGetByte(unsigned char c) {
    if (read_ == 0) return false;
    buffer_[--read_] = c;
    return true;
}

long Byte_Server::GetNBytes(unsigned char* out, long n) {
    if (!out || n <= 0) return 0;
    size_t count = std::min(static_cast<size_t>(n), write_ - read_);
    if (count == 0) return 0;  // the buffer may not even exist yet
    std::memcpy(out, buffer_.data() + read_, count);
    read_ += count;
    return static_cast<long>(count);
}

long Byte_Server::MinAvail(long) {
    return Available();
}

unsigned short Byte_Server::Sync_Bytes(const char* set) {
    const size_t n = set ? std::strlen(set) : 0;
    // The framers look for one or two bytes: compare directly, without a table.
    if (n <= 2) {
        if (n == 0) {
            read_ = write_;
            return NO_BYTE;
        }
        const auto a = static_cast<unsigned char>(set[0]);
        const auto b = static_cast<unsigned char>(set[n - 1]);
        while (read_ < write_) {
            const unsigned char c = buffer_[read_++];
            if (c == a || c == b) return c;
        }
        return NO_BYTE;
    }
    bool member[256] = {};
    for (const char* p = set; *p; ++p) member[static_cast<unsigned char>(*p)] = true;
    while (read_ < write_) {
        unsigned char c = buffer_[read_++];
        if (member[c]) return c;
    }
    return NO_BYTE;
}

bool Byte_Server::Sync_String(const char* s) {
    size_t len = s ? std::strlen(s) : 0;
    if (len == 0) return true;
    // Compare as bytes: a plain char above 0x7F is negative and never equals a buffer byte.
    const auto* pattern = reinterpret_cast<const unsigned char*>(s);
    const unsigned char* begin = buffer_.data() + read_;
    const unsigned char* end = buffer_.data() + write_;
    // Mostly the text follows at once (a header after its "$").
    if (static_cast<size_t>(end - begin) >= len && std::memcmp(begin, pattern, len) == 0) {
        read_ += len;
        return true;
    }
    const unsigned char* hit = std::search(begin, end, pattern, pattern + len);
    if (hit != end) {
        read_ = static_cast<size_t>(hit - buffer_.data()) + len;
        return true;
    }
    // Keep the longest tail that is a beginning of s.
    size_t avail = write_ - read_;
    size_t keep = std::min(avail, len - 1);
    for (; keep > 0; --keep)
        if (std::memcmp(end - keep, s, keep) == 0) break;
    read_ = write_ - keep;
    return false;
}

bool Byte_Server::Sync_String(const char* s, long window) {
    size_t len = s ? std::strlen(s) : 0;
    if (len == 0) return true;
    if (window < 0) return Sync_String(s);
    const auto* pattern = reinterpret_cast<const unsigned char*>(s);
    const unsigned char* begin = buffer_.data() + read_;
    const unsigned char* end = begin + std::min(write_ - read_, static_cast<size_t>(window));
    const unsigned char* hit = std::search(begin, end, pattern, pattern + len);
    if (hit == end) return false;
    read_ = static_cast<size_t>(hit - buffer_.data()) + len;
    return true;
}

void Byte_Server::Compact() {
    // Keep one consumed byte so that UnGetByte still works after compaction.
    if (read_ < 4096 || read_ < buffer_.size() / 2) return;
    size_t keep_from = read_ - 1;
    std::memmove(buffer_.data(), buffer_.data() + keep_from, write_ - keep_from);
    write_ -= keep_from;
    read_ = 1;
}

void Byte_Server::Make_Room(size_t n) {
    Compact();
    if (buffer_.size() < write_ + n) buffer_.resize(std::max(buffer_.size() * 2, write_ + n));
}

void Byte_Server::Append_Locked(const unsigned char* data, size_t n) {
    if (n == 0) return;
    Make_Room(n);
    std::memcpy(buffer_.data() + write_, data, n);
    write_ += n;
}

void Byte_Server::Put_Bytes(const unsigned char* data, size_t n) {
    Semaphore_Guard guard(*this);
    Append_Locked(data, n);
}

void Byte_Server::Clear_Bytes() {
    Semaphore_Guard guard(*this);
    read_ = write_ = 0;
}

bool Byte_Server::Notify(CL_Mesg code) {
    Semaphore_Guard guard(*this);
    Byte_Client* client = GetClient();
    return client ? client->Send(*this, code) : false;
}

bool Byte_Server::Deliver(bool at_end) {
    Semaphore_Guard guard(*this);
    int stalls = 0;
    while (IsEnabled()) {
        Byte_Client* client = GetClient();
        if (!client) {
            // Bytes wait for a client, but a source whose client went away
            // must not keep its whole input: beyond a bound they are dropped.
            if (Available() > MAX_UNCLAIMED_BYTES) read_ = write_ = 0;
            return false;
        }
        requested_ = 0;
        client->Send(*this, CL_BYTES_NEEDED);
        long need = std::max(requested_, 1L);
        long avail = Available();
        if (avail == 0 || (avail < need && !at_end)) break;
        size_t before = read_;
        client = GetClient();
        if (!client) return false;
        client->Send(*this, CL_DATA_READY);
        // A client that neither consumes nor changes its need a few times in a
        // row is waiting for bytes that will not come in this delivery.
        if (read_ == before) {
            if (++stalls > 8) break;
        } else {
            stalls = 0;
        }
    }
    Compact();
    return true;
}
