/*
 * Escapes text for use inside a JSON string and appends it without the surrounding quotes, which
 * the caller writes.
 */
#include "json_line.h"

void Json_Line::Escape(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    for (char c : s) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and
        // give a wrong index into hex.
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20 || u >= 0x7F) {
                    // Receiver texts are bytes, not UTF-8: keep every byte readable.
                    out += "\\u00";
                    out += hex[u >> 4];
                    out += hex[u & 15];
                } else {
                    out += c;
                }
        }
    }
}
