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
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
#if defined(_WIN32)
// The types of <windows.h>, declared alike so that both may be included.
using WPARAM = UINT_PTR;
#if defined(_WIN64)
using LPARAM = long long;
using LRESULT = long long;
#else
using LPARAM = long;
using LRESULT = long;
#endif
using DWORD = unsigned long;
using TIMERPROC = void(__stdcall*)(HWND, UINT, UINT_PTR, DWORD);
#else
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
// A timer callback; the window functions accept only null (timers post
// WM_TIMER to the window instead).
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, unsigned long);
#endif
// The message parameters carry pointers: a block and a decoder interface.
static_assert(sizeof(WPARAM) >= sizeof(void*) && sizeof(LPARAM) >= sizeof(void*));

// <windows.h> defines these as macros of the same values.
#if !defined(WM_TIMER)
constexpr UINT WM_TIMER = 0x0113;
#endif
#if !defined(WM_APP)
// First message number free for applications.
constexpr UINT WM_APP = 0x8000;
#endif
// A data block for the host: first parameter the block, second the posting
// decoder instance's OvRawDecoder interface.
constexpr UINT WM_DATA_BLOCK = WM_APP + 0x104;
static_assert(WM_DATA_BLOCK == 33028);

// Results of a modal dialog run.
#if !defined(IDOK)
constexpr INT_PTR IDOK = 1;
constexpr INT_PTR IDCANCEL = 2;
#endif
