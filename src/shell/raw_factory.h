// The module's one decoder factory, registered with the host by LoadApp. It
// makes raw decoder instances for the host; it holds none of them.
#pragma once

#include <atomic>
#include <cstdint>

#include "contracts/host/ov_decoder_factory.h"

// Marker interface of this family's factory.
class OvAshtechRawFactory : public OvDecoderFactory {
  protected:
    ~OvAshtechRawFactory() = default;
};

class CAshtechRawFactory final : public OvAshtechRawFactory {
  public:
    CAshtechRawFactory() = default;
    ~CAshtechRawFactory() = default;
    CAshtechRawFactory(const CAshtechRawFactory&) = delete;
    CAshtechRawFactory& operator=(const CAshtechRawFactory&) = delete;

    // The one factory of the module: a static object, alive from load to unload.
    static CAshtechRawFactory& Instance();

    OvUnknown* GetInterface(int) override { return nullptr; }  // 0
    // Unregisters the factory from the host; 0, or -1 when the host has no
    // interface manager. The factory itself lives on.
    int Release() override;  // 1
    OvRawDecoder* CreateDecoder(uint32_t first, uint32_t second, uint32_t) override {
        return CreateRawDecoder(first, second);
    }  // 2
    // A new CAshtechRaw with its hidden window; the caller ends it with Destroy.
    OvRawDecoder* CreateRawDecoder(uint32_t, uint32_t) override;  // 3
    const char* GetName() override { return "Ashtech"; }          // 4

    void Set_Host(OvUnknown* host) { host_.store(host); }
    OvUnknown* Host() const { return host_.load(); }

  private:
    std::atomic<OvUnknown*> host_{nullptr};
};

// The work of the module's LoadApp: registers the factory with the host's
// interface manager under 788. 0, or -1 when the host has none (then nothing
// changes).
int Load_App(OvUnknown* host);
