#include "same_file_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

namespace same_file_guard {

namespace {

struct File_Id {
    dev_t device;
    ino_t inode;
    bool operator==(const File_Id& o) const { return device == o.device && inode == o.inode; }
};

std::optional<File_Id> Identity(const std::string& path, int standard_fd) {
    struct stat st {};
    int result =
        path.empty() || path == "-" ? ::fstat(standard_fd, &st) : ::stat(path.c_str(), &st);
    if (result != 0) return std::nullopt;
    return File_Id{st.st_dev, st.st_ino};
}

bool Digits(const std::string& s, size_t from, size_t count) {
    if (s.size() < from + count) return false;
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

}  // namespace

std::optional<std::string> Input_Overwritten_By(const std::string& output,
                                                const std::vector<std::string>& inputs) {
    auto out = Identity(output, STDOUT_FILENO);
    if (!out) return std::nullopt;
    if (output.empty() || output == "-") {
        // Standard output matters only when it is a file that could be an input.
        struct stat st {};
        if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    }
    for (const auto& input : inputs)
        if (auto in = Identity(input, STDIN_FILENO); in && *in == *out) return input;
    return std::nullopt;
}

bool Is_Recorder_File_Name(const std::string& name) {
    if (name.size() == 12 && (name[0] == 'B' || name[0] == 'E') && name[8] == '.')
        return std::isalpha(static_cast<unsigned char>(name[5])) && Digits(name, 6, 2) &&
               Digits(name, 9, 3);
    return name.size() == 9 && name.compare(0, 3, "ALM") == 0 && name[5] == '.' &&
           Digits(name, 3, 2) && Digits(name, 6, 3);
}

std::optional<std::string> Input_Overwritten_By_Recording(const std::string& directory,
                                                          const std::vector<std::string>& inputs) {
    auto dir = Identity(directory, -1);
    if (!dir) return std::nullopt;  // a new directory holds no input
    for (const auto& input : inputs) {
        if (input == "-") continue;
        std::error_code ec;
        auto real = std::filesystem::canonical(input, ec);
        if (ec || !Is_Recorder_File_Name(real.filename().string())) continue;
        if (auto parent = Identity(real.parent_path().string(), -1); parent && *parent == *dir)
            return input;
    }
    return std::nullopt;
}

}  // namespace same_file_guard
