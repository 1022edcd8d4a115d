/*
 * Implements the string on top of std::string, turning null pointers into empty text before they
 * reach library calls that don't accept them. Format only gathers its variable arguments; FormatV
 * measures the result first and then writes it.
 */
#include "platform/host/cstring.h"

#include <cstdio>
#include <cstring>
#include <vector>

CString::CString(const char* text) : text_(text ? text : "") {}

CString::CString(const char* text, int length) {
    // Stops at a terminator or at length, whichever comes first: ("abc", 2) gives "ab" and ("abc",
    // 9) gives "abc".
    if (text && length > 0) text_.assign(text, strnlen(text, static_cast<std::size_t>(length)));
}

char CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) return '\0';
    return text_[static_cast<std::size_t>(index)];
}

int CString::Compare(const char* other) const {
    return std::strcmp(text_.c_str(), other ? other : "");
}

CString& CString::operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
}

CString& CString::operator+=(const char* other) {
    if (other) text_ += other;
    return *this;
}

CString& CString::operator+=(char c) {
    text_ += c;
    return *this;
}

void CString::Format(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, std::va_list args) {
    if (!format) {
        text_.clear();
        return;
    }
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // writing pass.
    std::va_list measure;
    va_copy(measure, args);
    int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed < 0) {
        text_.clear();
        return;
    }
    // The measured count leaves out the terminator, hence the extra byte. Writing to a separate
    // buffer also lets an argument point into this string's own text.
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    text_.assign(buffer.data(), static_cast<std::size_t>(needed));
}

CString operator+(const CString& a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, const char* b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(const char* a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}
