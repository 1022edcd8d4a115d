/*
 * Keeps windows and loops in two tables that refer to each other: a window entry names its loop, a
 * loop record lists its windows' keys, and both sides change together under one mutex. A post
 * takes the next sequence number and joins its window's queue; the loop merges those queues by
 * taking the lowest number first. Two kinds of condition link the threads: wake tells a loop of
 * new work, and room_ tells waiting posters to look again. Removing a window or a loop returns its
 * messages with the drop handler, so that the caller can run it after the mutex is released.
 */
#include "platform/host/posix/window_registry.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/clock.h"

namespace platform::detail {

namespace {

// Longest real-time wait of a loop that has timers, so that a loop driven by
// a fake clock still notices when that clock is moved on.
constexpr std::int64_t MAX_TIMER_WAIT_US = 10000;
// Shortest timer period, as on the original window system.
constexpr UINT MIN_TIMER_PERIOD_MS = 10;
// Times a loop with nothing to do yields before it sleeps.
constexpr int SPIN_ROUNDS = 64;

std::uintptr_t Key(HWND hwnd) {
    return reinterpret_cast<std::uintptr_t>(hwnd);
}

HWND Handle(std::uintptr_t key) {
    return reinterpret_cast<HWND>(key);
}

}  // namespace

std::int64_t Now_Us() {
    // Rounds to the nearest microsecond: 1.2345678 s becomes 1234568.
    return std::llround(System_Clock().Monotonic() * 1e6);
}

void Dropped_Messages::Hand_Over() const {
    // Set_Drop_Handler stores a pointer even to an empty function, so both the pointer and the
    // function behind it are tested.
    if (!drop || !*drop) return;
    for (const Posted_Message& m : messages) (*drop)(m.message, m.wparam, m.lparam);
}

Window_Registry& Window_Registry::Get() {
    static Window_Registry registry;
    return registry;
}

// Like the other private helpers, this needs the mutex held by the caller. The pointer must not be
// used after the mutex has been released, since another thread may then erase the entry.
Window_Registry::Window_Entry* Window_Registry::Find(HWND hwnd) {
    auto it = windows_.find(Key(hwnd));
    return it == windows_.end() ? nullptr : &it->second;
}

// A null loop is never in the table, so the loop of a loopless window can be looked up without a
// test first.
Window_Registry::Loop_Record* Window_Registry::Find(Message_Loop* loop) {
    auto it = loops_.find(loop);
    return it == loops_.end() ? nullptr : it->second.get();
}

void Window_Registry::Wake(Window_Entry& entry) {
    if (Loop_Record* record = Find(entry.loop)) record->wake.notify_all();
}

void Window_Registry::Add_Loop(Message_Loop* loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto record = std::make_unique<Loop_Record>();
    record->owner = std::this_thread::get_id();
    loops_.emplace(loop, std::move(record));
    // An existing entry is left alone by emplace, so a second loop built on the same thread does
    // not replace the first as that thread's current loop.
    thread_loops_.emplace(std::this_thread::get_id(), loop);
}

Dropped_Messages Window_Registry::Remove_Loop(Message_Loop* loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    Dropped_Messages dropped;
    Loop_Record* record = Find(loop);
    if (!record) return dropped;
    dropped.drop = record->drop;
    // Oldest first, across all windows of the loop.
    std::vector<Queued> queued;
    // The windows stay in the table and are only unbound. Clearing the queue and timers along with
    // the loop keeps the rule that a loopless window holds neither.
    for (std::uintptr_t key : record->windows) {
        Window_Entry& entry = windows_.at(key);
        queued.insert(queued.end(), entry.queue.begin(), entry.queue.end());
        entry.queue.clear();
        entry.timers.clear();
        entry.loop = nullptr;
    }
    // Each queue is ordered in itself but not against the others: queues holding 1, 4 and 2, 3
    // must be handed over as 1, 2, 3, 4.
    std::sort(queued.begin(), queued.end(),
              [](const Queued& a, const Queued& b) { return a.sequence < b.sequence; });
    for (const Queued& q : queued) dropped.messages.push_back(q.message);
    // Searched by loop rather than by the calling thread, because the loop may be destroyed on
    // another thread than the one that built it.
    std::erase_if(thread_loops_, [loop](const auto& item) { return item.second == loop; });
    loops_.erase(loop);
    // Posters waiting on these windows wake, find the loop gone and fail.
    room_.notify_all();
    return dropped;
}

Message_Loop* Window_Registry::Loop_Of_This_Thread() {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = thread_loops_.find(std::this_thread::get_id());
    return it == thread_loops_.end() ? nullptr : it->second;
}

void Window_Registry::Set_Handler(Message_Loop* loop, Message_Handler handler) {
    auto shared = std::make_shared<const Message_Handler>(std::move(handler));
    std::lock_guard<std::mutex> lock(mutex_);
    if (Loop_Record* record = Find(loop)) record->handler = std::move(shared);
}

void Window_Registry::Set_Drop_Handler(Message_Loop* loop, Message_Handler handler) {
    auto shared = std::make_shared<const Message_Handler>(std::move(handler));
    std::lock_guard<std::mutex> lock(mutex_);
    if (Loop_Record* record = Find(loop)) record->drop = std::move(shared);
}

void Window_Registry::Set_Queue_Limit(Message_Loop* loop, std::size_t limit) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Loop_Record* record = Find(loop)) record->limit = limit;
    // A higher limit, or 0, may let waiting posters go on at once.
    room_.notify_all();
}

std::size_t Window_Registry::Queue_Limit(Message_Loop* loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    Loop_Record* record = Find(loop);
    return record ? record->limit : 0;
}

std::size_t Window_Registry::Queued_For(Message_Loop* loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    Loop_Record* record = Find(loop);
    return record ? Queued_Count(*record) : 0;
}

void Window_Registry::Quit(Message_Loop* loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Loop_Record* record = Find(loop)) {
        // The flag stays set until it is taken, so a request made while the loop is busy
        // delivering is not lost.
        record->quit = true;
        record->wake.notify_all();
    }
}

bool Window_Registry::Take_Quit(Message_Loop* loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    Loop_Record* record = Find(loop);
    if (!record || !record->quit) return false;
    record->quit = false;
    return true;
}

void Window_Registry::Queue_Due_Timers(Message_Loop* loop, std::int64_t now_us) {
    std::lock_guard<std::mutex> lock(mutex_);
    Loop_Record* record = Find(loop);
    if (!record) return;
    for (std::uintptr_t key : record->windows) {
        Window_Entry& entry = windows_.at(key);
        for (auto& [id, timer] : entry.timers) {
            if (now_us < timer.next_due_us) continue;
            // At most one WM_TIMER per timer waits in the queue; a late loop
            // gets one message, not a burst.
            if (!timer.pending) {
                // Goes straight into the queue without regard to the limit, as the loop's thread
                // must not wait for room here. The id travels in wparam, by which Take_Next and
                // Kill_Timer match the message to its timer.
                entry.queue.push_back({next_sequence_++, {WM_TIMER, id, 0}});
                timer.pending = true;
            }
            // Counting from the due time, not from now, keeps the beat steady. With a period of 10
            // ms and a timer due at 100, a loop arriving at 103 sets 110; one arriving at 135
            // finds 110 already past and sets 145.
            timer.next_due_us += timer.period_us;
            if (timer.next_due_us <= now_us) timer.next_due_us = now_us + timer.period_us;
        }
    }
}

std::uint64_t Window_Registry::Last_Sequence() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Before the first message this is 0, a number no message has.
    return next_sequence_ - 1;
}

std::optional<Delivery> Window_Registry::Take_Next(Message_Loop* loop, std::uint64_t up_to) {
    std::lock_guard<std::mutex> lock(mutex_);
    Loop_Record* record = Find(loop);
    if (!record) return std::nullopt;
    Window_Entry* oldest = nullptr;
    for (std::uintptr_t key : record->windows) {
        Window_Entry& entry = windows_.at(key);
        // Numbers rise within a queue, so the front alone tells whether the queue holds anything
        // within the bound.
        if (entry.queue.empty() || entry.queue.front().sequence > up_to) continue;
        if (!oldest || entry.queue.front().sequence < oldest->queue.front().sequence) {
            oldest = &entry;
        }
    }
    // Recorded even when nothing is found, so that a thread running a loop built elsewhere counts
    // as the loop's own and does not wait for room in Post.
    record->runner = std::this_thread::get_id();
    if (!oldest) return std::nullopt;
    Posted_Message message = oldest->queue.front().message;
    oldest->queue.pop_front();
    // Posters waiting for room are woken once a quarter of the queue is free
    // (at least one message), not for every message taken.
    if (record->limit > 0 &&
        Queued_Count(*record) <= record->limit - std::max<std::size_t>(1, record->limit / 4))
        room_.notify_all();
    if (message.message == WM_TIMER) {
        auto timer = oldest->timers.find(message.wparam);
        // From here on the timer may queue its next message. The lookup can fail when a WM_TIMER
        // was posted by hand for an id without a timer.
        if (timer != oldest->timers.end()) timer->second.pending = false;
    }
    return Delivery{oldest->window, message};
}

bool Window_Registry::Has_Queued(const Loop_Record& record) {
    return std::any_of(record.windows.begin(), record.windows.end(),
                       [this](std::uintptr_t key) { return !windows_.at(key).queue.empty(); });
}

std::size_t Window_Registry::Queued_Count(const Loop_Record& record) {
    std::size_t n = 0;
    for (std::uintptr_t key : record.windows) n += windows_.at(key).queue.size();
    return n;
}

bool Window_Registry::Must_Wait_For_Room(Loop_Record& record) {
    // The limit covers the loop's windows together: with a limit of 4 and two windows holding 3
    // and 1, a post to either one waits.
    if (record.limit == 0 || Queued_Count(record) < record.limit) return false;
    // The loop's own thread never waits: nobody else would make room.
    const std::thread::id self = std::this_thread::get_id();
    return self != record.owner && self != record.runner;
}

// Answers the earliest due time among the loop's windows, or nothing when they have no timers,
// which lets Wait_For_Work sleep without a time limit.
std::optional<std::int64_t> Window_Registry::Next_Due(const Loop_Record& record) {
    std::optional<std::int64_t> next;
    for (std::uintptr_t key : record.windows) {
        for (const auto& item : windows_.at(key).timers) {
            std::int64_t due = item.second.next_due_us;
            if (!next || due < *next) next = due;
        }
    }
    return next;
}

void Window_Registry::Wait_For_Work(Message_Loop* loop) {
    std::unique_lock<std::mutex> lock(mutex_);
    Loop_Record* record = Find(loop);
    // Checked under the mutex that posts and Quit also take, so neither can slip in unseen between
    // this test and the wait.
    if (!record || record->quit || Has_Queued(*record)) return;
    std::optional<std::int64_t> due = Next_Due(*record);
    if (!due) {
        // A producer that has just posted mostly posts again within
        // microseconds. Looking for that a few times before sleeping spares
        // both threads a wake-up per message.
        const std::uint64_t seen = next_sequence_.load();
        lock.unlock();
        for (int round = 0; round < SPIN_ROUNDS; ++round) {
            // The counter is shared by all loops, so a post to another loop also ends the wait.
            // That is harmless: Run pumps, finds nothing and comes back here.
            if (next_sequence_.load() != seen) return;
            std::this_thread::yield();
        }
        lock.lock();
        // The mutex was free during the spin, so the record may be gone and work may have arrived;
        // everything is looked up and tested again.
        record = Find(loop);
        if (!record || record->quit || Has_Queued(*record)) return;
        // Only a post, a new timer or a quit request can give work.
        record->wake.wait(lock);
        return;
    }
    std::int64_t now = Now_Us();
    if (*due <= now) return;
    // A timer due in 3 ms gives a wait of 3 ms, one due in 25 ms a wait of 10 ms, after which the
    // caller reads the clock again.
    std::int64_t wait_us = std::min(*due - now, MAX_TIMER_WAIT_US);
    record->wake.wait_for(lock, std::chrono::microseconds(wait_us));
}

HWND Window_Registry::Add_Window(CWnd* window, Message_Loop* loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    Loop_Record* record = Find(loop);
    // Handles start at 1, so none is null, and count upwards, so an old handle does not come to
    // name a newer window.
    std::uintptr_t key = next_handle_++;
    // A loop that is not registered is stored as null, so the entry does not name a loop without a
    // record.
    windows_.emplace(key, Window_Entry{window, record ? loop : nullptr, {}, {}, true});
    if (record) record->windows.insert(key);
    return Handle(key);
}

Dropped_Messages Window_Registry::Remove_Window(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    Dropped_Messages dropped;
    auto it = windows_.find(Key(hwnd));
    if (it == windows_.end()) return dropped;
    if (Loop_Record* record = Find(it->second.loop)) {
        // The key must leave the record together with the entry: the loops over record windows use
        // at(), which throws for a missing key.
        record->windows.erase(it->first);
        dropped.drop = record->drop;
    }
    for (const Queued& q : it->second.queue) dropped.messages.push_back(q.message);
    windows_.erase(it);
    room_.notify_all();
    return dropped;
}

bool Window_Registry::Attach(HWND hwnd, Message_Loop* loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    Window_Entry* entry = Find(hwnd);
    Loop_Record* record = Find(loop);
    if (!entry || !record) return false;
    // Attaching again to the same loop succeeds; a window bound to another loop is refused, not
    // moved.
    if (entry->loop) return entry->loop == loop;
    entry->loop = loop;
    record->windows.insert(Key(hwnd));
    return true;
}

Message_Loop* Window_Registry::Loop_Of(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    Window_Entry* entry = Find(hwnd);
    return entry ? entry->loop : nullptr;
}

std::shared_ptr<const Message_Handler> Window_Registry::Handler_Of(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    Window_Entry* entry = Find(hwnd);
    Loop_Record* record = entry ? Find(entry->loop) : nullptr;
    return record ? record->handler : nullptr;
}

bool Window_Registry::Is_Window(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Find(hwnd) != nullptr;
}

bool Window_Registry::Post(HWND hwnd, const Posted_Message& message) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Looked up afresh after every wait: the window or its loop may be gone.
        Window_Entry* entry = Find(hwnd);
        if (!entry || !entry->loop) return false;
        Loop_Record* record = Find(entry->loop);
        if (record && Must_Wait_For_Room(*record)) {
            room_.wait(lock);
            continue;
        }
        // The number is taken after any wait for room, so the order follows entry into the queue,
        // not the time of the call.
        entry->queue.push_back({next_sequence_++, message});
        Wake(*entry);
        return true;
    }
}

UINT_PTR Window_Registry::Set_Timer(HWND hwnd, UINT_PTR id, UINT period_ms, std::int64_t now_us) {
    // 0 is the answer for failure, so it cannot serve as a timer id.
    if (id == 0) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    Window_Entry* entry = Find(hwnd);
    if (!entry || !entry->loop) return 0;
    // A period of 1 ms is raised to 10 ms and stored as 10000 microseconds.
    std::int64_t period_us = std::int64_t{std::max(period_ms, MIN_TIMER_PERIOD_MS)} * 1000;
    // Setting an existing timer again restarts it with the new period.
    Timer& timer = entry->timers[id];
    timer.period_us = period_us;
    timer.next_due_us = now_us + period_us;
    // The loop may be asleep with no timer or until a later due time, and has to work out its wait
    // anew.
    Wake(*entry);
    return id;
}

bool Window_Registry::Kill_Timer(HWND hwnd, UINT_PTR id) {
    std::lock_guard<std::mutex> lock(mutex_);
    Window_Entry* entry = Find(hwnd);
    if (!entry || entry->timers.erase(id) == 0) return false;
    // A WM_TIMER already queued for it is withdrawn too: after KillTimer the
    // window hears nothing more from that timer.
    std::erase_if(entry->queue, [id](const Queued& q) {
        return q.message.message == WM_TIMER && q.message.wparam == id;
    });
    // The withdrawn message may have brought a full queue below its limit.
    room_.notify_all();
    return true;
}

bool Window_Registry::Set_Enabled(HWND hwnd, bool enable, bool& was_disabled) {
    std::lock_guard<std::mutex> lock(mutex_);
    Window_Entry* entry = Find(hwnd);
    if (!entry) return false;
    was_disabled = !entry->enabled;
    entry->enabled = enable;
    return true;
}

bool Window_Registry::Is_Enabled(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    Window_Entry* entry = Find(hwnd);
    return entry && entry->enabled;
}

}  // namespace platform::detail
