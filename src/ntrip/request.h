// NTRIP requests as a caster receives them: the head (request line and
// header lines up to the empty line), bounded in size, parsed into what the
// caster acts on. Versions 1 (GET / SOURCE) and 2 (GET / POST with
// "Ntrip-Version: Ntrip/2.0").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ntrip {

constexpr size_t MAX_HEAD = 8192;  // request line and headers together
constexpr size_t MAX_LINE = 1024;  // one line
constexpr size_t MAX_HEADER_LINES = 64;

enum class Method { Get, Source, Post };

struct Request {
    Method method = Method::Get;
    std::string mount;  // without the leading '/'; empty for the source table
    int version = 1;
    bool has_basic = false;  // Authorization: Basic, decoded
    std::string user, password;
    std::string source_password;  // version 1 SOURCE
};

enum class Head { Incomplete, Complete, Too_Large };

// Whether the bytes received so far hold a whole head; end: just past its
// empty line.
Head Find_Head_End(std::string_view received, size_t& end);

// The request of a whole head, or nullopt with the reason.
std::optional<Request> Parse_Request(std::string_view head, std::string& why);

// A text from the network as a report may show it: printable ASCII only
// (others as '?'), at most `limit` characters.
std::string Printable(std::string_view text, size_t limit);

std::string Base64_Encode(std::string_view text);
std::optional<std::string> Base64_Decode(std::string_view text);

}  // namespace ntrip
