// The fast-correction state that the WAAS adaptor keeps between messages:
// the satellite mask in force with its IODP and, per mask slot, the last fast
// correction, its UDREI and degradation indicator, and the reception time of
// each of the four correction blocks.
#pragma once

#include <array>

struct WAAS_Data;
class WAASData;
class WAAS_Bits;

class WAAS_Corrections {
  public:
    static constexpr int SLOTS = 51;
    static constexpr int BLOCKS = 4;

    // Applies one message to the state and builds the block that reports
    // the corrections held afterwards. The caller owns the block.
    WAASData* Decode(const WAAS_Data& record);

    int Iodp() const { return iodp_; }
    int Satellite(int slot) const { return In_Range(slot) ? satellites_[slot] : -1; }
    int Fast_Correction(int slot) const { return In_Range(slot) ? fast_[slot] : -1; }
    int Udrei(int slot) const { return In_Range(slot) ? udrei_[slot] : -1; }
    int Degradation(int slot) const { return In_Range(slot) ? degradation_[slot] : -1; }
    double Block_Time(int block) const {
        return block >= 0 && block < BLOCKS ? block_times_[block] : -1.0;
    }

  private:
    void Apply_Mask(const WAAS_Bits& bits);
    void Apply_Fast(const WAAS_Bits& bits, int block, double t);
    void Apply_Degradation(const WAAS_Bits& bits);
    void Apply_Mixed(const WAAS_Bits& bits, double t);
    // True when the two data bits from first_bit on equal the IODP in force.
    bool Iodp_Matches(const WAAS_Bits& bits, int first_bit) const;
    WAASData* Make_Block(int satellite, int type, double t);

    static bool In_Range(int slot) { return slot >= 0 && slot < SLOTS; }

    int iodp_ = -1;
    std::array<int, SLOTS> satellites_ = Filled(-1);
    std::array<int, SLOTS> fast_ = Filled(-1);
    std::array<int, SLOTS> udrei_ = Filled(-1);
    std::array<int, SLOTS> degradation_ = Filled(-1);
    std::array<double, BLOCKS> block_times_{-1.0, -1.0, -1.0, -1.0};

    static constexpr std::array<int, SLOTS> Filled(int v) {
        std::array<int, SLOTS> a{};
        a.fill(v);
        return a;
    }
};
