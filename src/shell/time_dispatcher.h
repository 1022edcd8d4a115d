// Carries the time of every delivered epoch from the observation adaptor to
// the raw decoder instance that registered for it (synchronised replay).
#pragma once

#include "types/gps_time.h"

class TimeDispatcherFunction {
  public:
    virtual void Time_Reached(Gps_Time t) = 0;

  protected:
    ~TimeDispatcherFunction() = default;
};

class TimeDispatcher {
  public:
    using Operation = void (TimeDispatcherFunction::*)(Gps_Time);

    TimeDispatcher() = default;
    TimeDispatcher(const TimeDispatcher&) = default;
    TimeDispatcher& operator=(const TimeDispatcher&) = default;
    virtual ~TimeDispatcher() { Reset_Members(); }

    // Calls the registered operation on the registered object (both needed).
    virtual void NewTime(Gps_Time t) {
        if (object_ && operation_) (object_->*operation_)(t);
    }
    void Register(TimeDispatcherFunction* const object, Operation operation) {
        object_ = object;
        operation_ = operation;
    }

  private:
    void Reset_Members() {
        object_ = nullptr;
        operation_ = nullptr;
    }
    TimeDispatcherFunction* object_ = nullptr;
    Operation operation_ = nullptr;
};
