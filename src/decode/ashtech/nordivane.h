// The Nordivane 2200 and 2204 receivers: the Ashtech protocol once they have
// been switched into it, with a start of their own (wake-up, mode switch at
// every speed, version banner, port search) and command lines that end in a
// check character.
#pragma once

#include "decode/ashtech/ashtech.h"

class Nordivane_2200 : public Ashtech {
  public:
    static constexpr const char* CLASS_NAME = "Nordivane 2200";
    static constexpr const char* SOURCE_FILE_NDV = "NDV_2200";

    // "AROVER 1" and "AROVER 3" with their check characters, and the line that
    // keeps the receiver from breaking off its output.
    static const char* const COMMAND_NDV_57600;
    static const char* const COMMAND_NORDIVANE;
    static const char* const COMMAND_DISABLE_BREAK;
    // Line feed, "??", line feed: answered with the version banner.
    static const char* const COMMAND_VERSION;

    static Nordivane_2200* Construct(bool no_receiver_control);
    explicit Nordivane_2200(bool no_receiver_control);

    int max_Sats() override { return 12; }
    // "Nordivane 2204" when the receiver identified itself as one.
    const char* GetName() const override;
    bool IsInheritedFrom(const char* name) const override;
    bool Init_Port(Byte_Server& source, unsigned int speed) override;
    bool Set_Speed_2(unsigned long speed) override;
    bool Get_Data() override;

    // Exclusive-or of all characters of a command text.
    static char Check_Character(const char* text);
};
