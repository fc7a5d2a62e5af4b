// Which walls the race leaves out of the wall query natively: by the wall's
// kind, the shape's two half-words m and h, and the race's words.
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "track_collision/guest_words.h"
#include "track_collision/wall_query.h"
#include "track_collision/wall_race_words.h"

namespace track_collision {
namespace {

namespace wr = wall_race;

// IgnoresWall keeps m, widened to a word, at +80 of its frame for ModeSkips.
constexpr uint32_t kModeWord = 80;

int32_t Signed(const uint8_t* base, uint32_t a) { return static_cast<int32_t>(Word(base, a)); }
uint32_t RaceWord(const uint8_t* base, uint32_t offset) { return Word(base, Word(base, wr::kRaceData) + offset); }

}  // namespace

// The answer starts at 1 and drops to 0 only when the word at `mode` is not 2, the race mode
// qualifies and a rule bit is set. Race modes 3, 4, 7 and 8 qualify by themselves, mode 5 only
// with a session word of 1 or 3; 2 and below, 6, and 9 upwards keep the 1 without the rule bits
// being read.
uint32_t WallQueryModeSkips(uint8_t* base, uint32_t mode) {
    uint32_t skips = 1;
    if (Word(base, mode) != wr::kModeUnset) {
        const int32_t race_mode = static_cast<int32_t>(RaceWord(base, wr::kMode));
        if (race_mode > 2) {
            bool asks_rules = race_mode < 5 || race_mode == 7 || race_mode == 8;
            if (!asks_rules && race_mode == 5) {
                const int32_t session = Signed(base, Word(base, wr::kSession) + wr::kSessionWord);
                asks_rules = session == 1 || session == 3;
            }
            if (asks_rules) skips = (RaceWord(base, wr::kRuleBits) & wr::kRuleMask) == 0 ? 1 : 0;
        }
    }
    QEL_LOG_ONCE("sub_820FC870 WallQuery::ModeSkips");
    return skips;
}

uint32_t WallQueryIgnoresWall(uint8_t* base, uint32_t kind_at, uint32_t m_at, uint32_t h_at, uint32_t frame) {
    const uint32_t kind = guest::load_be<uint16_t>(base, kind_at);
    const uint32_t m = guest::load_be<uint16_t>(base, m_at);
    auto mode_skips = [&] {
        // ModeSkips takes the address of a 32-bit word while m is a half-word, so m is widened
        // into the frame first. Kinds that never call this leave that word untouched.
        SetWord(base, frame + kModeWord, m);
        return WallQueryModeSkips(base, frame + kModeWord) != 0;
    };
    auto variant = [&] { return static_cast<int32_t>(RaceWord(base, wr::kVariant)); };
    auto race_mode_is_two = [&] { return static_cast<int32_t>(RaceWord(base, wr::kMode)) == 2; };
    // Every bit asked for must be set: kind 9 passes 0x0C, so 0x04 alone does not count.
    auto barrier = [&](uint32_t bits) { return (RaceWord(base, wr::kBarrierBits) & bits) == bits; };

    if (kind == 2) return m == 2 ? 1 : 0;
    if (kind == 3) {
        // h is read last, only once the three tests before it hold.
        const bool leave_out = m == 0 && race_mode_is_two() && (RaceWord(base, wr::kRuleBits) & wr::kRuleMask) == 0 &&
                          guest::load_be<uint16_t>(base, h_at) == 0;
        return leave_out ? 1 : 0;
    }
    if (kind >= 8 && kind <= 10) {
        static constexpr uint32_t kBarrier[3] = {0x10u, 0x0Cu, 0x20u};
        return m == 2 || !race_mode_is_two() || barrier(kBarrier[kind - 8]) ? 1 : 0;
    }
    // Kind 18 stays in only for variant 2, as 18 - 16 = 2.
    if (kind >= 16 && kind <= 22) return mode_skips() || variant() != static_cast<int32_t>(kind - 16) ? 1 : 0;
    if (kind == 23) {
        if (mode_skips()) return 1;
        const int32_t v = variant();
        // Unlike its neighbours, this kind serves three variants.
        return v != 4 && v != 5 && v != 7 ? 1 : 0;
    }
    if (kind >= 30 && kind <= 41) {
        static constexpr int32_t kLateVariants[4] = {21, 22, 19, 20};  // kinds 38 to 41
        // Kind 30 wants variant 11 and kind 37 variant 18; from 38 on the table replaces the
        // subtraction.
        const int32_t wanted = kind <= 37 ? static_cast<int32_t>(kind - 19) : kLateVariants[kind - 38];
        return mode_skips() || variant() != wanted ? 1 : 0;
    }
    // The shift binds before the mask: kind 53 tests bit 3, and a clear bit leaves the wall out.
    if (kind >= 50 && kind <= 61) return (RaceWord(base, wr::kGateBits) >> (kind - 50) & 1u) == 0 ? 1 : 0;
    return 1;  // 0, 1, 4-7, 11-15, 24-29, 42-49 and 62 on: always left out
}

}  // namespace track_collision
