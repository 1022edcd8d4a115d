// A byte source that is also the receiver's command port: the bytes of the
// line go to the source's client (the decoder), the bytes of the decoder's
// command channel go out on the line. Always threaded: the reader thread
// polls the line briefly, so that it stays responsive to Stop.
//
// A line that cannot be opened, or that goes away while running, is reported
// once (numbers 5500 to 5599) and ends the source cleanly: the client gets
// code 20, Finished() turns true, later writes fail.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/kernel/stream_source.h"
#include "platform/ports/byte_line.h"

class Line_Port : public Stream_Source, public Byte_Client {
  public:
    ~Line_Port() override;

    // Opens the line now (it is otherwise opened by the reader thread or by
    // the first write or speed change). False, with a report, when it cannot
    // be opened; a port is opened at most once.
    bool Open();
    bool Is_Open() const { return state_.load() == State::Open; }
    // The line went away after it was open.
    bool Line_Lost() const { return state_.load() == State::Lost; }

    // The command channel's side: on 70 asks for every buffered byte, on 80
    // writes them to the line; false when the write fails.
    bool Send(Byte_Server& channel, CL_Mesg code) override;
    // The line speed. 0 keeps the present speed (true while the port is
    // usable). Ports without a line speed answer false and 0.
    bool Set_Speed(unsigned long speed) override;
    unsigned long Get_Speed() override;

    unsigned long long Bytes_Written() const { return bytes_written_.load(); }
    std::string Describe() const { return line_->Describe(); }
    bool IsInheritedFrom(const char* name) const override;

  protected:
    Line_Port(const char* name, std::unique_ptr<platform::Byte_Line> line);

    long Read_Input(unsigned char* buffer, size_t max) override;
    bool Open_Input() override;
    void Close_Input() override;
    void Interrupt_Input() override { line_->Interrupt(); }
    std::string Describe_Input() const override { return line_->Describe(); }

    // The reader thread waits at most this long for bytes at a time.
    static constexpr int POLL_MS = 20;

  private:
    enum class State { Unopened, Open, Failed, Lost, Closed };
    // Opens an unopened line (under line_mutex_); true when it is open.
    bool Ensure_Open_Locked();
    void Report_Lost(const std::string& why);

    std::unique_ptr<platform::Byte_Line> line_;
    std::mutex line_mutex_;  // open, close, writes, speed changes
    std::atomic<State> state_{State::Unopened};
    std::atomic<bool> lost_reported_{false};
    std::atomic<unsigned long long> bytes_written_{0};
};
