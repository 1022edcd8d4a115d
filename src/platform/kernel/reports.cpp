/*
 * Turns a message number and its arguments into text, packs that with status, code and location
 * into a Report, and hands it to a sink. A Located handle builds the Report and passes it to its
 * handler's virtual Record, which by default publishes to the sink held in an atomic pointer. Both
 * sinks here lock a mutex of their own, because reports may arrive from several threads at once.
 */
#include "platform/kernel/reports.h"

#include <atomic>
#include <charconv>
#include <cstdio>

std::string CST::To_Arg(double v) {
    char buf[64];
    // The shortest form of a double fits well within 64 characters, so the error code needs no
    // test. to_chars writes no terminator, hence the length from result.ptr.
    auto result = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, result.ptr);
}

CST CST::Plain(std::string text) {
    CST c;
    c.text_ = std::move(text);
    return c;
}

void CST::Fill() {
    const char* format = Catalogue_Text(number_);
    if (!format) {
        // An unknown number still keeps its details: number 7 with arguments "a" and 3 becomes
        // "message 7 a 3".
        text_ = "message " + std::to_string(number_);
        for (const auto& a : args_) text_ += " " + a;
        return;
    }
    text_.clear();
    for (const char* p = format; *p; ++p) {
        // The tests stop at the terminator, so p[2] is read only after a digit. One digit is
        // recognised; "{10}" is copied as it stands.
        if (p[0] == '{' && p[1] >= '1' && p[1] <= '9' && p[2] == '}') {
            size_t index = static_cast<size_t>(p[1] - '1');
            // A placeholder without an argument vanishes. Inserted text is not scanned again, so
            // braces inside an argument stay literal.
            if (index < args_.size()) text_ += args_[index];
            p += 2;
        } else {
            text_ += *p;
        }
    }
}

std::string Stderr_Report_Sink::Format_Line(const Report& r) {
    std::string line = "[status " + std::to_string(r.status) + " code " + std::to_string(r.code) +
                       "] " + r.file + ":" + std::to_string(r.line);
    if (r.number) line += " #" + std::to_string(r.number);
    line += " " + r.text;
    return line;
}

void Stderr_Report_Sink::Publish(const Report& report) {
    std::string line = Format_Line(report) + "\n";
    // The line is built before locking, so the mutex is held only for the write.
    std::lock_guard<std::mutex> lock(mutex_);
    std::fputs(line.c_str(), stderr);
}

void Collecting_Report_Sink::Publish(const Report& report) {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_.push_back(report);
}

std::vector<Report> Collecting_Report_Sink::Reports() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
}

std::vector<Report> Collecting_Report_Sink::With_Number(int number) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Report> out;
    for (const auto& r : reports_)
        if (r.number == number) out.push_back(r);
    return out;
}

int Collecting_Report_Sink::Count(int number) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& r : reports_) n += r.number == number;
    return n;
}

void Collecting_Report_Sink::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_.clear();
}

namespace {
Stderr_Report_Sink stderr_sink;
std::atomic<Report_Sink*> current_sink{&stderr_sink};
}  // namespace

Report_Sink& Current_Report_Sink() {
    return *current_sink.load(std::memory_order_acquire);
}

void Set_Report_Sink(Report_Sink* sink) {
    // The release store pairs with the acquire load, so a thread that gets the pointer also sees
    // the finished sink. A Publish already running on the old sink is not waited for.
    current_sink.store(sink ? sink : &stderr_sink, std::memory_order_release);
}

void Error_Handler::Record(const Report& report) {
    Current_Report_Sink().Publish(report);
}

Error_Handler& Error_Handler::Default() {
    static Error_Handler handler;
    return handler;
}

void Error_Handler::Located::Print_Out(int status, int code, const CST& text) const {
    Report r;
    r.status = status;
    r.code = code;
    r.file = file_ ? file_ : "";
    r.line = line_;
    r.number = text.Number();
    r.text = text.Text();
    r.args = text.Args();
    handler_.Record(r);
}

void Error_Handler::Located::Print_Out(int status, int code, const char* text) const {
    // Plain leaves the number at 0, so Format_Line omits the "#" part.
    Print_Out(status, code, CST::Plain(text ? text : ""));
}
