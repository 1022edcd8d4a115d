// A byte server that holds one block at a time for a single client: each
// SendBlock replaces the block and notifies the client at once, on the
// caller's thread. Reading does not consume the block; single-byte reads
// always find no byte.
#pragma once

#include <atomic>
#include <memory>

#include "platform/host/sync_objects.h"
#include "platform/kernel/byte_server.h"

class ByteServerSend : public Byte_Server {
  public:
    static constexpr const char* CLASS_NAME = "ByteServerSend";

    ByteServerSend(Byte_Client* client, long capacity);
    ~ByteServerSend() override;

    // Keeps the first bytes of data (up to the capacity) as the block and
    // asks the client for its need (70); a client that requests is then
    // called with 80 and reads the block. Concurrent calls run one after
    // another.
    void SendBlock(const unsigned char* data, long length);

    // Calls the client with 80 (bytes ready) when there is one; true.
    bool Request(long unused) override;
    // Bytes of the current block (the argument is not used).
    long MinAvail(long unused = 0) override;
    // Copies the first min(n, count) bytes of the block; the block stays.
    long GetNBytes(unsigned char* out, long n) override;
    // Never a byte.
    unsigned short GetByte() { return NO_BYTE; }
    bool UnGetByte(unsigned char) override { return false; }

    long Capacity() const { return capacity_; }

  private:
    const long capacity_;
    std::unique_ptr<unsigned char[]> buffer_;
    std::atomic<long> count_{0};
    CSemaphore lock_{1, 1};
};
