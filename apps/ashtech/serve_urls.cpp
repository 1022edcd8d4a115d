#include "serve_urls.h"

#include <cstdlib>

namespace {

bool Port_Of(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    port = std::atoi(text.c_str());
    return port >= 0 && port <= 65535;
}

bool Mount_Ok(const std::string& mount) {
    if (mount.empty() || mount.size() > 100) return false;
    for (char c : mount)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

}  // namespace

std::string Output_Url::Display() const {
    switch (kind) {
        case Kind::File:
            return "file:" + path;
        case Kind::Tcp:
            return "tcp://" + host + ":" + std::to_string(port);
        case Kind::Caster:
            return "ntrip://" + host + ":" + std::to_string(port) + "/" + mount;
        case Kind::Source:
            return "ntrips://" + (user.empty() ? "" : user + "@") + host + ":" +
                   std::to_string(port) + "/" + mount;
    }
    return "";
}

std::optional<Output_Url> Parse_Output_Url(const std::string& text, std::string& error) {
    Output_Url u;
    auto bad = [&](const std::string& why) -> std::optional<Output_Url> {
        error = "--to " + why +
                " (forms: file:PATH, tcp://:PORT, ntrip://:PORT/MOUNT, "
                "ntrips://USER:PASSWORD@HOST:PORT/MOUNT)";
        return std::nullopt;
    };
    if (text.rfind("file:", 0) == 0) {
        u.path = text.substr(5);
        if (u.path.empty()) return bad("file: needs a path");
        return u;
    }
    std::string rest;
    if (text.rfind("tcp://", 0) == 0) {
        u.kind = Output_Url::Kind::Tcp;
        rest = text.substr(6);
    } else if (text.rfind("ntrip://", 0) == 0) {
        u.kind = Output_Url::Kind::Caster;
        rest = text.substr(8);
    } else if (text.rfind("ntrips://", 0) == 0) {
        u.kind = Output_Url::Kind::Source;
        rest = text.substr(9);
        const size_t at = rest.rfind('@');
        if (at == std::string::npos) return bad("ntrips:// needs [USER]:PASSWORD@");
        const std::string credentials = rest.substr(0, at);
        rest = rest.substr(at + 1);
        const size_t colon = credentials.find(':');
        if (colon == std::string::npos) return bad("ntrips:// needs [USER]:PASSWORD@");
        u.user = credentials.substr(0, colon);
        u.password = credentials.substr(colon + 1);
    } else {
        return bad("names no output it knows");
    }
    const size_t slash = rest.find('/');
    const std::string address = rest.substr(0, slash);
    if (u.kind != Output_Url::Kind::Tcp) {
        if (slash == std::string::npos || !Mount_Ok(rest.substr(slash + 1)))
            return bad("needs a mount point of letters, digits, '_', '-' or '.'");
        u.mount = rest.substr(slash + 1);
    } else if (slash != std::string::npos && slash + 1 < rest.size()) {
        return bad("tcp:// takes no path");
    }
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || !Port_Of(address.substr(colon + 1), u.port))
        return bad("needs a port number");
    u.host = address.substr(0, colon);
    if (u.kind == Output_Url::Kind::Source && (u.host.empty() || u.port == 0))
        return bad("ntrips:// needs the caster's host and port");
    return u;
}
