#include "progress.h"

#include <fmt/format.h>

#include <cstdio>

#include "platform/clock.h"

std::string Progress_Line::Text(unsigned long long done, unsigned long long total, double seconds) {
    double mb = done / 1e6;
    double rate = seconds > 0 ? mb / seconds : 0.0;
    std::string text = fmt::format("{:8.1f} MB", mb);
    if (total > 0)
        text += fmt::format(" / {:.1f} MB ({:3.0f}%)", total / 1e6, 100.0 * done / total);
    text += fmt::format("  {:6.1f} MB/s", rate);
    if (total > done && rate > 0)
        text += fmt::format("  {:4.0f} s left", (total - done) / 1e6 / rate);
    return text;
}

void Progress_Line::Update(unsigned long long done) {
    double now = platform::System_Clock().Monotonic();
    if (start_ < 0) start_ = now;
    if (last_draw_ >= 0 && now - last_draw_ < 0.2) return;
    last_draw_ = now;
    std::fprintf(stderr, "\r%s\033[K", Text(done, total_, now - start_).c_str());
    drawn_ = true;
}

void Progress_Line::Finish() {
    if (drawn_) std::fputs("\r\033[K", stderr);
    drawn_ = false;
}
