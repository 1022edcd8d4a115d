/*
 * Keeps at most one shared object loaded per Dynamic_Library, with null in handle_ meaning none.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

namespace platform {

bool Dynamic_Library::Open(const std::string& path) {
    Close();
    // RTLD_NOW resolves functions here, so a missing one fails Open instead of a later call.
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = why ? why : "cannot load " + path;
        return false;
    }
    error_.clear();
    return true;
}

void Dynamic_Library::Close() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
}

void* Dynamic_Library::Find(const char* symbol) const {
    return handle_ && symbol ? ::dlsym(handle_, symbol) : nullptr;
}

std::string Dynamic_Library::File_Name(const std::string& name) {
    return "lib" + name + ".so";
}

}  // namespace platform
