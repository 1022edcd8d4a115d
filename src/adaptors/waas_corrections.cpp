/*
 * Folds each WAAS message into a stored set of fast corrections and reports what is then held.
 * Decode picks an Apply method by message type and afterwards calls Make_Block. A mask has to come
 * first: it assigns satellites to slots and sets the IODP, and the other Apply methods drop a
 * message whose IODP differs. The per-slot arrays share the mask slot as index, and a UDREI of -1
 * marks a slot with nothing to report.
 */
#include "adaptors/waas_corrections.h"

#include <cstdint>

#include "adaptors/blocks/waas_data.h"
#include "adaptors/waas_bits.h"

namespace {

constexpr int TYPE_MASK = 1;
constexpr int TYPE_FAST_FIRST = 2;
constexpr int TYPE_FAST_LAST = 5;
constexpr int TYPE_DEGRADATION = 7;
constexpr int TYPE_MIXED = 24;

constexpr int SLOTS_PER_BLOCK = 13;
constexpr int FAST_BITS = 12;
constexpr int UDREI_BITS = 4;
constexpr int DEGRADATION_BITS = 4;
constexpr int MIXED_SLOTS = 6;
constexpr double FAST_CORRECTION_UNIT = 0.125;  // metres
constexpr double MAX_CORRECTION_AGE = 200.0;    // seconds

// Ranges of mask bits: data bit d marks satellite number d + 1.
struct Mask_Range {
    int first_bit;
    int last_bit;
};
constexpr Mask_Range MASK_RANGES[] = {{0, 31}, {37, 60}, {119, 137}};
constexpr int MASK_IODP_BIT = 210;

// Reception time in seconds since GPS week 0, formed in 32-bit integers.
double Reception_Time(const WAAS_Bits& bits) {
    const std::uint32_t t = bits.Week() * 604800u + bits.Seconds();
    return static_cast<double>(static_cast<std::int32_t>(t));
}

// Takes the low 12 bits as two's complement: 0x7FF is 2047, 0x800 is -2048 and 0xFFF is -1, which
// scale to 255.875, -256 and -0.125 metres.
int Signed_12(int raw) {
    const int v = raw & 0xFFF;
    return v >= 0x800 ? v - 0x1000 : v;
}

}  // namespace

WAASData* WAAS_Corrections::Decode(const WAAS_Data& record) {
    const WAAS_Bits bits(record);
    const int type = bits.Type();
    const double t = Reception_Time(bits);
    if (type == TYPE_MASK)
        Apply_Mask(bits);
    else if (type >= TYPE_FAST_FIRST && type <= TYPE_FAST_LAST)
        Apply_Fast(bits, type - TYPE_FAST_FIRST, t);
    else if (type == TYPE_DEGRADATION)
        Apply_Degradation(bits);
    else if (type == TYPE_MIXED)
        Apply_Mixed(bits, t);
    return Make_Block(bits.Satellite(), type, t);
}

// The two-bit field gives 0 to 3 while iodp_ starts at -1, so nothing matches before the first
// mask.
bool WAAS_Corrections::Iodp_Matches(const WAAS_Bits& bits, int first_bit) const {
    return static_cast<int>(bits.Field(first_bit, 2)) == iodp_;
}

void WAAS_Corrections::Apply_Mask(const WAAS_Bits& bits) {
    int slot = 0;
    for (const Mask_Range& range : MASK_RANGES)
        for (int d = range.first_bit; d <= range.last_bit && slot < SLOTS; ++d)
            if (bits.Bit(d)) satellites_[slot++] = d + 1;
    // Make_Block stops at the first -1, so the unused slots must all follow the used ones.
    for (; slot < SLOTS; ++slot) satellites_[slot] = -1;
    const int iodp = static_cast<int>(bits.Field(MASK_IODP_BIT, 2));
    // A new IODP may give slots to other satellites. Clearing every UDREI keeps the old
    // corrections unreported until a fast message renews them; a repeated mask with the same IODP
    // leaves them in force.
    if (iodp != iodp_) udrei_.fill(-1);
    iodp_ = iodp;
}

void WAAS_Corrections::Apply_Fast(const WAAS_Bits& bits, int block, double t) {
    if (!Iodp_Matches(bits, 2)) return;
    block_times_[block] = t;
    const int first = SLOTS_PER_BLOCK * block;
    // The last block is short: block 3 starts at slot 39 and has 12 slots left, not 13.
    const int count = std::min(SLOTS_PER_BLOCK, SLOTS - first);
    for (int k = 0; k < count; ++k) {
        fast_[first + k] = static_cast<int>(bits.Field(4 + FAST_BITS * k, FAST_BITS));
        udrei_[first + k] = static_cast<int>(bits.Field(160 + UDREI_BITS * k, UDREI_BITS));
    }
}

void WAAS_Corrections::Apply_Degradation(const WAAS_Bits& bits) {
    if (!Iodp_Matches(bits, 4)) return;
    for (int k = 0; k < SLOTS; ++k)
        degradation_[k] = static_cast<int>(bits.Field(8 + DEGRADATION_BITS * k, DEGRADATION_BITS));
}

void WAAS_Corrections::Apply_Mixed(const WAAS_Bits& bits, double t) {
    if (!Iodp_Matches(bits, 96)) return;
    const int block = static_cast<int>(bits.Field(98, 2));
    const int first = MIXED_SLOTS * block;
    for (int k = 0; k < MIXED_SLOTS; ++k) {
        fast_[first + k] = static_cast<int>(bits.Field(FAST_BITS * k, FAST_BITS));
        udrei_[first + k] = static_cast<int>(bits.Field(72 + UDREI_BITS * k, UDREI_BITS));
    }
    block_times_[block] = t;
}

WAASData* WAAS_Corrections::Make_Block(int satellite, int type, double t) {
    auto* block = new WAASData(t, satellite, block_times_.data());
    block->SetMessage(type);
    for (int k = 0; k < SLOTS && satellites_[k] != -1; ++k) {
        // A skipped slot adds nothing to the block, so the block's own index can fall behind k,
        // while GetDelay below takes the slot k.
        if (udrei_[k] == -1) continue;
        block->Add(satellites_[k], udrei_[k], Signed_12(fast_[k]) * FAST_CORRECTION_UNIT,
                   degradation_[k]);
        // Delivered this once more, then no longer offered until it is renewed.
        if (block->GetDelay(k) > MAX_CORRECTION_AGE) udrei_[k] = -1;
    }
    return block;
}
