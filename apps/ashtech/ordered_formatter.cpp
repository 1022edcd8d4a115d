/*
 * Runs jobs on a pool of workers around a ring of slots, with one mutex guarding the slots,
 * counters and flags. Submit fills a slot, Work claims and runs its job unlocked, and Write_Ready
 * passes finished texts on in order. The counters keep written_count_ <= claimed_ <= submitted_.
 */
#include "ordered_formatter.h"

#include <algorithm>

Ordered_Formatter::Ordered_Formatter(unsigned threads, Sink sink, size_t jobs_in_flight)
    : sink_(std::move(sink)) {
    threads = std::max(threads, 1u);
    slots_.resize(std::max<size_t>(jobs_in_flight ? jobs_in_flight : 64 * threads, threads));
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

Ordered_Formatter::~Ordered_Formatter() {
    Flush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    job_ready_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void Ordered_Formatter::Submit(Job job) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A slot is reused only after its text was written. With 4 slots, job 5 (counting from 0) goes
    // into slot 1 and waits until jobs 0 and 1 are out.
    room_.wait(lock, [this] { return submitted_ - written_count_ < slots_.size(); });
    Slot& slot = slots_[submitted_ % slots_.size()];
    slot.job = std::move(job);
    slot.done = false;
    ++submitted_;
    lock.unlock();
    job_ready_.notify_one();
}

void Ordered_Formatter::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The target is fixed here, so jobs submitted later by other threads do not prolong the wait.
    const uint64_t target = submitted_;
    written_.wait(lock, [this, target] { return written_count_ >= target; });
}

void Ordered_Formatter::Work() {
    std::string text;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        job_ready_.wait(lock, [this] { return stopping_ || claimed_ < submitted_; });
        if (claimed_ == submitted_) return;  // stopping, nothing left
        Slot& slot = slots_[claimed_++ % slots_.size()];
        Job job = std::move(slot.job);
        lock.unlock();
        text.clear();
        job(text);
        lock.lock();
        slot.text.swap(text);
        slot.done = true;
        Write_Ready(lock);
    }
}

void Ordered_Formatter::Write_Ready(std::unique_lock<std::mutex>& lock) {
    // One writer at a time; the one writing takes whatever became ready meanwhile.
    if (writing_) return;
    writing_ = true;
    while (slots_[written_count_ % slots_.size()].done && written_count_ < submitted_) {
        Slot& head = slots_[written_count_ % slots_.size()];
        std::string text;
        text.swap(head.text);
        head.done = false;
        // The sink runs unlocked so that other workers can go on; writing_ keeps them out of this
        // loop.
        lock.unlock();
        sink_(text);
        text.clear();
        lock.lock();
        // The buffer goes back to its slot, whose next job's worker takes it
        // in exchange for its own: the buffers keep their size.
        head.text.swap(text);
        // Counted only once the buffer is back, because this frees the slot for Submit.
        ++written_count_;
        room_.notify_one();
        written_.notify_all();
    }
    writing_ = false;
}
