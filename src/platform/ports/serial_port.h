// The receiver's serial port: byte source and command port at once.
//
//   Serial_Port port("/dev/ttyUSB0:115200");
//   port.Connect(&decoder);     // the decoder reads the line
//   decoder.Connect(&port);     // and writes its commands to it
//   port.Work();                // starts the reader thread
#pragma once

#include <string>

#include "platform/ports/line_port.h"

class Serial_Port : public Line_Port {
  public:
    static constexpr unsigned long DEFAULT_BAUD = 9600;

    // "DEVICE[:BAUD]"; without a speed the line starts at DEFAULT_BAUD. A text
    // with a speed the line cannot take is reported (5503) and the port then
    // fails to open.
    explicit Serial_Port(const std::string& device_text);
    Serial_Port(const std::string& device, unsigned long baud);
    ~Serial_Port() override;

    struct Device_Text {
        std::string device;
        unsigned long baud = DEFAULT_BAUD;
        bool ok = false;
        std::string why;  // when not ok
    };
    // Splits "DEVICE[:BAUD]": a last ':' followed by digits only is the speed.
    static Device_Text Parse(const std::string& text);

    bool IsInheritedFrom(const char* name) const override;

  private:
    Serial_Port(const Device_Text& parsed, const std::string& text);
};
