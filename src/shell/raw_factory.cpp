/*
 * Registers one static factory with the host's interface manager and makes decoder instances on
 * request. Load_App stores the host pointer, which CreateRawDecoder hands to each instance and
 * Release uses to find the manager again.
 */
#include "shell/raw_factory.h"

#include <new>

#include "contracts/host/ov_inter_man.h"
#include "shell/ashtech_raw.h"
#include "shell/ov_ptr.h"

namespace {
CAshtechRawFactory the_factory;
}  // namespace

CAshtechRawFactory& CAshtechRawFactory::Instance() {
    return the_factory;
}

int CAshtechRawFactory::Release() {
    OvPtr<OvInterMan> manager(Host());
    if (!manager) return -1;
    manager->Unregister(OvDecoderFactory::REGISTRATION_ID, this);
    return 0;
}

OvRawDecoder* CAshtechRawFactory::CreateRawDecoder(uint32_t, uint32_t) {
    // A failed allocation gives the host null instead of an exception.
    CAshtechRaw* instance = new (std::nothrow) CAshtechRaw(nullptr);
    if (!instance) return nullptr;
    instance->Create(Host());
    return instance;
}

int Load_App(OvUnknown* host) {
    OvUnknown* found = host ? host->GetInterface(OvInterMan::INTERFACE_ID) : nullptr;
    if (!found) return -1;
    auto* manager = static_cast<OvInterMan*>(found);
    CAshtechRawFactory& factory = CAshtechRawFactory::Instance();
    // Set before Register, so the factory already knows its host when the manager first sees it.
    factory.Set_Host(host);
    manager->Register(OvDecoderFactory::REGISTRATION_ID, &factory);
    // Once for the interface obtained, once for the host handed over.
    manager->Release();
    manager->Release();
    return 0;
}
