// The host's interface of a decoder factory: a module registers one with the
// host's interface manager, and the host asks it for raw decoder instances.
#pragma once

#include <cstdint>

#include "contracts/host/ov_unknown.h"

class OvRawDecoder;

class OvDecoderFactory : public OvUnknown {
  public:
    // Id under which a module registers its decoder factory.
    static constexpr int REGISTRATION_ID = 788;

    // Slot 2: like slot 3 with the first two values.
    virtual OvRawDecoder* CreateDecoder(uint32_t first, uint32_t second, uint32_t third) = 0;
    // Slot 3: a new raw decoder instance (ended with its Destroy), or null.
    virtual OvRawDecoder* CreateRawDecoder(uint32_t first, uint32_t second) = 0;
    // Slot 4: the factory's display name.
    virtual const char* GetName() = 0;

  protected:
    ~OvDecoderFactory() = default;
};
