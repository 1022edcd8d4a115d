// The application object of a host program: the interface manager that
// modules register with (interface 102), and the instance manager that counts
// the data blocks they create.
//
// References. The object is not ended by Release: it lives as long as the
// host keeps it. It counts the references handed out so that a host can see
// that a module gives back exactly what it took:
//  - GetInterface(102) hands out one reference (+1);
//  - Hand_Over() hands out one for the host object passed to a module's
//    LoadApp (+1), which LoadApp gives back with its second Release;
//  - Release gives one back (-1). A Release with none outstanding changes
//    nothing and is counted as an excess release.
// So after LoadApp (GetInterface, Register, two Releases) and the factory's
// Release (GetInterface, Unregister, Release) the count is back where it
// started. A host whose LoadApp call fails gives the handed-over reference
// back itself.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "contracts/host/ov_inter_man.h"
#include "platform/host/instance_manager.h"

namespace platform {

class Host_Application : public Counting_App, public OvInterMan {
  public:
    explicit Host_Application(const char* app_name = "host");
    ~Host_Application() override;

    // This object for 102 (one reference handed out); null for any other id.
    OvUnknown* GetInterface(int id) override;
    // Gives one reference back; answers the references still outstanding.
    int Release() override;
    // Keeps the object under the id (once per id and object).
    void Register(int id, OvUnknown* object) override;
    // Forgets the object under the id; nothing when it is not registered.
    void Unregister(int id, OvUnknown* object) override;

    // The host object for a module's LoadApp, with one reference taken.
    OvUnknown* Hand_Over();

    // The first object registered under the id (in registration order), or null.
    OvUnknown* Registered(int id) const;
    std::vector<OvUnknown*> All_Registered(int id) const;
    // Calls of Register and Unregister that changed something, over the
    // object's life.
    long Registrations() const;
    long Unregistrations() const;

    long References() const;
    long Excess_Releases() const;

  private:
    mutable std::mutex mutex_;
    std::multimap<int, OvUnknown*> registered_;
    long registrations_ = 0;
    long unregistrations_ = 0;
    long references_ = 0;
    long excess_releases_ = 0;
};

}  // namespace platform
