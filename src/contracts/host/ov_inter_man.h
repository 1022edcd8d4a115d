// The host's interface manager: objects register themselves under an id.
#pragma once

#include "contracts/host/ov_unknown.h"

class OvInterMan : public OvUnknown {
  public:
    // Id under which a host object answers GetInterface with its OvInterMan.
    static constexpr int INTERFACE_ID = 102;

    // Slot 2.
    virtual void Register(int id, OvUnknown* object) = 0;
    // Slot 3.
    virtual void Unregister(int id, OvUnknown* object) = 0;

  protected:
    ~OvInterMan() = default;
};
