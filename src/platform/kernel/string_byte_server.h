// The command channel: bytes are buffered with Put and handed to the
// connected client (the receiver's port) with Work. Safe to use from several
// threads; each Put and each Work is atomic.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/kernel/byte_server.h"

class String_Byte_Server : public Byte_Server {
  public:
    // size: largest number of bytes buffered between two Works.
    String_Byte_Server(const char* name, long size, Error_Handler* handler);
    String_Byte_Server();

    bool Put(char c);
    bool Put(const char* text);
    // n bytes (zero bytes included) as one piece: no other thread's bytes
    // come between them. False, and nothing buffered, when they do not fit.
    bool Put(const char* bytes, size_t n);
    // printf-style; a text longer than the formatting buffer (2048) is refused.
    bool Putf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool VPutf(const char* format, va_list args);
    // Hands the buffered bytes to the client. False without a client (the
    // bytes are dropped) or when the client refuses them.
    bool Work() override;
    long Capacity() const { return size_; }
    bool IsInheritedFrom(const char* name) const override;

  private:
    long size_ = 4096;
};
