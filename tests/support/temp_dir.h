// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
//
//   test_support::Temp_Dir dir;
//   std::string path = dir.Write("a.bin", bytes);
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class Temp_Dir {
  public:
    Temp_Dir();
    ~Temp_Dir();
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of a file in the directory (not created).
    std::string File(const std::string& name) const;
    // Writes the file (replacing it) and answers its path.
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const;
    std::string Write(const std::string& name, const std::string& text) const;
    // The whole content of a file; empty when it cannot be read.
    static std::vector<unsigned char> Read(const std::string& path);

  private:
    std::filesystem::path path_;
};

}  // namespace test_support
