// The output lines of several receivers merged by time (replay): a line is
// held until no receiver can still deliver an earlier one, so that a record
// of one receiver never follows a later record of another.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class Time_Merge {
  public:
    using Source = std::intptr_t;

    // Sources take part in the order they are added; a line of an unknown
    // source goes out at once.
    void Add_Source(Source source);
    bool Has(Source source) const { return sources_.count(source) > 0; }
    // A source's next line; time 0 or less: the time of its line before.
    void Push(Source source, double time, std::string line);
    // A source that delivers no more lines.
    void Finish(Source source);
    // Appends to out, in time order, every line no source can precede any
    // more (all of them once every source has finished, or with all).
    void Release(std::string& out, bool all = false);

  private:
    struct Held {
        double time;
        std::string line;
    };
    struct Queue {
        int order = 0;
        double last_time = -1.0;  // of the newest line; -1: none yet
        bool finished = false;
        std::deque<Held> lines;
    };
    std::map<Source, Queue> sources_;
};
