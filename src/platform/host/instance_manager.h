// An instance manager that counts creations and destructions per class name.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "contracts/host/a_ref_count_man.h"
#include "platform/host/win_app.h"

namespace platform {

// Thread-safe: objects are created on one thread and destroyed on another.
class Counting_Instance_Manager : public ARefCountMan {
  public:
    void ObjectCreated(int kind, const char* class_name) override;
    void ObjectDestroyed(int kind, const char* class_name) override;

    long Created(const std::string& class_name) const;
    long Destroyed(const std::string& class_name) const;
    // Created minus destroyed, for one class and for all.
    long Live(const std::string& class_name) const;
    long Total_Live() const;
    long Total_Created() const;
    // Classes with their live counts, those at 0 left out.
    std::map<std::string, long> Live_By_Class() const;

  private:
    struct Counts {
        long created = 0;
        long destroyed = 0;
    };
    Counts Get(const std::string& class_name) const;

    mutable std::mutex mutex_;
    std::map<std::string, Counts> counts_;
};

// An application object that is also a counting instance manager, as a host
// program (or a test) installs it.
class Counting_App : public CWinApp, public Counting_Instance_Manager {
  public:
    explicit Counting_App(const char* app_name = nullptr) : CWinApp(app_name) {}
};

}  // namespace platform
