// Reports: catalogue texts (CST), the error handler every Object holds, and the
// replaceable, thread-safe sink that receives them.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Statuses of a report.
enum Report_Status : int {
    REPORT_INFO = 0,
    REPORT_NOTE = 1,
    REPORT_WARNING = 2,
    REPORT_ERROR = 3,
    REPORT_SEVERE = 4,
};

// One report as it reaches a sink.
struct Report {
    int status = 0;
    int code = 0;
    std::string file;  // source file of the report, e.g. "DECODE\\ASHTECH"
    int line = 0;
    int number = 0;  // catalogue number; 0 for a plain text
    std::string text;
    std::vector<std::string> args;
};

// Catalogue text: a message number with its arguments, filled into the
// catalogue's text for that number. A plain text (number 0) is also possible.
class CST {
  public:
    template <typename... Args>
    explicit CST(int number, const Args&... args) : number_(number) {
        (args_.push_back(To_Arg(args)), ...);
        Fill();
    }
    // A text that has no catalogue number.
    static CST Plain(std::string text);

    int Number() const { return number_; }
    const std::string& Text() const { return text_; }
    const std::vector<std::string>& Args() const { return args_; }

    // Argument conversions: numbers in their shortest exact form, texts as they are.
    static std::string To_Arg(const char* s) { return s ? std::string(s) : std::string("(null)"); }
    static std::string To_Arg(char* s) { return To_Arg(static_cast<const char*>(s)); }
    static std::string To_Arg(const std::string& s) { return s; }
    static std::string To_Arg(std::string_view s) { return std::string(s); }
    static std::string To_Arg(const CST& c) { return c.Text(); }
    static std::string To_Arg(char c) { return std::string(1, c); }
    static std::string To_Arg(bool b) { return b ? "1" : "0"; }
    static std::string To_Arg(double v);
    static std::string To_Arg(float v) { return To_Arg(static_cast<double>(v)); }
    template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
    static std::string To_Arg(T v) {
        return std::to_string(v);
    }

  private:
    CST() = default;
    void Fill();
    int number_ = 0;
    std::vector<std::string> args_;
    std::string text_;
};

// The catalogue: the text of a message number, with {1}, {2}, ... standing for
// the arguments. Unknown numbers answer null.
const char* Catalogue_Text(int number);

struct Catalogue_Entry {
    int number;
    const char* text;
};

// Adds the texts of one area of the system to the catalogue. Define one as a
// static object beside the code that reports those numbers; the entries must
// have static storage. Number ranges: kernel 5000-5099, decoder framework
// 5100-5199, stream reader 5200-5299, commands 5300-5399, navigation and
// recording 5400-5499, ports and receiver control 5500-5599, module shell and
// adaptors 5600-5699, programs 5700-5799.
class Catalogue_Section {
  public:
    Catalogue_Section(const Catalogue_Entry* entries, int count);
};

// Where reports go. Publish may be called from any thread at once.
class Report_Sink {
  public:
    virtual ~Report_Sink() = default;
    virtual void Publish(const Report& report) = 0;
};

// Default sink: one line per report on standard error.
class Stderr_Report_Sink final : public Report_Sink {
  public:
    void Publish(const Report& report) override;
    static std::string Format_Line(const Report& report);

  private:
    std::mutex mutex_;
};

// Keeps every report, for tests and for hosts that collect them.
class Collecting_Report_Sink final : public Report_Sink {
  public:
    void Publish(const Report& report) override;
    std::vector<Report> Reports() const;
    // Reports with this catalogue number.
    std::vector<Report> With_Number(int number) const;
    int Count(int number) const;
    bool Has(int number) const { return Count(number) > 0; }
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

// The sink in force (never null; standard error by default).
Report_Sink& Current_Report_Sink();
// Installs a sink; null restores the default. The caller keeps ownership.
void Set_Report_Sink(Report_Sink* sink);

class Scoped_Report_Sink {
  public:
    explicit Scoped_Report_Sink(Report_Sink& sink) { Set_Report_Sink(&sink); }
    ~Scoped_Report_Sink() { Set_Report_Sink(nullptr); }
    Scoped_Report_Sink(const Scoped_Report_Sink&) = delete;
    Scoped_Report_Sink& operator=(const Scoped_Report_Sink&) = delete;
};

// The handler an Object reports through. Set(file, line) gives a located
// handle whose Print_Out records the report; the handle is a value, so two
// threads reporting through one handler never mix their locations.
class Error_Handler {
  public:
    class Located {
      public:
        Located(Error_Handler& handler, const char* file, int line)
            : handler_(handler), file_(file), line_(line) {}
        void Print_Out(int status, int code, const CST& text) const;
        void Print_Out(int status, int code, const char* text) const;

      private:
        Error_Handler& handler_;
        const char* file_;
        int line_;
    };

    virtual ~Error_Handler() = default;
    Located Set(const char* file, int line) { return Located(*this, file, line); }
    // Receives every report made through this handler. The default passes it to
    // the current sink.
    virtual void Record(const Report& report);

    // The handler of objects that were given none.
    static Error_Handler& Default();
};

// A handler that passes reports to a given sink instead of the global one.
class Sink_Error_Handler final : public Error_Handler {
  public:
    explicit Sink_Error_Handler(Report_Sink& sink) : sink_(sink) {}
    void Record(const Report& report) override { sink_.Publish(report); }

  private:
    Report_Sink& sink_;
};
