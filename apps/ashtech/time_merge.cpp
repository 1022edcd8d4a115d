#include "time_merge.h"

#include <limits>

void Time_Merge::Add_Source(Source source) {
    const int order = static_cast<int>(sources_.size());
    sources_.emplace(source, Queue{order, -1.0, false, {}});
}

void Time_Merge::Push(Source source, double time, std::string line) {
    Queue& q = sources_.at(source);
    // A source's lines keep their own order: a line is never earlier than
    // the one before it.
    if (time > q.last_time) q.last_time = time;
    q.lines.push_back({q.last_time, std::move(line)});
}

void Time_Merge::Finish(Source source) {
    sources_.at(source).finished = true;
}

void Time_Merge::Release(std::string& out, bool all) {
    constexpr double NEVER = std::numeric_limits<double>::infinity();
    // What an unfinished source delivers next is never earlier than its
    // newest line; one that has delivered nothing yet holds everything back.
    double bound = NEVER;
    if (!all)
        for (const auto& [source, q] : sources_)
            if (!q.finished) bound = std::min(bound, q.last_time < 0 ? -NEVER : q.last_time);
    for (;;) {
        Queue* next = nullptr;
        for (auto& [source, q] : sources_) {
            if (q.lines.empty() || q.lines.front().time > bound) continue;
            if (!next || q.lines.front().time < next->lines.front().time ||
                (q.lines.front().time == next->lines.front().time && q.order < next->order))
                next = &q;
        }
        if (!next) return;
        out += next->lines.front().line;
        next->lines.pop_front();
    }
}
