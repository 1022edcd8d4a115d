/*
 * Each receiver class hands its capabilities and device number to its bases, then sets the model
 * number that selects its row in per-model tables, such as the position queries sent by Idle. The
 * type test tries the class's own name and then passes the question up to Ashtech_Real.
 */
#include "decode/ashtech/models.h"

#include <new>

namespace {
// Number of port speeds not above the given one.
int Speeds_Up_To(unsigned long top) {
    int n = 0;
    // A comparison adds 1 or 0. The count describes the leading entries of the table only while
    // COM_SPEED is in ascending order.
    for (unsigned long s : Ashtech::COM_SPEED) n += s <= top;
    return n;
}
}  // namespace

// Capability flags, in the order C/A, P1, P2 code; phases; Dopplers; RTCM,
// met, GPS, GLONASS, generates RTCM; then the shortest interval in ms.

Ashtech_Z12::Ashtech_Z12(bool no_control)
    : Object(CLASS_NAME),
      Type_Code_Phase(CLASS_NAME, true, true, true, true, true, true, true, true, true, true, true,
                      true, false, false, 500),
      String_Byte_Server(CLASS_NAME, 4096, nullptr),
      Ashtech_Real(CLASS_NAME, DN_Z12, no_control) {
    // Row 0 is also the one Model_Row falls back to for a number outside the table.
    model = 0;
}

Ashtech_Z12* Ashtech_Z12::Construct(bool no_control) {
    // Yields null when memory runs out; an exception thrown by a constructor would still reach the
    // caller.
    return new (std::nothrow) Ashtech_Z12(no_control);
}

const char* Ashtech_Z12::GetName() const {
    // The name depends on the identification held at the time of the call, so it can change during
    // a session; the type test keeps to CLASS_NAME.
    return rid_type == Rid_Code("UZ") ? "Ashtech Z-FX" : CLASS_NAME;
}

bool Ashtech_Z12::IsInheritedFrom(const char* name) const {
    return Same_Name(name, CLASS_NAME) || Ashtech_Real::IsInheritedFrom(name);
}

bool Ashtech_Z12::RTCM_UseCA() {
    bool put = Put("$PASHS,RTC,COD,CA\r\n");
    // Work stands first so that it runs even after a failed Put; the other order would skip it.
    return Work() && put;
}

bool Ashtech_Z12::RTCM_UseL1P() {
    bool put = Put("$PASHS,RTC,COD,L1P\r\n");
    return Work() && put;
}

Ashtech_CA12::Ashtech_CA12(bool no_control)
    : Object(CLASS_NAME),
      Type_Code_Phase(CLASS_NAME, true, false, false, true, false, false, true, false, false, true,
                      true, true, false, false, 500),
      String_Byte_Server(CLASS_NAME, 4096, nullptr),
      Ashtech_Real(CLASS_NAME, DN_SCA12, no_control) {
    model = 2;
    // Limits this model to the table speeds up to 38400.
    speed_count = Speeds_Up_To(38400);
}

Ashtech_CA12* Ashtech_CA12::Construct(bool no_control) {
    return new (std::nothrow) Ashtech_CA12(no_control);
}

bool Ashtech_CA12::IsInheritedFrom(const char* name) const {
    return Same_Name(name, CLASS_NAME) || Ashtech_Real::IsInheritedFrom(name);
}

// C/A code, phase and Doppler only, for GPS and GLONASS, without RTCM or met; its shortest
// interval is 200 ms against 500 for the other classes here.
Ashtech_GG24::Ashtech_GG24(bool no_control)
    : Object(CLASS_NAME),
      Type_Code_Phase(CLASS_NAME, true, false, false, true, false, false, true, false, false, false,
                      false, true, true, false, 200),
      String_Byte_Server(CLASS_NAME, 4096, nullptr),
      Ashtech_Real(CLASS_NAME, DN_GG24, no_control) {
    model = 1;
}

Ashtech_GG24* Ashtech_GG24::Construct(bool no_control) {
    return new (std::nothrow) Ashtech_GG24(no_control);
}

bool Ashtech_GG24::IsInheritedFrom(const char* name) const {
    return Same_Name(name, CLASS_NAME) || Ashtech_Real::IsInheritedFrom(name);
}

// Differs from the Z12 flags only in having GLONASS set.
Ashtech_Z18::Ashtech_Z18(bool no_control)
    : Object(CLASS_NAME),
      Type_Code_Phase(CLASS_NAME, true, true, true, true, true, true, true, true, true, true, true,
                      true, true, false, 500),
      String_Byte_Server(CLASS_NAME, 4096, nullptr),
      Ashtech_Real(CLASS_NAME, DN_Z18, no_control) {
    model = 4;
}

Ashtech_Z18* Ashtech_Z18::Construct(bool no_control) {
    return new (std::nothrow) Ashtech_Z18(no_control);
}

bool Ashtech_Z18::IsInheritedFrom(const char* name) const {
    return Same_Name(name, CLASS_NAME) || Ashtech_Real::IsInheritedFrom(name);
}
