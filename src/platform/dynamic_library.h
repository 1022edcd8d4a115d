// Loading a module at run time and finding its plain exports.
#pragma once

#include <string>

namespace platform {

class Dynamic_Library {
  public:
    Dynamic_Library() = default;
    ~Dynamic_Library() { Close(); }
    Dynamic_Library(const Dynamic_Library&) = delete;
    Dynamic_Library& operator=(const Dynamic_Library&) = delete;

    // Loads the module at path; false with Error() telling why.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }
    // The address of a plain (C-linkage) export, or null.
    void* Find(const char* symbol) const;
    const std::string& Error() const { return error_; }

    // File name of a module in the platform's convention ("libNAME.so", "NAME.dll").
    static std::string File_Name(const std::string& name);

  private:
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace platform
