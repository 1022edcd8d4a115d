// The layout of every record that crosses the module boundary as plain
// memory: the host's settings (DecoderSettings, read and written by the
// module) and the kernel records that the record blocks hand out by
// reference. They hold no pointers but the settings' two, so a host built
// for 32-bit Windows and one built for x86-64 read the records alike; the
// build fails wherever a compiler lays them out otherwise. Everything else
// crosses as interfaces, called through their tables.
#include <cstddef>

#include "contracts/host/ov_raw_decoder.h"
#include "platform/kernel/records.h"

namespace {

constexpr std::size_t Round_Up(std::size_t n, std::size_t alignment) {
    return (n + alignment - 1) / alignment * alignment;
}

}  // namespace

static_assert(sizeof(KeplerData) == 208 && alignof(KeplerData) == 8);
static_assert(offsetof(KeplerData, week) == 4 && offsetof(KeplerData, toe) == 8);
static_assert(offsetof(KeplerData, reserved) == 168 && offsetof(KeplerData, tgd) == 176);
static_assert(offsetof(KeplerData, accuracy) == 184 && offsetof(KeplerData, tow) == 200);

static_assert(sizeof(GlonassEph) == 104);
static_assert(offsetof(GlonassEph, ax) == 48 && offsetof(GlonassEph, term3) == 64);
static_assert(offsetof(GlonassEph, clock2) == 72 && offsetof(GlonassEph, tod) == 80);
static_assert(offsetof(GlonassEph, slot) == 84 && offsetof(GlonassEph, reserved) == 88);
static_assert(offsetof(GlonassEph, tref) == 92 && offsetof(GlonassEph, leap) == 100);

static_assert(sizeof(almanac) == 88);
static_assert(offsetof(almanac, week) == 2 && offsetof(almanac, toa) == 4);
static_assert(offsetof(almanac, e) == 8 && offsetof(almanac, omegadot) == 72);
static_assert(offsetof(almanac, trecv) == 80);

static_assert(sizeof(IONOT) == 72 && offsetof(IONOT, beta) == 32 && offsetof(IONOT, time) == 64);
static_assert(sizeof(UTCT) == 48 && offsetof(UTCT, tot) == 16);
static_assert(offsetof(UTCT, WNt) == 24 && offsetof(UTCT, time) == 44);
static_assert(sizeof(Voltage_Data) == 80);
static_assert(offsetof(Voltage_Data, count) == 8 && offsetof(Voltage_Data, volts) == 16);

// The settings: two flags, five 32-bit values, two pointers, a text, three
// values, a text and a 32-bit value, each at its natural alignment.
namespace settings_layout {
constexpr std::size_t P = sizeof(void*);
constexpr std::size_t TEXT = sizeof(CString);
constexpr std::size_t TEXT_ALIGN = alignof(CString);
constexpr std::size_t CAPTION = Round_Up(24 + 2 * P, TEXT_ALIGN);
constexpr std::size_t TEXT2 = Round_Up(CAPTION + TEXT + 9, TEXT_ALIGN);
static_assert(offsetof(DecoderSettings, flag2) == 1 && offsetof(DecoderSettings, value1) == 4);
static_assert(offsetof(DecoderSettings, value5) == 20 && offsetof(DecoderSettings, port) == 24);
static_assert(offsetof(DecoderSettings, source) == 24 + P);
static_assert(offsetof(DecoderSettings, caption) == CAPTION);
static_assert(offsetof(DecoderSettings, model_type) == CAPTION + TEXT);
static_assert(offsetof(DecoderSettings, host_receiver_code) == CAPTION + TEXT + 4);
static_assert(offsetof(DecoderSettings, single_frequency) == CAPTION + TEXT + 8);
static_assert(offsetof(DecoderSettings, text2) == TEXT2);
static_assert(offsetof(DecoderSettings, value6) == TEXT2 + TEXT);
static_assert(sizeof(DecoderSettings) == Round_Up(TEXT2 + TEXT + 4, alignof(DecoderSettings)));
}  // namespace settings_layout
