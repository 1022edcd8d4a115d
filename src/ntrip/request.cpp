/*
 * Turns the bytes of a request head into a Request, and holds the Base64 and text helpers this
 * needs. A caller first asks Find_Head_End whether the head is whole, then passes it to
 * Parse_Request, which walks it line by line. The helpers work on views into the caller's text;
 * what goes into the Request is copied, so it may outlive the buffer. A malformed request line or
 * a broken limit rejects the request, while header lines that make no sense are passed over.
 */
#include "ntrip/request.h"

#include <cctype>
#include <vector>

namespace ntrip {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value_Of(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool Same_Name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Runs of spaces count as one separator, tabs do not separate, and anything after the fourth word
// is ignored. The views point into line and live no longer than its text.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size() && words.size() < 4) {
        while (at < line.size() && line[at] == ' ') ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ') ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

// A mount point name: letters, digits and a few marks, nothing that could
// reach a path or a log as something else.
bool Mount_Name(std::string_view path, std::string& mount) {
    // One leading slash goes, so "/" and an empty path both give the empty mount. The limit of 100
    // applies to what remains, and mount is left untouched on failure.
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.size() > 100) return false;
    for (char c : path)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    mount.assign(path);
    return true;
}

}  // namespace

std::string Printable(std::string_view text, size_t limit) {
    std::string out;
    for (char c : text.substr(0, limit))
        out +=
            static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F ? c : '?';
    return out;
}

std::string Base64_Encode(std::string_view text) {
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for texts shorter than two bytes.
    for (; i + 2 < text.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(text[i]) << 16 |
                           static_cast<unsigned char>(text[i + 1]) << 8 |
                           static_cast<unsigned char>(text[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += ALPHABET[(v >> s) & 63];
    }
    if (i < text.size()) {
        // One or two bytes are left, padded with zero bits and then with '=': "M" gives "TQ==" and
        // "Ma" gives "TWE=".
        unsigned v = static_cast<unsigned char>(text[i]) << 16;
        if (i + 1 < text.size()) v |= static_cast<unsigned char>(text[i + 1]) << 8;
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += i + 1 < text.size() ? ALPHABET[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64_Decode(std::string_view text) {
    std::string out;
    unsigned v = 0;
    int bits = 0;
    size_t padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const int d = Value_Of(c);
        if (d < 0 || padding > 0) return std::nullopt;
        // Only the low bits of v still matter, so older ones may shift out at the top. For "TQ==",
        // 19 and 16 make 1232 with 12 bits; the upper eight are 1232 >> 4 = 77, "M", and the last
        // four are dropped. Padding may be missing, but nothing except '=' may follow it.
        v = (v << 6) | static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((v >> bits) & 0xFF);
        }
    }
    if (padding > 2) return std::nullopt;
    return out;
}

Head Find_Head_End(std::string_view received, size_t& end) {
    const size_t at = received.find("\r\n\r\n");
    // An empty line beyond MAX_HEAD does not count; the text is then longer than the limit, so the
    // result is Too_Large. end is set only for Complete.
    if (at != std::string_view::npos && at + 4 <= MAX_HEAD) {
        end = at + 4;
        return Head::Complete;
    }
    return received.size() >= MAX_HEAD ? Head::Too_Large : Head::Incomplete;
}

std::optional<Request> Parse_Request(std::string_view head, std::string& why) {
    Request r;
    size_t lines = 0;
    bool first = true;
    while (!head.empty()) {
        const size_t eol = head.find("\r\n");
        const std::string_view line = head.substr(0, eol);
        head.remove_prefix(eol == std::string_view::npos ? head.size() : eol + 2);
        if (line.size() > MAX_LINE) {
            why = "line too long";
            return std::nullopt;
        }
        if (line.empty()) break;
        // The extra one is the request line, which is counted here along with the headers.
        if (++lines > MAX_HEADER_LINES + 1) {
            why = "too many header lines";
            return std::nullopt;
        }
        if (first) {
            first = false;
            const std::vector<std::string_view> w = Words(line);
            if (w.size() >= 2 && (w[0] == "GET" || w[0] == "POST")) {
                r.method = w[0] == "GET" ? Method::Get : Method::Post;
                if (!Mount_Name(w[1], r.mount)) {
                    why = "bad mount point";
                    return std::nullopt;
                }
            } else if (w.size() >= 3 && w[0] == "SOURCE") {
                r.method = Method::Source;
                r.source_password.assign(w[1]);
                if (!Mount_Name(w[2], r.mount)) {
                    why = "bad mount point";
                    return std::nullopt;
                }
            } else {
                why = "not an NTRIP request";
                return std::nullopt;
            }
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (Same_Name(name, "Ntrip-Version")) {
            if (Same_Name(value, "Ntrip/2.0")) r.version = 2;
        } else if (Same_Name(name, "Authorization")) {
            if (value.size() < 6 || !Same_Name(value.substr(0, 6), "Basic ")) continue;
            const std::optional<std::string> pair = Base64_Decode(Trim(value.substr(6)));
            // Unreadable credentials do not reject the request here; the header is ignored, and
            // has_basic stays as it was.
            if (!pair) continue;
            // The first colon splits, so a password may contain colons: "u:a:b" gives user "u" and
            // password "a:b".
            const size_t split = pair->find(':');
            if (split == std::string::npos) continue;
            r.has_basic = true;
            r.user = pair->substr(0, split);
            r.password = pair->substr(split + 1);
        }
    }
    if (first) {
        why = "empty request";
        return std::nullopt;
    }
    // POST exists only in version 2, so it counts as such even without the Ntrip-Version header.
    if (r.method == Method::Post) r.version = 2;
    return r;
}

}  // namespace ntrip
