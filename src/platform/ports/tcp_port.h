// A receiver behind a serial-to-network bridge: a TCP client connection as
// byte source and command port. It has no line speed of its own: Set_Speed
// answers false, Get_Speed 0.
#pragma once

#include <string>

#include "platform/ports/line_port.h"

class Tcp_Port : public Line_Port {
  public:
    static constexpr int DEFAULT_CONNECT_TIMEOUT_MS = 5000;

    // "HOST:PORT"; a text without a port number is reported (5503) and the
    // port then fails to open.
    explicit Tcp_Port(const std::string& address,
                      int connect_timeout_ms = DEFAULT_CONNECT_TIMEOUT_MS);
    ~Tcp_Port() override;

    struct Address {
        std::string host;
        unsigned short port = 0;
        bool ok = false;
        std::string why;
    };
    static Address Parse(const std::string& text);

    bool Set_Speed(unsigned long) override { return false; }
    unsigned long Get_Speed() override { return 0; }
    bool IsInheritedFrom(const char* name) const override;

  private:
    Tcp_Port(const Address& parsed, const std::string& text, int connect_timeout_ms);
};
