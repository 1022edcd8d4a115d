/*
 * Copies outgoing bytes into a private block, publishes their count and prompts the client, which
 * reads them back through GetNBytes. SendBlock keeps its lock until the client's Send has
 * returned.
 */
#include "shell/byte_server_send.h"

#include <algorithm>
#include <cstring>

ByteServerSend::ByteServerSend(Byte_Client* client, long capacity)
    : Object(CLASS_NAME), capacity_(std::max(capacity, 0L)) {
    if (client) Connect(client);
}

ByteServerSend::~ByteServerSend() = default;

void ByteServerSend::SendBlock(const unsigned char* data, long length) {
    lock_.Lock(INFINITE);
    // With a capacity of 255, a length of 300 keeps 255 bytes and a negative length keeps none.
    long n = std::clamp(length, 0L, capacity_);
    if (!data) n = 0;
    // The new array starts zeroed, so at least two zero bytes follow even a full block.
    buffer_ = std::make_unique<unsigned char[]>(static_cast<size_t>(capacity_) + 2);
    if (n > 0) std::memcpy(buffer_.get(), data, static_cast<size_t>(n));
    count_.store(n);
    if (Byte_Client* client = GetClient()) client->Send(*this, CL_BYTES_NEEDED);
    lock_.Unlock();
}

bool ByteServerSend::Request(long) {
    if (Byte_Client* client = GetClient()) client->Send(*this, CL_DATA_READY);
    return true;
}

long ByteServerSend::MinAvail(long) {
    return count_.load();
}

long ByteServerSend::GetNBytes(unsigned char* out, long n) {
    long count = std::min(n, count_.load());
    if (!out || count <= 0 || !buffer_) return 0;
    std::memcpy(out, buffer_.get(), static_cast<size_t>(count));
    return count;
}
