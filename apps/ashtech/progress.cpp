/*
 * Keeps one status line on standard error, redrawn in place, with other lines printed above it.
 * Update, Print_Above and Finish share a mutex so that their terminal output does not mix; Finish
 * erases the line and turns later updates off.
 */
#include "progress.h"

#include <fmt/format.h>

#include <cstdio>

#include "platform/clock.h"

std::string Progress_Line::Text(unsigned long long done, unsigned long long total, double seconds,
                                unsigned long epochs) {
    double mb = done / 1e6;
    double rate = seconds > 0 ? mb / seconds : 0.0;
    std::string text = fmt::format("{:8.1f} MB", mb);
    if (total > 0)
        text += fmt::format(" / {:.1f} MB ({:3.0f}%)", total / 1e6, 100.0 * done / total);
    text += fmt::format("  {:6.1f} MB/s  {} epochs", rate, epochs);
    // Testing total > done also keeps the unsigned subtraction from wrapping. With 50 of 200 MB
    // done in 10 s, the rate is 5 MB/s and 30 s are left.
    if (total > done && rate > 0)
        text += fmt::format("  {:4.0f} s left", (total - done) / 1e6 / rate);
    return text;
}

void Progress_Line::Draw() {
    std::fprintf(stderr, "\r%s\033[K", text_.c_str());
    drawn_ = true;
}

void Progress_Line::Update(unsigned long long done, unsigned long epochs) {
    if (!enabled_) return;
    double now = platform::System_Clock().Monotonic();
    std::lock_guard<std::mutex> lock(mutex_);
    if (start_ < 0) start_ = now;
    // Limits redraws to about five a second; a negative last_draw_ lets the call through.
    if (last_draw_ >= 0 && now - last_draw_ < 0.2) return;
    last_draw_ = now;
    text_ = Text(done, total_, now - start_, epochs);
    Draw();
}

void Progress_Line::Print_Above(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (drawn_) std::fputs("\r\033[K", stderr);
    std::fputs((line + "\n").c_str(), stderr);
    if (drawn_) Draw();
}

void Progress_Line::Finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (drawn_) std::fputs("\r\033[K", stderr);
    drawn_ = false;
    enabled_ = false;
}
