// A small value string of the host's window framework.
#pragma once

#include <compare>
#include <cstdarg>
#include <string>

#if defined(__GNUC__)
#define CSTRING_PRINTF_FORMAT __attribute__((format(printf, 2, 3)))
#else
#define CSTRING_PRINTF_FORMAT
#endif

class CString {
  public:
    CString() = default;
    // A null pointer gives the empty string.
    CString(const char* text);  // NOLINT: implicit, as the framework's string
    CString(const char* text, int length);
    CString(std::string text) : text_(std::move(text)) {}  // NOLINT

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    const char* GetString() const { return text_.c_str(); }
    operator const char*() const { return text_.c_str(); }  // NOLINT
    const std::string& Str() const { return text_; }
    // The character at index, or '\0' outside the string.
    char GetAt(int index) const;
    // strcmp-style: negative, 0 or positive.
    int Compare(const char* other) const;

    CString& operator+=(const CString& other);
    CString& operator+=(const char* other);
    CString& operator+=(char c);

    // Replaces the text with the printf-style formatted arguments; the result
    // has whatever length it needs.
    void Format(const char* format, ...) CSTRING_PRINTF_FORMAT;
    void FormatV(const char* format, std::va_list args);

    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
        return a.text_ <=> b.text_;
    }

  private:
    std::string text_;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
