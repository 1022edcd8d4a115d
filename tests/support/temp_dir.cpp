/*
 * Gives each test object its own directory and file helpers inside it. The constructor claims a
 * new directory, File and Write build paths beneath it, and the destructor deletes the tree. Read
 * is static and takes a full path, such as the one Write answers, not a bare name.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

Temp_Dir::Temp_Dir() {
    // Shared by all objects in the process, while the process id in the name keeps test programs
    // running in parallel apart.
    static std::atomic<unsigned> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate =
            base / ("ashtech_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Answers false when the directory already exists, for example one left by an earlier
        // process with the same id; the next number is then tried. Other errors throw at once.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

Temp_Dir::~Temp_Dir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string Temp_Dir::File(const std::string& name) const {
    return (path_ / name).string();
}

std::string Temp_Dir::Write(const std::string& name,
                            const std::vector<unsigned char>& bytes) const {
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one check covers it.
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

std::string Temp_Dir::Write(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<unsigned char>(text.begin(), text.end()));
}

std::vector<unsigned char> Temp_Dir::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take raw characters, so whitespace bytes are kept.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

}  // namespace test_support
