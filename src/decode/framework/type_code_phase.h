// What a receiver can measure and supply, and its shortest recording interval.
#pragma once

#include <cstdint>

#include "platform/kernel/object.h"

// Keeps the capabilities as single bits of one word. Decoder inherits it virtually, so a receiver
// class has one shared set however many of its bases refer to it.
class Type_Code_Phase : public virtual Object {
  public:
    // Capability bits, numbered from the least significant.
    enum Bit : unsigned {
        // The numbers have gaps at 3, 7, 11 to 13 and 16. Get_Code_Phase_Value hands out the whole
        // word, so renumbering a bit changes what its callers see.
        BIT_CA_CODE = 0,
        BIT_P1_CODE = 1,
        BIT_P2_CODE = 2,
        BIT_CA_PHASE = 4,
        BIT_P1_PHASE = 5,
        BIT_P2_PHASE = 6,
        BIT_CA_DOPPLER = 8,
        BIT_P1_DOPPLER = 9,
        BIT_P2_DOPPLER = 10,
        BIT_RTCM = 14,
        BIT_MET = 15,
        BIT_GPS = 17,
        BIT_GLONASS = 18,
        BIT_GENERATES_RTCM = 19,
    };

    static Type_Code_Phase* Construct(const char* const name);
    static Type_Code_Phase* Construct(const char* const name, bool ca_code, bool p1_code,
                                      bool p2_code, bool ca_phase, bool p1_phase, bool p2_phase,
                                      bool ca_doppler, bool p1_doppler, bool p2_doppler, bool rtcm,
                                      bool met, bool gps, bool glonass, bool generates_rtcm,
                                      unsigned long min_inter);

    bool has_CA_Code() const { return Bit_Set(BIT_CA_CODE); }
    bool has_P1_Code() const { return Bit_Set(BIT_P1_CODE); }
    bool has_P2_Code() const { return Bit_Set(BIT_P2_CODE); }
    bool has_CA_Phase() const { return Bit_Set(BIT_CA_PHASE); }
    bool has_P1_Phase() const { return Bit_Set(BIT_P1_PHASE); }
    bool has_P2_Phase() const { return Bit_Set(BIT_P2_PHASE); }
    bool has_CA_Doppler() const { return Bit_Set(BIT_CA_DOPPLER); }
    bool has_P1_Doppler() const { return Bit_Set(BIT_P1_DOPPLER); }
    bool has_P2_Doppler() const { return Bit_Set(BIT_P2_DOPPLER); }
    bool has_RTCM() const { return Bit_Set(BIT_RTCM); }
    bool has_Met() const { return Bit_Set(BIT_MET); }
    // GPS and GLONASS without an argument are queries, whereas CA_Code and its neighbours with a
    // bool change the set.
    bool GPS() const { return Bit_Set(BIT_GPS); }
    bool GLONASS() const { return Bit_Set(BIT_GLONASS); }
    bool Generates_RTCM() const { return Bit_Set(BIT_GENERATES_RTCM); }
    // There is no setter for the interval: it keeps the value given to the long constructor, or 0
    // with the other two.
    unsigned long has_min_inter() const { return min_inter; }
    uint32_t Get_Code_Phase_Value() const { return Code_Phase_Value; }

    // Setters exist for the nine code, phase and Doppler bits only. The RTCM, met, GPS, GLONASS
    // and generator bits can be set solely through the long constructor.
    void CA_Code(bool on) { Set_Bit(BIT_CA_CODE, on); }
    void P1_Code(bool on) { Set_Bit(BIT_P1_CODE, on); }
    void P2_Code(bool on) { Set_Bit(BIT_P2_CODE, on); }
    void CA_Phase(bool on) { Set_Bit(BIT_CA_PHASE, on); }
    void P1_Phase(bool on) { Set_Bit(BIT_P1_PHASE, on); }
    void P2_Phase(bool on) { Set_Bit(BIT_P2_PHASE, on); }
    void CA_Doppler(bool on) { Set_Bit(BIT_CA_DOPPLER, on); }
    void P1_Doppler(bool on) { Set_Bit(BIT_P1_DOPPLER, on); }
    void P2_Doppler(bool on) { Set_Bit(BIT_P2_DOPPLER, on); }

    // Display name: ClassName of this class, Name of the most-derived one.
    static const char* ClassName() { return "Code_Phase"; }
    virtual const char* Name() const { return ClassName(); }
    // Any combination of bits is accepted, the empty one included, so this part never makes
    // Decoder::IsValid fail.
    bool IsValid() const override { return true; }
    bool IsInheritedFrom(const char* name) const override;

  protected:
    // Runs when a most-derived class does not name this virtual base in its initializers. The set
    // then starts empty and the class has to switch on its capabilities itself.
    Type_Code_Phase() = default;
    explicit Type_Code_Phase(const char* const name);
    Type_Code_Phase(const char* const name, bool ca_code, bool p1_code, bool p2_code, bool ca_phase,
                    bool p1_phase, bool p2_phase, bool ca_doppler, bool p1_doppler, bool p2_doppler,
                    bool rtcm, bool met, bool gps, bool glonass, bool generates_rtcm,
                    unsigned long min_inter);

  private:
    // Shifts the wanted bit down to position 0 and masks the rest: for the word 0x11, bit 4 gives
    // 1 and bit 5 gives 0.
    bool Bit_Set(unsigned bit) const { return (Code_Phase_Value >> bit) & 1u; }
    // Changes one bit and leaves the others alone: switching on bit 4 turns 0x1 into 0x11, and
    // switching it off again restores 0x1. The bit must be below 32, the width of the word.
    void Set_Bit(unsigned bit, bool on) {
        Code_Phase_Value =
            on ? (Code_Phase_Value | (1u << bit)) : (Code_Phase_Value & ~(1u << bit));
    }

    uint32_t Code_Phase_Value = 0;
    uint32_t min_inter = 0;
};
