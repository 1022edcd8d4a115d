/*
 * Collects command bytes up to a fixed limit and passes them to the connected client when Work is
 * called. Each Put checks the room and appends under one guard, so a piece goes in whole or not at
 * all. Work holds the same guard throughout the hand-over and leaves the buffer empty.
 */
#include "platform/kernel/string_byte_server.h"

#include <cstdio>
#include <cstring>

String_Byte_Server::String_Byte_Server(const char* name, long size, Error_Handler* handler)
    : Object(name), size_(size > 0 ? size : 4096) {
    if (handler) Set_Error_Handler(handler);
}

String_Byte_Server::String_Byte_Server() = default;

bool String_Byte_Server::IsInheritedFrom(const char* name) const {
    return Same_Name(name, "String_Byte_Server") || Byte_Server::IsInheritedFrom(name);
}

bool String_Byte_Server::Put(char c) {
    Semaphore_Guard guard(*this);
    if (Available() >= size_) return false;
    unsigned char b = static_cast<unsigned char>(c);
    Append_Locked(&b, 1);
    return true;
}

bool String_Byte_Server::Put(const char* text) {
    if (!text) return false;
    return Put(text, std::strlen(text));
}

bool String_Byte_Server::Put(const char* bytes, size_t n) {
    if (!bytes && n > 0) return false;
    Semaphore_Guard guard(*this);
    // With a size of 10 and 7 bytes buffered, 3 more fit and 4 are refused.
    if (n > static_cast<size_t>(size_ - Available())) return false;
    Append_Locked(reinterpret_cast<const unsigned char*>(bytes), n);
    return true;
}

bool String_Byte_Server::VPutf(const char* format, va_list args) {
    if (!format) return false;
    char text[2048];
    int n = std::vsnprintf(text, sizeof text, format, args);
    // vsnprintf returns the full length without the terminator, so 2047 characters is the longest
    // text that passes; from 2048 on it would have been cut.
    if (n < 0 || n >= static_cast<int>(sizeof text)) return false;
    return Put(text);
}

bool String_Byte_Server::Putf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = VPutf(format, args);
    va_end(args);
    return ok;
}

bool String_Byte_Server::Work() {
    Semaphore_Guard guard(*this);
    Byte_Client* client = GetClient();
    if (!client) {
        Clear_Bytes();
        return false;
    }
    bool ok = true;
    int stalls = 0;
    while (Available() > 0) {
        long before = Available();
        client->Send(*this, CL_BYTES_NEEDED);
        if (!client->Send(*this, CL_DATA_READY)) {
            ok = false;
            break;
        }
        // Ends the loop on the third pass that takes nothing, so a client that accepts the call
        // but never reads cannot hold Work forever. The count covers the whole Work, not
        // consecutive passes.
        if (Available() == before && ++stalls > 2) {
            ok = false;
            break;
        }
    }
    // Bytes left after a refusal are dropped too, so they do not go out ahead of the next command.
    Clear_Bytes();
    return ok;
}
