// Modules through LoadLibraryA and GetProcAddress.
#include "platform/dynamic_library.h"

#include <windows.h>

#include "platform/win32/win32_text.h"

namespace platform {

bool Dynamic_Library::Open(const std::string& path) {
    // The old module is released first, so a failed Open leaves nothing loaded.
    Close();
    // No dialog box for a missing module or dependency: the error comes back.
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(path.c_str());
    // Read before SetErrorMode is called again, so that the later call cannot change the error.
    DWORD error = module ? 0 : GetLastError();
    // The error mode belongs to the whole process, so the former one is restored.
    SetErrorMode(previous);
    if (!module) {
        error_ = "cannot load " + path + ": " + win32::Error_Text(error);
        return false;
    }
    handle_ = reinterpret_cast<void*>(module);
    error_.clear();
    return true;
}

void Dynamic_Library::Close() {
    if (handle_) FreeLibrary(reinterpret_cast<HMODULE>(handle_));
    // Null makes a second Close do nothing and Find return null.
    handle_ = nullptr;
}

void* Dynamic_Library::Find(const char* symbol) const {
    if (!handle_ || !symbol) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), symbol));
}

std::string Dynamic_Library::File_Name(const std::string& name) {
    return name + ".dll";
}

}  // namespace platform
