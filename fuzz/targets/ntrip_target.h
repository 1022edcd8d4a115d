// The caster's request handling on heads of any content: the head is found
// within its bound, parsed, and answered; the answer never holds the
// password the request carried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "ntrip/request.h"
#include "ntrip/servers.h"

namespace fuzz_targets {

inline int Ntrip_Request(const uint8_t* data, size_t size) {
    fuzz_support::Run_Environment environment;
    const std::string_view received(reinterpret_cast<const char*>(data), size);
    size_t end = 0;
    const ntrip::Head head = ntrip::Find_Head_End(received, end);
    if (head != ntrip::Head::Complete) {
        fuzz_support::Check(head == ntrip::Head::Too_Large || size < ntrip::MAX_HEAD,
                            "head bound not kept");
        return 0;
    }
    fuzz_support::Check(end <= ntrip::MAX_HEAD && end <= size, "head end outside the head");
    std::string why;
    const std::optional<ntrip::Request> request =
        ntrip::Parse_Request(received.substr(0, end), why);
    if (!request) {
        fuzz_support::Check(!why.empty(), "refusal without a reason");
        return 0;
    }
    for (char c : request->mount)
        fuzz_support::Check(c != '/' && c != '\r' && c != '\n' && c != '%', "mount not a name");
    static const ntrip::Caster caster = [] {
        ntrip::Caster_Settings settings;
        settings.mount = "BASE";
        return ntrip::Caster("fuzz", 4, std::move(settings));
    }();
    const ntrip::Caster::Answer a = caster.Answer_To(*request);
    // The answer is the same whatever the password: it never echoes it.
    ntrip::Request other = *request;
    other.password = "another password";
    other.source_password = "another one";
    fuzz_support::Check(caster.Answer_To(other).text == a.text, "answer depends on the password");
    return 0;
}

}  // namespace fuzz_targets
