// Byte sources and their clients.
//
// A Byte_Server holds the bytes that have arrived and drives its client with
// two codes: CL_BYTES_NEEDED (70) asks the client for its need, which the
// client states with Request(n); once n bytes are readable the server calls
// the client with CL_DATA_READY (80) and the client reads them with get,
// GetByte, GetNBytes and the synchronisation helpers. get and GetByte are
// inline and lock-free: they run only inside a delivery, which holds the
// server's delivery lock.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

#include "platform/kernel/cl_mesg.h"
#include "platform/kernel/object.h"

class Byte_Server;

class Byte_Client : public virtual Client_Server {
  public:
    Byte_Client() = default;
    // Called by the server; the base answers true and does nothing.
    virtual bool Send(Byte_Server& source, CL_Mesg code);
    bool IsInheritedFrom(const char* name) const override;
};

class Byte_Server : public Server, public virtual Client_Server, public virtual Semaphore {
  public:
    static constexpr unsigned short NO_BYTE = 0xFFFF;
    // Bytes kept for a client that is not there yet; more are dropped.
    static constexpr long MAX_UNCLAIMED_BYTES = 1L << 20;

    Byte_Server() = default;
    ~Byte_Server() override;

    // Client wiring.
    virtual bool Connect(Byte_Client* client);
    virtual bool Disconnect();
    // Makes the given client this server's client; answers the previous one.
    virtual Byte_Client* Switch(Byte_Client* client);
    Byte_Client* GetClient() const { return client_.load(std::memory_order_acquire); }
    bool IsConnected() const { return GetClient() != nullptr; }

    bool Request(long n) override;
    // Delivers the bytes that have arrived to the client (sources override it
    // to start or feed their input).
    virtual bool Work();
    // Pausing: while disabled, no bytes are delivered.
    virtual void Enable() { enabled_.store(true); }
    virtual void Disable() { enabled_.store(false); }
    bool IsEnabled() const { return enabled_.load(); }

    bool IsInheritedFrom(const char* name) const override;

    // Reading, for the client inside a delivery.
    unsigned short get(unsigned char& c) {
        if (read_ < write_) {
            c = buffer_[read_++];
            return c;
        }
        return NO_BYTE;
    }
    unsigned short GetByte() { return read_ < write_ ? buffer_[read_++] : NO_BYTE; }
    virtual bool UnGetByte(unsigned char c);
    // Copies up to n bytes; answers the count copied.
    virtual long GetNBytes(unsigned char* out, long n);
    // Number of readable bytes (the argument is not used).
    virtual long MinAvail(long n = 0);
    long Available() const { return static_cast<long>(write_ - read_); }
    // Skips to the next byte that is one of set, consumes it and answers it;
    // NO_BYTE when the bytes ran out (all of them consumed).
    unsigned short Sync_Bytes(const char* set);
    // Skips past the next occurrence of s. When the bytes run out, the longest
    // tail that could begin s is kept for the next delivery and false is given.
    bool Sync_String(const char* s);
    // Looks for s within the next window bytes only; not found: nothing is
    // consumed and false is given.
    bool Sync_String(const char* s, long window);
    // Readable bytes without consuming them.
    const unsigned char* Peek() const { return buffer_.data() + read_; }
    // Consumes up to n readable bytes (a reader that took them through Peek).
    void Skip(long n) {
        if (n > 0)
            read_ +=
                static_cast<size_t>(n) < write_ - read_ ? static_cast<size_t>(n) : write_ - read_;
    }

    // Producer side: adds bytes that have arrived (takes the delivery lock).
    void Put_Bytes(const unsigned char* data, size_t n);
    // Runs the request/deliver cycle on the buffered bytes. With at_end the
    // last bytes are delivered even when fewer than requested are there, so
    // that the final message of an input is read or reported.
    bool Deliver(bool at_end = false);
    // Passes a plain code to the client (under the delivery lock).
    bool Notify(CL_Mesg code);
    // Drops all buffered bytes.
    void Clear_Bytes();

  protected:
    void Append_Locked(const unsigned char* data, size_t n);
    // Lets read(to, max) write up to max bytes straight behind the buffered
    // ones (under the delivery lock); keeps the count it answers when
    // positive and answers it.
    template <typename Read>
    long Append_From(size_t max, Read&& read) {
        Semaphore_Guard guard(*this);
        Make_Room(max);
        const long n = read(buffer_.data() + write_, max);
        if (n > 0) write_ += std::min(static_cast<size_t>(n), max);
        return n;
    }
    long Requested() const { return requested_; }

  private:
    void Compact();
    // Compacts and grows the buffer so that n more bytes fit.
    void Make_Room(size_t n);

    std::atomic<Byte_Client*> client_{nullptr};
    std::atomic<bool> enabled_{true};
    std::vector<unsigned char> buffer_;
    size_t read_ = 0;
    size_t write_ = 0;
    long requested_ = 0;
};
