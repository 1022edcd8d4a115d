/*
 * Turns a device text into a serial line and passes it to Line_Port, which carries the traffic.
 * Parsing comes first because the base class needs the device and speed when it is built. A bad
 * text is reported but still yields a line, whose own Open then fails.
 */
#include "platform/ports/serial_port.h"

#include <cctype>

namespace {
const char* const CLASS_NAME = "Serial_Port";
}

Serial_Port::Device_Text Serial_Port::Parse(const std::string& text) {
    Device_Text out;
    out.device = text;
    size_t colon = text.rfind(':');
    if (colon != std::string::npos && colon + 1 == text.size()) {
        out.device = text.substr(0, colon);  // "DEVICE:" takes the default speed
    } else if (colon != std::string::npos) {
        std::string digits = text.substr(colon + 1);
        // At most seven digits keep stoul in range. "/dev/ttyUSB0:115200" splits into device and
        // speed, while a tail such as ":1f" stays part of the device name and the speed stays
        // 9600.
        bool all_digits = digits.size() <= 7;
        for (char c : digits)
            all_digits = all_digits && std::isdigit(static_cast<unsigned char>(c));
        if (all_digits) {
            out.device = text.substr(0, colon);
            out.baud = std::stoul(digits);
        }
    }
    if (out.device.empty()) {
        out.why = "no device";
    } else if (!platform::Serial_Baud_Supported(out.baud)) {
        out.why = "unsupported speed " + std::to_string(out.baud);
    } else {
        out.ok = true;
    }
    return out;
}

Serial_Port::Serial_Port(const std::string& device_text)
    : Serial_Port(Parse(device_text), device_text) {}

Serial_Port::Serial_Port(const Device_Text& parsed, const std::string& text)
    : Object(CLASS_NAME),
      Line_Port(CLASS_NAME, platform::Make_Serial_Line(parsed.device, parsed.baud)) {
    if (!parsed.ok)
        Errors().Set("KERNEL\\PORTS", __LINE__).Print_Out(3, 9, CST(5503, text, parsed.why));
}

Serial_Port::Serial_Port(const std::string& device, unsigned long baud)
    : Object(CLASS_NAME), Line_Port(CLASS_NAME, platform::Make_Serial_Line(device, baud)) {}

Serial_Port::~Serial_Port() {
    // Runs before this body ends, because virtual calls no longer reach Serial_Port after that.
    Shutdown();
}

bool Serial_Port::IsInheritedFrom(const char* name) const {
    return Same_Name(name, CLASS_NAME) || Line_Port::IsInheritedFrom(name);
}
