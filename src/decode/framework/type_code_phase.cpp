/*
 * Builds capability sets, either empty or from a list of flags that is folded into one 32-bit
 * word. Construct creates a free-standing object through a local subclass, since the constructors
 * of the class are protected. The name travels to the virtual base Object and is not kept by
 * Type_Code_Phase itself.
 */
#include "decode/framework/type_code_phase.h"

#include <new>
#include <utility>

namespace {
// A Type_Code_Phase of its own, for Construct.
class Standalone_Code_Phase final : public Type_Code_Phase {
  public:
    // Object is a virtual base, so the most-derived class has to hand it the name; an initializer
    // in Type_Code_Phase would be ignored here.
    explicit Standalone_Code_Phase(const char* const name) : Object(name), Type_Code_Phase(name) {}
    // Forwards the flags unchanged, so their order must match the long constructor exactly;
    // swapped bool arguments would compile without complaint.
    template <typename... Flags>
    Standalone_Code_Phase(const char* const name, Flags... flags)
        : Object(name), Type_Code_Phase(name, flags...) {}
};
}  // namespace

Type_Code_Phase::Type_Code_Phase(const char* const) {}

Type_Code_Phase::Type_Code_Phase(const char* const, bool ca_code, bool p1_code, bool p2_code,
                                 bool ca_phase, bool p1_phase, bool p2_phase, bool ca_doppler,
                                 bool p1_doppler, bool p2_doppler, bool rtcm, bool met, bool gps,
                                 bool glonass, bool generates_rtcm, unsigned long min_inter_ms)
    : min_inter(static_cast<uint32_t>(min_inter_ms)) {
    // Pairs each flag with its bit, so the bit numbers need not follow the parameter order. With
    // only ca_code, ca_phase and gps set, bits 0, 4 and 17 give 1 + 16 + 131072 = 131089.
    const std::pair<Bit, bool> bits[] = {
        {BIT_CA_CODE, ca_code},
        {BIT_P1_CODE, p1_code},
        {BIT_P2_CODE, p2_code},
        {BIT_CA_PHASE, ca_phase},
        {BIT_P1_PHASE, p1_phase},
        {BIT_P2_PHASE, p2_phase},
        {BIT_CA_DOPPLER, ca_doppler},
        {BIT_P1_DOPPLER, p1_doppler},
        {BIT_P2_DOPPLER, p2_doppler},
        {BIT_RTCM, rtcm},
        {BIT_MET, met},
        {BIT_GPS, gps},
        {BIT_GLONASS, glonass},
        {BIT_GENERATES_RTCM, generates_rtcm},
    };
    for (const auto& [bit, on] : bits) Set_Bit(bit, on);
}

// Returns an object with no capability and an interval of 0, or null when memory runs out. The
// caller owns it.
Type_Code_Phase* Type_Code_Phase::Construct(const char* const name) {
    return new (std::nothrow) Standalone_Code_Phase(name);
}

Type_Code_Phase* Type_Code_Phase::Construct(const char* const name, bool ca_code, bool p1_code,
                                            bool p2_code, bool ca_phase, bool p1_phase,
                                            bool p2_phase, bool ca_doppler, bool p1_doppler,
                                            bool p2_doppler, bool rtcm, bool met, bool gps,
                                            bool glonass, bool generates_rtcm,
                                            unsigned long min_inter) {
    return new (std::nothrow) Standalone_Code_Phase(
        name, ca_code, p1_code, p2_code, ca_phase, p1_phase, p2_phase, ca_doppler, p1_doppler,
        p2_doppler, rtcm, met, gps, glonass, generates_rtcm, min_inter);
}

bool Type_Code_Phase::IsInheritedFrom(const char* name) const {
    return Same_Name(name, ClassName()) || Object::IsInheritedFrom(name);
}
