// Texts of Win32 error codes, for reports.
#pragma once

#include <string>

namespace platform::win32 {

// The system's message for the error (GetLastError or WSAGetLastError value).
std::string Error_Text(unsigned long error);

}  // namespace platform::win32
