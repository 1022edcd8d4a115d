// The Ashtech receiver models: what differs between them is their name,
// receiver number, capabilities, command-table row and port speeds.
#pragma once

#include "decode/ashtech/ashtech_real.h"

// Supplies the answers that differ between receiver models and that shared code asks for through
// virtual calls, on top of Ashtech_Real. The satellite limit feeds the observation reader, which
// rejects a message whose count of satellites still to come is not below it. Three of the classes
// fix their RTCM answers here as constants, while the first declares them without a body. Objects
// come from the static Construct or the explicit constructor, both taking the receiver control
// flag.
class Ashtech_Z12 : public Ashtech_Real {
  public:
    static constexpr const char* CLASS_NAME = "Ashtech Z12";
    static Ashtech_Z12* Construct(bool no_receiver_control);
    explicit Ashtech_Z12(bool no_receiver_control);
    int max_Sats() override { return 12; }
    // "Ashtech Z-FX" when the receiver identified itself as one.
    const char* GetName() const override;
    bool IsInheritedFrom(const char* name) const override;
    bool RTCM_UseCA() override;
    bool RTCM_UseL1P() override;
};

class Ashtech_CA12 : public Ashtech_Real {
  public:
    static constexpr const char* CLASS_NAME = "Ashtech SCA-12";
    static Ashtech_CA12* Construct(bool no_receiver_control);
    explicit Ashtech_CA12(bool no_receiver_control);
    int max_Sats() override { return 12; }
    bool IsInheritedFrom(const char* name) const override;
    bool RTCM_UseCA() override { return true; }
    bool RTCM_UseL1P() override { return false; }
};

class Ashtech_GG24 : public Ashtech_Real {
  public:
    static constexpr const char* CLASS_NAME = "Ashtech GG24";
    static Ashtech_GG24* Construct(bool no_receiver_control);
    explicit Ashtech_GG24(bool no_receiver_control);
    // With 24, Read_Observation accepts remaining counts from 0 to 23. A limit below what the
    // receiver tracks would make it drop the first messages of a full epoch.
    int max_Sats() override { return 24; }
    bool IsInheritedFrom(const char* name) const override;
    bool RTCM_UseCA() override { return true; }
    bool RTCM_UseL1P() override { return false; }
};

class Ashtech_Z18 : public Ashtech_Real {
  public:
    static constexpr const char* CLASS_NAME = "Ashtech Z18";
    static Ashtech_Z18* Construct(bool no_receiver_control);
    explicit Ashtech_Z18(bool no_receiver_control);
    int max_Sats() override { return 18; }
    bool IsInheritedFrom(const char* name) const override;
    bool RTCM_UseCA() override { return true; }
    bool RTCM_UseL1P() override { return true; }
};
