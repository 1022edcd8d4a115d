/*
 * Tallies how many objects of each class name were created and destroyed, and works out live
 * counts from the two on request. The kind number is ignored. One mutex guards the table, and
 * readers get copies that later events don't change.
 */
#include "platform/host/instance_manager.h"

namespace platform {

namespace {
std::string Name_Of(const char* class_name) {
    // A std::string must not be built from null; objects without a name are counted together under
    // the empty one.
    return class_name ? class_name : "";
}
}  // namespace

void Counting_Instance_Manager::ObjectCreated(int, const char* class_name) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[Name_Of(class_name)].created;
}

void Counting_Instance_Manager::ObjectDestroyed(int, const char* class_name) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[Name_Of(class_name)].destroyed;
}

Counting_Instance_Manager::Counts Counting_Instance_Manager::Get(
    const std::string& class_name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find(class_name);
    // Uses find rather than operator[], so asking about an unseen class answers zeros without
    // adding an entry.
    return it == counts_.end() ? Counts{} : it->second;
}

long Counting_Instance_Manager::Created(const std::string& class_name) const {
    return Get(class_name).created;
}

long Counting_Instance_Manager::Destroyed(const std::string& class_name) const {
    return Get(class_name).destroyed;
}

long Counting_Instance_Manager::Live(const std::string& class_name) const {
    // One copy taken under the lock keeps both numbers from the same moment; calling Created and
    // Destroyed in turn could straddle an event.
    Counts counts = Get(class_name);
    return counts.created - counts.destroyed;
}

long Counting_Instance_Manager::Total_Live() const {
    std::lock_guard<std::mutex> lock(mutex_);
    long live = 0;
    for (const auto& item : counts_) live += item.second.created - item.second.destroyed;
    return live;
}

long Counting_Instance_Manager::Total_Created() const {
    std::lock_guard<std::mutex> lock(mutex_);
    long created = 0;
    for (const auto& item : counts_) created += item.second.created;
    return created;
}

std::map<std::string, long> Counting_Instance_Manager::Live_By_Class() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::map<std::string, long> live;
    for (const auto& [name, counts] : counts_) {
        // Tests for unequal, not greater: 1 creation and 2 destructions show up as -1.
        if (counts.created != counts.destroyed) live[name] = counts.created - counts.destroyed;
    }
    return live;
}

}  // namespace platform
