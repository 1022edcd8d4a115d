// The users a caster lets in: a file of USER:PASSWORD lines ('#' starts a
// comment). Passwords are compared in constant time and never printed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ntrip {

// Equal texts, in a time that depends on their lengths only.
bool Constant_Time_Equal(std::string_view a, std::string_view b);

class Users {
  public:
    // Reads the file; nullopt with a message that names the file and the
    // line number, never its content.
    static std::optional<Users> Load(const std::string& path, std::string& error);
    bool Empty() const { return entries_.empty(); }
    // Every entry is compared, so that the time tells nothing either.
    bool Allows(std::string_view user, std::string_view password) const;

    // A version 1 source gives a password only: any user's.
    bool Allows_Password(std::string_view password) const;

  private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace ntrip
