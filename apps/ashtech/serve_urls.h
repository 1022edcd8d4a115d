// The outputs of `ashtech serve` and `log --rtcm` as the command line names
// them: file:PATH, tcp://[HOST]:PORT, ntrip://[HOST]:PORT/MOUNT and
// ntrips://[USER]:PASSWORD@HOST:PORT/MOUNT.
#pragma once

#include <optional>
#include <string>

struct Output_Url {
    enum class Kind { File, Tcp, Caster, Source } kind = Kind::File;
    std::string path;  // file
    std::string host;  // "" every address (servers)
    int port = 0;
    std::string mount, user, password;
    // How reports name it: the URL without the password.
    std::string Display() const;
};

// The output, or nullopt with a message that never holds the password.
std::optional<Output_Url> Parse_Output_Url(const std::string& text, std::string& error);
