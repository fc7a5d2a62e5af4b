// Translated functions: the statistic topic pickers. Each walks the level
// down from the player's level and tests six conditions of the running
// statistics against the thresholds of that level (floats of the title
// image, or fixed integers); the first that holds names the topic.
#include "qel_pch.h"

#include "ppc_float_ops.h"

#include "records/save_progress_days.h"

using namespace save_progress::days;

namespace {

constexpr int32_t kLevels = 15;

// Threshold floats of the title image, by level index 0 to 14.
constexpr uint32_t kA1[kLevels] = {0x82008230, 0x8200822C, 0x820021E4, 0x82008228, 0x82002950,
                                   0x82008224, 0x82008220, 0x8200821C, 0x82008218, 0x82008214,
                                   0x82008210, 0x8200820C, 0x82008208, 0x82008204, 0x82002674};
constexpr uint32_t kA2[kLevels] = {0x82008200, 0x820021F8, 0x820081FC, 0x820081F8, 0x820081F4,
                                   0x8200690C, 0x820021F4, 0x820081F0, 0x820081EC, 0x820081E8,
                                   0x820081E4, 0x820081E0, 0x820035B0, 0x820081DC, 0x82000C34};
constexpr uint32_t kA3[kLevels] = {0x82001FB8, 0x82006630, 0x820081D8, 0x820081D4, 0x820081D0,
                                   0x820081CC, 0x82002C34, 0x820081C8, 0x820081C4, 0x820081C0,
                                   0x820027A4, 0x820081BC, 0x820081B8, 0x820081B4, 0x820081B0};
constexpr uint32_t kA5[kLevels] = {0x820021F4, 0x82001FD8, 0x820029D0, 0x82002568, 0x82008034,
                                   0x82000D44, 0x820081AC, 0x82001FB0, 0x82002564, 0x8200257C,
                                   0x820081A8, 0x82000F14, 0x820081A4, 0x82002A20, 0x82002C3C};
constexpr int32_t kA6[kLevels] = {5, 7, 9, 11, 13, 15, 18, 21, 24, 27, 30, 33, 37, 41, 45};
constexpr int32_t kA4First = 10;  // the percentage of level index i is 10 + i

constexpr uint32_t kB1[kLevels] = {0x820021F8, 0x820029E0, 0x8200822C, 0x82002950, 0x82002674,
                                   0x82008294, 0x820021E8, 0x82008290, 0x82002C40, 0x820027A8,
                                   0x82002CB8, 0x820029F0, 0x820029D4, 0x82002CB0, 0x82000A30};
constexpr uint32_t kB2[kLevels] = {0x82002574, 0x8200822C, 0x82008228, 0x82008220, 0x82002674,
                                   0x8200828C, 0x82008288, 0x82008284, 0x82002CF0, 0x820027A8,
                                   0x82002CB8, 0x820029F0, 0x820029D4, 0x82002CB0, 0x82000A30};
constexpr uint32_t kB3[kLevels] = {0x82000F14, 0x820067B0, 0x82008280, 0x820067B4, 0x8200827C,
                                   0x82001E8C, 0x82008278, 0x82008274, 0x82008270, 0x8200826C,
                                   0x82001E88, 0x82008268, 0x82008264, 0x82008260, 0x8200825C};
// The fourth and fifth conditions share one table.
constexpr uint32_t kB45[kLevels] = {0x820021F4, 0x82008258, 0x82002CAC, 0x820081E0, 0x820035B0,
                                    0x820081DC, 0x82000C34, 0x82006844, 0x82001FD8, 0x82002C84,
                                    0x82002C78, 0x82002C6C, 0x820021EC, 0x820035A8, 0x82002568};
constexpr uint32_t kB6[kLevels] = {0x82002A0C, 0x82002FA8, 0x82001FC0, 0x82008250, 0x82001BDC,
                                   0x82008254, 0x8200824C, 0x82008248, 0x82008244, 0x82008240,
                                   0x82001FC8, 0x8200823C, 0x82006964, 0x82008238, 0x82008234};

double F(uint8_t* base, uint32_t address) { return ppc_ops::Lfs(base, address); }
int32_t Half(uint8_t* base, uint32_t address) { return static_cast<int16_t>(PPC_LOAD_U16(address)); }

// The highest level index to test; a level above 15 would read past the tables.
int32_t TopIndex(int32_t level) {
    if (level > kLevels) {
        // qel-fix: the threshold tables have 15 levels; a larger level starts at the last.
        ReportBound(Bound::kLevel, level);
        return kLevels - 1;
    }
    return level - 1;
}

// The first condition c (1 to 6) that holds at level index i gives i + 15 (c - 1).
template <class Condition>
int32_t FirstHit(int32_t level, Condition holds) {
    for (int32_t i = TopIndex(level); i >= 0; --i)
        for (int32_t c = 1; c <= 6; ++c)
            if (holds(i, c)) return i + kLevels * (c - 1);
    return -1;
}

}  // namespace

// SaveData::PickStatTopicA (0x82110CA8): r3 = save record, r4 = working
// topics, r5 = level; topic a = {0, index} when a condition holds.
PPC_FUNC_IMPL(__imp__sub_82110CA8) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3), w = static_cast<uint32_t>(ctx.r4);
    const int32_t level = static_cast<int32_t>(static_cast<uint32_t>(ctx.r5));
    const int32_t p66 = Percent(ctx, base, Half(base, s + save::kCounter66), Half(base, s + save::kLevelSource));
    const double v5952 = F(base, s + save::kStat5952), v5960 = F(base, s + save::kStat5960);
    const double v5968 = F(base, s + save::kStat5968);
    const int32_t n6016 = Half(base, s + save::kCount6016);
    const int32_t index = FirstHit(level, [&](int32_t i, int32_t c) {
        switch (c) {
            case 1: return F(base, kA1[i]) > v5960;
            case 2: return !(F(base, kA2[i]) > v5960);
            case 3: return !(F(base, kA3[i]) > v5952);
            case 4: return p66 >= kA4First + i;
            case 5: return !(F(base, kA5[i]) > v5968);
            default: return kA6[i] <= n6016;
        }
    });
    if (index < 0) {
        ctx.r3 = 0;
        return;
    }
    PPC_STORE_U32(w + topics::kKindA, topics::kKindStatA);
    PPC_STORE_U16(w + topics::kIndexA, static_cast<uint16_t>(index));
    ctx.r3 = 1;
}

// SaveData::PickStatTopicB (0x82111140): the same arguments; topic b = {2, index}.
PPC_FUNC_IMPL(__imp__sub_82111140) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3), w = static_cast<uint32_t>(ctx.r4);
    const int32_t level = static_cast<int32_t>(static_cast<uint32_t>(ctx.r5));
    const int32_t p60 = Percent(ctx, base, Half(base, s + save::kCounter60), Half(base, s + save::kLevelSource));
    const double v5928 = F(base, s + save::kStat5928), v5936 = F(base, s + save::kStat5936);
    const double v6040 = F(base, s + save::kTotal6040);
    const int32_t index = FirstHit(level, [&](int32_t i, int32_t c) {
        switch (c) {
            case 1: return F(base, kB1[i]) > v5936;
            case 2: return F(base, kB2[i]) > v5928;
            case 3: return !(F(base, kB3[i]) > static_cast<double>(p60));
            case 4: return !(F(base, kB45[i]) > v5936);
            case 5: return !(F(base, kB45[i]) > v5928);
            default: return !(F(base, kB6[i]) > v6040);
        }
    });
    if (index < 0) {
        ctx.r3 = 0;
        return;
    }
    PPC_STORE_U32(w + topics::kKindB, topics::kKindStatB);
    PPC_STORE_U16(w + topics::kIndexB, static_cast<uint16_t>(index));
    ctx.r3 = 1;
}
