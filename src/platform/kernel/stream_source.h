// Byte sources that really read: memory, files, lists of files and the
// pausable replay source. Each can be driven synchronously (Work reads the
// input and delivers it on the caller's thread) or by a reader thread of its
// own (Work starts it; later calls feed what has arrived). The thread sends the
// client the periodic tick (30) about once a second, the idle code (40) when
// the input is quiet, the start code (10) first and the end code (20) last.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/input_file.h"
#include "platform/kernel/byte_server.h"

class Stream_Source : public Byte_Server {
  public:
    enum class Mode { Synchronous, Threaded };

    ~Stream_Source() override;

    // Synchronous: reads and delivers until the input ends or the source is
    // disabled. Threaded: the first call starts the reader thread, later calls
    // deliver what has arrived on the caller's thread.
    bool Work() override;
    void Enable() override;
    void Disable() override;
    // Ends the reader thread (if any) and waits for it.
    void Stop();
    bool Finished() const { return finished_.load(); }
    // The reader thread is paused (disabled) and waiting to be enabled.
    bool Is_Waiting() const { return waiting_.load(); }
    // Waits until the input has ended (threaded mode); false on time-out.
    bool Wait_Finished(double seconds = 1e9);
    // Waits until the reader thread is paused or the input has ended; false on
    // time-out.
    bool Wait_Paused_Or_Finished(double seconds = 1e9);
    Mode Delivery_Mode() const { return mode_; }
    // Total bytes read from the input so far.
    unsigned long long Bytes_Read() const { return bytes_read_.load(); }
    bool Input_Failed() const { return failed_.load(); }
    bool IsInheritedFrom(const char* name) const override;

  protected:
    Stream_Source(const char* name, Mode mode, size_t chunk_size);

    // Reads up to max bytes: the count read, 0 when nothing has arrived yet,
    // INPUT_END at the end of the input, INPUT_ERROR when the input failed.
    static constexpr long INPUT_END = -1;
    static constexpr long INPUT_ERROR = -2;
    virtual long Read_Input(unsigned char* buffer, size_t max) = 0;
    // Opens the input before the first read; false when it cannot be opened.
    virtual bool Open_Input() { return true; }
    virtual void Close_Input() {}
    // Breaks a blocking Read_Input when Stop is called (sockets, serial lines).
    virtual void Interrupt_Input() {}
    // Text naming the input in reports.
    virtual std::string Describe_Input() const = 0;
    void Report_Input_Problem(int number, const std::string& detail);

    // Must be called by the destructor of every derived class, so that the
    // reader thread is gone before the input and before the object's own
    // destructors change what its virtual calls reach.
    void Shutdown();

  private:
    void Run(bool threaded);
    void Tick(bool idle);
    void Mark_Finished();

    Mode mode_;
    std::vector<unsigned char> chunk_;
    std::thread thread_;
    std::mutex state_mutex_;
    std::condition_variable state_changed_;
    std::atomic<bool> started_{false};
    std::atomic<bool> opened_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> input_ended_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> waiting_{false};
    std::atomic<unsigned long long> bytes_read_{0};
    double last_tick_ = -1.0;
    double last_idle_ = -1.0;
};

// Bytes held in memory, handed out in chunks of a chosen size (1 gives a
// delivery per byte).
class Memory_Source : public Stream_Source {
  public:
    Memory_Source(std::vector<unsigned char> data, Mode mode = Mode::Synchronous,
                  size_t chunk_size = 65536);
    ~Memory_Source() override;
    // Adds bytes at the end (before the input is exhausted).
    void Append(const std::vector<unsigned char>& more);

  protected:
    long Read_Input(unsigned char* buffer, size_t max) override;
    std::string Describe_Input() const override { return "memory"; }

  private:
    std::mutex data_mutex_;
    std::vector<unsigned char> data_;
    size_t position_ = 0;
    size_t chunk_;
};

// One or more files read as one stream, in order.
class File_Source : public Stream_Source {
  public:
    explicit File_Source(std::string path, Mode mode = Mode::Synchronous,
                         size_t chunk_size = 65536);
    File_Source(std::vector<std::string> paths, Mode mode = Mode::Synchronous,
                size_t chunk_size = 65536);
    ~File_Source() override;
    // Size of all files in bytes (for progress display); 0 when unknown.
    unsigned long long Total_Size() const;
    bool IsInheritedFrom(const char* name) const override;

  protected:
    File_Source(const char* name, std::vector<std::string> paths, Mode mode, size_t chunk_size);
    long Read_Input(unsigned char* buffer, size_t max) override;
    bool Open_Input() override;
    void Close_Input() override;
    std::string Describe_Input() const override;

  private:
    bool Open_Next();

    std::vector<std::string> paths_;
    size_t next_ = 0;
    platform::Input_File file_;
    std::string current_;
};

// A list of files read as one stream (the kernel's file-list server).
class File_List_Server : public File_Source {
  public:
    explicit File_List_Server(std::vector<std::string> paths, Mode mode = Mode::Threaded)
        : Object("File_List_Server"),
          File_Source("File_List_Server", std::move(paths), mode, 65536) {}
    ~File_List_Server() override { Shutdown(); }
    bool IsInheritedFrom(const char* name) const override {
        return Same_Name(name, "File_List_Server") || File_Source::IsInheritedFrom(name);
    }
};

// A recorded file replayed for synchronised replay: Disable pauses it at once
// (also from inside a delivery), Enable resumes it.
class Simulator_File_Server : public File_Source {
  public:
    explicit Simulator_File_Server(std::vector<std::string> paths, Mode mode = Mode::Threaded)
        : Object(ClassName()), File_Source(ClassName(), std::move(paths), mode, 4096) {}
    ~Simulator_File_Server() override { Shutdown(); }
    static const char* ClassName() { return "Simulator_File_Server"; }
    bool IsInheritedFrom(const char* name) const override {
        return Same_Name(name, ClassName()) || File_Source::IsInheritedFrom(name);
    }
};
