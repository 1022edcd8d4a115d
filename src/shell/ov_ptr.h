// Holds an interface obtained from a host object by its id, and gives it back
// with Release when the holder goes.
#pragma once

#include "contracts/host/ov_unknown.h"

template <typename Interface>
class OvPtr {
  public:
    explicit OvPtr(OvUnknown* object) : object_(object) { Query(); }
    ~OvPtr() {
        if (interface_) interface_->Release();
    }
    OvPtr(const OvPtr&) = delete;
    OvPtr& operator=(const OvPtr&) = delete;

    // Asks the object again (releasing what was held); answers the interface.
    Interface* Query() {
        if (interface_) interface_->Release();
        interface_ = nullptr;
        if (object_)
            interface_ = static_cast<Interface*>(object_->GetInterface(Interface::INTERFACE_ID));
        return interface_;
    }

    Interface* Get() const { return interface_; }
    Interface* operator->() const { return interface_; }
    explicit operator bool() const { return interface_ != nullptr; }

  private:
    OvUnknown* object_;
    Interface* interface_ = nullptr;
};
