// Child processes on Windows: CreateProcess with a command line quoted as the
// C runtime parses it back into arguments, and the standard handles
// redirected to files.
#include "platform/child_process.h"

#include <windows.h>

namespace platform {

namespace {

// One argument as the C runtime's parser reads it back unchanged.
void Append_Quoted(std::string& line, const std::string& argument) {
    if (!line.empty()) line += ' ';
    // An empty argument needs quotes too, or it would vanish from the line.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    // Backslashes are held back until the next character is known, since they are special only
    // before a quote.
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes three: two stand for the backslash and the third
        // escapes the quote. Before other characters the run is copied unchanged.
        if (c == '"') backslashes = backslashes * 2 + 1;
        line.append(backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    // Doubled so that the closing quote is not escaped: an argument ending in one backslash ends
    // in two here.
    line.append(backslashes * 2, '\\');
    line += '"';
}

HANDLE Open_Inheritable(const std::string& path, bool write) {
    // The TRUE makes the handle inheritable; the child gets it only because CreateProcessA is also
    // told to inherit handles.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.empty() ? "NUL" : path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::string Executable_Path() {
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A count of MAX_PATH means the path was cut short, so it is treated as unknown.
    return n == 0 || n >= MAX_PATH ? std::string() : std::string(path, n);
}

int Run_Child(const std::vector<std::string>& arguments, const std::string& stdout_path,
              const std::string& stderr_path) {
    if (arguments.empty()) return -1;
    std::string line;
    for (const std::string& a : arguments) Append_Quoted(line, a);

    HANDLE in = Open_Inheritable("", false);
    HANDLE out = Open_Inheritable(stdout_path, true);
    HANDLE err = Open_Inheritable(stderr_path, true);
    int status = -1;
    if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        if (CreateProcessA(arguments[0].c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           nullptr, &startup, &process)) {
            DWORD code = 0;
            // The exit code is final only after the process has ended, so the wait comes first.
            if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                GetExitCodeProcess(process.hProcess, &code))
                status = static_cast<int>(code);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    // These are the parent's own handles, closed whether or not a child started.
    for (HANDLE h : {in, out, err})
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return status;
}

}  // namespace platform
