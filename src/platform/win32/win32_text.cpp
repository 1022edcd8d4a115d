/*
 * Turns a Win32 error code into one line for a report: the system's text without its trailing full
 * stop and line break, then the number in parentheses.
 */
#include "platform/win32/win32_text.h"

#include <windows.h>

namespace platform::win32 {

std::string Error_Text(unsigned long error) {
    char text[256] = {};
    // Inserts are ignored because no arguments are passed for them. A failed lookup returns 0,
    // which leads to the fallback text.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.')) --n;
    std::string result(text, n);
    if (result.empty()) result = "system error";
    return result + " (" + std::to_string(error) + ")";
}

}  // namespace platform::win32
