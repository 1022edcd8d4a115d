// Base of every kernel and decoder class: a display name, validity, the
// inheritance query by class name, and the error handler for reports.
#pragma once

#include <cstring>
#include <mutex>

#include "platform/kernel/reports.h"

class Object {
  public:
    explicit Object(const char* name = "Object");
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const char* GetName() const { return name_; }
    virtual bool IsValid() const { return name_[0] != '\0'; }
    // True for "Object" and for the display name given at construction.
    virtual bool IsInheritedFrom(const char* name) const;
    void Set_Error_Handler(Error_Handler* handler);
    Error_Handler& Errors() const { return handler_ ? *handler_ : Error_Handler::Default(); }

    // Destroys an object through its virtual destructor (null is ignored).
    static void Destruct(Object* object) { delete object; }

    static bool Same_Name(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

  private:
    char name_[64];
    Error_Handler* handler_ = nullptr;
};

// Lock of a kernel object (a mutex that one thread may take repeatedly).
class Semaphore {
  public:
    Semaphore() = default;
    virtual ~Semaphore() = default;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }
    bool Try_Lock() { return mutex_.try_lock(); }

  private:
    std::recursive_mutex mutex_;
};

class Semaphore_Guard {
  public:
    explicit Semaphore_Guard(Semaphore& s) : s_(s) { s_.Lock(); }
    ~Semaphore_Guard() { s_.Unlock(); }
    Semaphore_Guard(const Semaphore_Guard&) = delete;
    Semaphore_Guard& operator=(const Semaphore_Guard&) = delete;

  private:
    Semaphore& s_;
};

// Common part of every server and client: validity and the line speed of a
// port (sources and clients without a line answer false / 0).
class Client_Server : public virtual Object {
  public:
    Client_Server() = default;
    bool IsValid() const override { return Object::IsValid(); }
    bool IsInheritedFrom(const char* name) const override;
    virtual bool Set_Speed(unsigned long speed);
    virtual unsigned long Get_Speed();
};

// Anything a client can ask for data.
class Server {
  public:
    virtual ~Server() = default;
    // The client's need: n bytes (byte sources) or one record (typed servers).
    virtual bool Request(long n) = 0;
};
