/*
 * Keeps the host's table of registered objects and a tally of the references handed out.
 * GetInterface and Hand_Over add to the tally and Release takes from it, but the object's life
 * does not depend on it. The table and the counters share mutex_, so modules can call in from
 * different threads.
 */
#include "platform/host/host_application.h"

#include <algorithm>

namespace platform {

Host_Application::Host_Application(const char* app_name) : Counting_App(app_name) {}

Host_Application::~Host_Application() = default;

OvUnknown* Host_Application::GetInterface(int id) {
    // Another id leaves the tally alone, so a caller that gets null has nothing to release.
    if (id != OvInterMan::INTERFACE_ID) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    ++references_;
    return static_cast<OvInterMan*>(this);
}

OvUnknown* Host_Application::Hand_Over() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++references_;
    return static_cast<OvInterMan*>(this);
}

int Host_Application::Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The tally never goes below 0: two releases after one hand-over leave 0 outstanding and 1
    // excess.
    if (references_ == 0)
        ++excess_releases_;
    else
        --references_;
    return static_cast<int>(references_);
}

void Host_Application::Register(int id, OvUnknown* object) {
    // Null is not stored, so a null answer from Registered can only mean that nothing is there.
    if (!object) return;
    std::lock_guard<std::mutex> lock(mutex_);
    auto [begin, end] = registered_.equal_range(id);
    // The same pair again is neither stored nor counted, so a single Unregister removes it.
    // Different objects may share an id.
    if (std::any_of(begin, end, [object](const auto& item) { return item.second == object; }))
        return;
    // A new entry goes behind those with an equal key, which gives All_Registered its registration
    // order.
    registered_.emplace(id, object);
    ++registrations_;
}

void Host_Application::Unregister(int id, OvUnknown* object) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto [begin, end] = registered_.equal_range(id);
    for (auto it = begin; it != end; ++it) {
        if (it->second == object) {
            // Erasing invalidates the iterator, so the loop must not go on after this.
            registered_.erase(it);
            ++unregistrations_;
            return;
        }
    }
}

OvUnknown* Host_Application::Registered(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = registered_.find(id);
    return it == registered_.end() ? nullptr : it->second;
}

std::vector<OvUnknown*> Host_Application::All_Registered(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<OvUnknown*> out;
    auto [begin, end] = registered_.equal_range(id);
    for (auto it = begin; it != end; ++it) out.push_back(it->second);
    return out;
}

long Host_Application::Registrations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return registrations_;
}

long Host_Application::Unregistrations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unregistrations_;
}

long Host_Application::References() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return references_;
}

long Host_Application::Excess_Releases() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return excess_releases_;
}

}  // namespace platform
