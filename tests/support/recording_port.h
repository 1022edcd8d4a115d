// A command port for tests: a Byte_Client that keeps every byte a server
// hands it, answers the speed operations like a real serial port and can be
// told to refuse bytes or speed changes. Thread-safe: several servers on
// several threads may write to it at once.
//
//   test_support::Recording_Port port(9600);
//   channel.Connect(&port);
//   channel.Put("$PASHQ,PRT\r\n");
//   channel.Work();
//   EXPECT_EQ(port.Text(), "$PASHQ,PRT\r\n");
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/byte_server.h"

namespace test_support {

class Recording_Port : public Byte_Client {
  public:
    // One delivery as it reached the port, with the line speed at that time.
    struct Write {
        unsigned long speed;
        std::string text;
    };

    // speed: the line speed the port starts with (0: a port without a line speed).
    explicit Recording_Port(unsigned long speed = 9600);

    // On 70 asks for every readable byte, on 80 keeps them all (or, while
    // failing, reads nothing and answers false). Every code is logged.
    bool Send(Byte_Server& source, CL_Mesg code) override;
    // Logs the call; when speed changes are allowed the port takes the speed.
    bool Set_Speed(unsigned long speed) override;
    unsigned long Get_Speed() override;

    // Every byte received so far, in order.
    std::string Text() const;
    std::vector<Write> Writes() const;
    // Every code the port was sent, in order.
    std::vector<CL_Mesg> Codes() const;
    // Arguments of every Set_Speed call, in order (refused ones included).
    std::vector<unsigned long> Speed_Calls() const;
    int Get_Speed_Calls() const;
    // Forgets bytes, writes, codes and speed calls (the speed stays).
    void Clear();

    // While failing, the port refuses every delivery.
    void Set_Failing(bool failing);
    // Whether Set_Speed succeeds (true at first).
    void Set_Speed_Result(bool ok);
    // Sets the line speed directly, without logging a call.
    void Force_Speed(unsigned long speed);

  private:
    mutable std::mutex mutex_;
    std::string text_;
    std::vector<Write> writes_;
    std::vector<CL_Mesg> codes_;
    std::vector<unsigned long> speed_calls_;
    int get_speed_calls_ = 0;
    unsigned long speed_;
    bool failing_ = false;
    bool speed_ok_ = true;
};

}  // namespace test_support
