#include "same_file_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

namespace same_file_guard {

namespace {

// Inode numbers are unique only within one device, so both fields must agree.
struct File_Id {
    dev_t device;
    ino_t inode;
    bool operator==(const File_Id& o) const { return device == o.device && inode == o.inode; }
};

// Callers that expect a real path pass -1, with which fstat fails, so "-" or "" then has no
// identity. A path that does not exist has none either.
std::optional<File_Id> Identity(const std::string& path, int standard_fd) {
    struct stat st {};
    int result =
        path.empty() || path == "-" ? ::fstat(standard_fd, &st) : ::stat(path.c_str(), &st);
    if (result != 0) return std::nullopt;
    return File_Id{st.st_dev, st.st_ino};
}

// The length test comes first so that each index is in range; the cast is needed because isdigit
// is undefined for negative char values.
bool Digits(const std::string& s, size_t from, size_t count) {
    if (s.size() < from + count) return false;
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// The input (as given) that is a file in directory whose name the writer
// could make.
std::optional<std::string> Input_Written_Into(const std::string& directory,
                                              const std::vector<std::string>& inputs,
                                              bool (*writer_name)(const std::string&)) {
    auto dir = Identity(directory, -1);
    if (!dir) return std::nullopt;  // a new directory holds no input
    for (const auto& input : inputs) {
        if (input == "-") continue;
        std::error_code ec;
        // Resolving links first means the name and parent tested below belong to the real file,
        // not to a link elsewhere that points at it. An input that cannot be resolved is skipped.
        auto real = std::filesystem::canonical(input, ec);
        if (ec) continue;
        // A folder of inputs that is the output folder itself.
        if (std::filesystem::is_directory(real, ec)) {
            if (auto folder = Identity(real.string(), -1); folder && *folder == *dir) return input;
            continue;
        }
        if (!writer_name(real.filename().string())) continue;
        if (auto parent = Identity(real.parent_path().string(), -1); parent && *parent == *dir)
            return input;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Input_Overwritten_By(const std::string& output,
                                                const std::vector<std::string>& inputs) {
    auto out = Identity(output, STDOUT_FILENO);
    // An output that does not exist yet cannot be one of the inputs.
    if (!out) return std::nullopt;
    if (output.empty() || output == "-") {
        // Standard output matters only when it is a file that could be an input.
        struct stat st {};
        // A terminal may be both standard input and standard output; without this test it would
        // count as an overwritten input.
        if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    }
    for (const auto& input : inputs)
        if (auto in = Identity(input, STDIN_FILENO); in && *in == *out) return input;
    return std::nullopt;
}

bool Is_Recorder_File_Name(const std::string& name) {
    // In "BMUC1A07.357" the hour letter is at index 5, the year 07 at 6 and the day 357 at 9. The
    // size test guards the indexing.
    if (name.size() == 12 && (name[0] == 'B' || name[0] == 'E') && name[8] == '.')
        return std::isalpha(static_cast<unsigned char>(name[5])) && Digits(name, 6, 2) &&
               Digits(name, 9, 3);
    // In "ALM07.357" the year is at index 3, the dot at 5 and the day at 6.
    return name.size() == 9 && name.compare(0, 3, "ALM") == 0 && name[5] == '.' &&
           Digits(name, 3, 2) && Digits(name, 6, 3);
}

std::optional<std::string> Input_Overwritten_By_Recording(const std::string& directory,
                                                          const std::vector<std::string>& inputs) {
    return Input_Written_Into(directory, inputs, &Is_Recorder_File_Name);
}

bool Is_Rinex_File_Name(const std::string& name) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".rnx") == 0) return true;
    // "bmuc357a.07o" passes: day 357 at index 4, session a at 7, year 07 at 9, type o at 11.
    // Upper-case session or type letters do not.
    if (name.size() != 12 || name[8] != '.' || !Digits(name, 4, 3) || !Digits(name, 9, 2))
        return false;
    const char session = name[7], type = name[11];
    const bool session_ok = session == '0' || (session >= 'a' && session <= 'x');
    return session_ok && (type == 'o' || type == 'n' || type == 'g' || type == 'm');
}

std::optional<std::string> Input_Overwritten_By_Rinex(const std::string& directory,
                                                      const std::vector<std::string>& inputs) {
    return Input_Written_Into(directory, inputs, &Is_Rinex_File_Name);
}

namespace {

bool Is_Plot_File_Name(const std::string& name) {
    return name == "index.html" ||
           (name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0);
}

}  // namespace

std::optional<std::string> Input_Overwritten_By_Plots(const std::string& directory,
                                                      const std::vector<std::string>& inputs) {
    return Input_Written_Into(directory, inputs, &Is_Plot_File_Name);
}

}  // namespace same_file_guard
