/*
 * Splits an address text into host and port and builds the TCP line that Line_Port then drives.
 * Parsing happens before the base class is built, and a bad text is reported once the base exists.
 */
#include "platform/ports/tcp_port.h"

#include <cctype>

namespace {
const char* const CLASS_NAME = "Tcp_Port";
}

Tcp_Port::Address Tcp_Port::Parse(const std::string& text) {
    Address out;
    size_t colon = text.rfind(':');
    // The last colon splits the text, so an IPv6 host keeps its own. "host:" and ":2101" are both
    // refused.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) {
        out.why = "expected HOST:PORT";
        return out;
    }
    std::string digits = text.substr(colon + 1);
    unsigned long port = 0;
    for (char c : digits) {
        // Checking the range before each digit stops long input before it can overflow: "999999"
        // ends at its sixth digit, when port is 99999.
        if (!std::isdigit(static_cast<unsigned char>(c)) || port > 65535) {
            out.why = "bad port number";
            return out;
        }
        port = port * 10 + static_cast<unsigned long>(c - '0');
    }
    // The loop does not check the value after the last digit, so "70000" is caught here.
    if (port == 0 || port > 65535) {
        out.why = "bad port number";
        return out;
    }
    out.host = text.substr(0, colon);
    // "[::1]:2101" names an IPv6 address.
    if (out.host.size() > 2 && out.host.front() == '[' && out.host.back() == ']')
        out.host = out.host.substr(1, out.host.size() - 2);
    out.port = static_cast<unsigned short>(port);
    out.ok = true;
    return out;
}

Tcp_Port::Tcp_Port(const std::string& address, int connect_timeout_ms)
    : Tcp_Port(Parse(address), address, connect_timeout_ms) {}

// After a failed parse the host is empty, so the whole text takes its place and Describe still
// shows what was given.
Tcp_Port::Tcp_Port(const Address& parsed, const std::string& text, int connect_timeout_ms)
    : Object(CLASS_NAME),
      Line_Port(CLASS_NAME, platform::Make_Tcp_Line(parsed.ok ? parsed.host : text, parsed.port,
                                                    connect_timeout_ms)) {
    if (!parsed.ok)
        Errors().Set("KERNEL\\PORTS", __LINE__).Print_Out(3, 9, CST(5503, text, parsed.why));
}

Tcp_Port::~Tcp_Port() {
    Shutdown();
}

bool Tcp_Port::IsInheritedFrom(const char* name) const {
    return Same_Name(name, CLASS_NAME) || Line_Port::IsInheritedFrom(name);
}
