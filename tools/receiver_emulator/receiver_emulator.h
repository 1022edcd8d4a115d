// A receiver on a pseudo-terminal, for tests and for trying the decoder by
// hand: open the device path it gives like a serial port and it behaves like
// a receiver of the chosen model (receiver_logic.h). It keeps a log of every
// line it received, and has switches for the fault cases: stop answering,
// drop the line.
//
//   emulator::Receiver_Emulator rx(settings);
//   std::string why;
//   if (!rx.Start(why)) ...;
//   Serial_Port port(rx.Device_Path() + ":4800");
//   ...
//   EXPECT_EQ(rx.Count("$PASHQ,RID"), 8);
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ports/pseudo_terminal.h"
#include "receiver_emulator/receiver_logic.h"

namespace emulator {

struct Received_Line {
    std::string text;              // without CR and LF
    unsigned long terminal_speed;  // the speed the PC had set when it arrived
    bool understood;               // taken in by the receiver (speed and syntax right)
};

class Receiver_Emulator {
  public:
    explicit Receiver_Emulator(const Emulator_Settings& settings);
    ~Receiver_Emulator();
    Receiver_Emulator(const Receiver_Emulator&) = delete;
    Receiver_Emulator& operator=(const Receiver_Emulator&) = delete;

    // Opens the pseudo-terminal and starts answering; false with why.
    bool Start(std::string& why);
    void Stop();
    std::string Device_Path() const;

    // Every line received, in order.
    std::vector<Received_Line> Log() const;
    // The texts alone.
    std::vector<std::string> Lines() const;
    // Lines that begin with prefix (understood or not).
    int Count(const std::string& prefix) const;
    void Clear_Log();
    // Zero bytes received (the Nordivane wake-up).
    int Zero_Bytes() const;
    // Called on the emulator's thread for each line (the program prints them).
    void On_Line(std::function<void(const Received_Line&)> listener);

    // The receiver's present state.
    unsigned long Speed() const;
    bool Output_On() const;
    bool Ashtech_Mode() const;
    char Rtcm_Port() const;
    int Interval_Ms() const;
    unsigned long Port_Speed(char letter) const;

    // Fault switches. Silent: still listens and logs, sends nothing at all.
    void Set_Silent(bool silent);
    void Set_Answers_Port_Query(bool on);
    void Set_Answers_Rid(bool on);
    // Closes the pseudo-terminal: the PC's line hangs up. Waits until done.
    void Drop_Line();
    bool Line_Dropped() const { return dropped_.load(); }

    // Byte counts on the receiver's side of the line.
    unsigned long long Bytes_Received() const { return received_.load(); }
    unsigned long long Bytes_Sent() const { return sent_.load(); }
    // True when everything a PC port has written has been handled here and
    // everything sent from here has been read by the port (counts of the
    // port given).
    bool In_Step(unsigned long long pc_written, unsigned long long pc_read) const;

  private:
    void Run();
    void Take(const unsigned char* bytes, size_t n, std::string& out);
    void Send(const std::string& bytes);

    mutable std::mutex mutex_;  // logic_, log_, pending_, listener_, silent_
    Receiver_Logic logic_;
    std::vector<Received_Line> log_;
    std::string pending_;  // bytes of a line not yet ended
    int zero_bytes_ = 0;
    bool silent_ = false;
    std::function<void(const Received_Line&)> listener_;

    std::unique_ptr<platform::Pseudo_Terminal> terminal_;
    std::string device_path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> drop_requested_{false};
    std::atomic<bool> dropped_{false};
    std::condition_variable dropped_changed_;
    std::atomic<unsigned long long> received_{0};
    std::atomic<unsigned long long> sent_{0};
};

}  // namespace emulator
