/*
 * Flushes written files to the disk on one background thread while the caller goes on. Add queues
 * files and notes their folders, Run takes the whole queue at a time, and Finish waits for the
 * queue to drain, ends the thread and then flushes the folders. The mutex guards the state they
 * share, and the first failure is the one reported.
 */
#include "batch_flush.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/replaceable_file.h"

namespace batch {

namespace {

std::string Folder_Of(const std::string& file) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // A bare file name has no parent path; its folder is the current one.
    return folder.empty() ? "." : folder.string();
}

// The paths on the disk; "" when they are, else "cannot flush X to the disk: why".
std::string Flush(const std::vector<std::string>& paths) {
    std::string failed;
    if (platform::Sync_Paths(paths, failed)) return "";
    return "cannot flush " + failed + " to the disk: " + std::strerror(errno);
}

}  // namespace

// thread_ is declared last in the class, so the mutex, conditions and flags exist before Run uses
// them.
Background_Flush::Background_Flush() : thread_([this] { Run(); }) {}

Background_Flush::~Background_Flush() {
    std::string ignored;
    Finish(ignored);
}

void Background_Flush::Add(const std::vector<std::string>& files) {
    if (files.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& f : files) {
            waiting_.push_back(f);
            folders_.insert(Folder_Of(f));
        }
    }
    wake_.notify_one();
}

void Background_Flush::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !waiting_.empty() || ending_; });
        // Ending with files still waiting does not stop the loop; they are flushed first.
        if (waiting_.empty()) return;
        // Every file that is waiting, in one go: their write-outs overlap.
        std::vector<std::string> files;
        files.swap(waiting_);
        // Set under the same lock that empties the queue, so Finish cannot take an empty queue for
        // finished work. The flush itself runs unlocked and Add is not held up.
        busy_ = true;
        lock.unlock();
        const std::string failure = Flush(files);
        lock.lock();
        busy_ = false;
        if (error_.empty()) error_ = failure;
        if (waiting_.empty()) drained_.notify_all();
    }
}

bool Background_Flush::Finish(std::string& error) {
    std::vector<std::string> folders;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A repeated call, such as the destructor's after an explicit Finish, returns the stored
        // result.
        if (!thread_.joinable()) {
            error = error_;
            return error_.empty();
        }
        drained_.wait(lock, [this] { return waiting_.empty() && !busy_; });
        ending_ = true;
        folders.assign(folders_.begin(), folders_.end());
    }
    wake_.notify_one();
    thread_.join();
    // The thread has been joined, so no lock is needed. Folders are flushed only when every file
    // went through.
    if (error_.empty()) error_ = Flush(folders);
    error = error_;
    return error_.empty();
}

}  // namespace batch
