// Window message types shared by the host and the decoder module.
//
// A window handle is opaque: it is only compared, stored and passed back to
// the window functions, never dereferenced. Handles are never reused, so a
// stale handle stays invalid for the life of the process.
#pragma once

#include <cstdint>

struct HWND__;
using HWND = HWND__*;

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;

// A timer callback; the window functions accept only null (timers post
// WM_TIMER to the window instead).
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, unsigned long);

constexpr UINT WM_TIMER = 0x0113;
// First message number free for applications.
constexpr UINT WM_APP = 0x8000;
// A data block for the host: first parameter the block, second the posting
// decoder instance's OvRawDecoder interface.
constexpr UINT WM_DATA_BLOCK = WM_APP + 0x104;
static_assert(WM_DATA_BLOCK == 33028);

// Results of a modal dialog run.
constexpr INT_PTR IDOK = 1;
constexpr INT_PTR IDCANCEL = 2;
