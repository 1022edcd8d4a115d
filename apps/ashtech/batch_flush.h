// The flush to the disk of what a batch's children wrote: each child's files
// go to the disk on a thread of their own as soon as the child has ended,
// while the next children run, instead of all of them after the last one.
// The children skip their own flush (--defer-sync); at the end the folders
// that hold the files are flushed too, for their names.
#pragma once

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace batch {

class Background_Flush {
  public:
    Background_Flush();
    ~Background_Flush();  // waits for what was added
    Background_Flush(const Background_Flush&) = delete;
    Background_Flush& operator=(const Background_Flush&) = delete;

    // Files a child has put in place; from any thread.
    void Add(const std::vector<std::string>& files);
    // Waits until every file added is on the disk, then flushes their
    // folders. False with the first failure ("cannot flush X to the disk:
    // reason") in error.
    bool Finish(std::string& error);

  private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_, drained_;
    std::vector<std::string> waiting_;
    std::set<std::string> folders_;
    bool busy_ = false, ending_ = false;
    std::string error_;
    std::thread thread_;
};

}  // namespace batch
