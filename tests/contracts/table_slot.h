// Calls an operation of an interface by its slot number, through the object's
// table pointer, as a host compiled elsewhere does. Interface operations use
// the compiler's member-function convention: __thiscall on 32-bit Windows
// (the object in ECX, the callee pops the arguments), the C convention with
// the object as first argument elsewhere.
#pragma once

#include <cstring>

#if defined(_WIN32) && defined(__i386__)
#define TABLE_SLOT_CALL __attribute__((thiscall))
#else
#define TABLE_SLOT_CALL
#endif

template <class Result, class... Args>
Result Call_Slot(const void* object, int slot, Args... args) {
    using Operation = Result(TABLE_SLOT_CALL*)(const void*, Args...);
    void* const* table = nullptr;
    std::memcpy(&table, object, sizeof table);
    Operation operation = nullptr;
    std::memcpy(&operation, &table[slot], sizeof operation);
    return operation(object, args...);
}
