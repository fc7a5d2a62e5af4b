#include "frame_pacing/world_sprites.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/log.h"
#include "debug/draw_steps.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/frame_pacer.h"
#include "frame_pacing/guest_restore.h"
#include "frame_pacing/logic_pass_state.h"
#include "frame_pacing/pacing_clock.h"
#include "frame_pacing/pass_facts.h"
#include "guest/byte_order.h"
#include "interpolation/flags.h"
#include "qel_pch.h"

namespace frame_pacing {
namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr int kLinesPerWindow = 40;
constexpr int64_t kLineWindow = 2'000'000'000;
constexpr int64_t kBlendedBatchInterval = 500'000'000;

using Corners = std::array<float, kSpriteElements>;

// --- Sprite states -----------------------------------------------------------

struct SpriteListKey {
    uint32_t list;
    int32_t occurrence;
    bool operator==(const SpriteListKey&) const = default;
};
struct SpriteListKeyHash {
    size_t operator()(const SpriteListKey& key) const {
        return static_cast<size_t>((static_cast<uint64_t>(key.list) << 10) ^
                                   static_cast<uint64_t>(static_cast<int64_t>(key.occurrence)));
    }
};
// The corners of a list's sprites, 16 floats a sprite, as the last two logic
// passes that recorded the list read them.
struct SpriteList {
    std::vector<float> previous;
    std::vector<float> current;
    // The logic pass (by the count of logic passes) that read current.
    uint64_t written_on = 0;
};

struct SingleSpriteKey {
    uint32_t sprite;
    uint32_t caller;  // the guest return address of the recorder's call
    int32_t occurrence;
    bool operator==(const SingleSpriteKey&) const = default;
};
struct SingleSpriteKeyHash {
    size_t operator()(const SingleSpriteKey& key) const {
        return static_cast<size_t>((static_cast<uint64_t>(key.sprite) << 20) ^
                                   (static_cast<uint64_t>(key.caller) << 4) ^
                                   static_cast<uint64_t>(static_cast<int64_t>(key.occurrence)));
    }
};
struct SingleSprite {
    Corners previous{};
    Corners current{};
    // The logic passes in a row, up to written_on, that recorded the sprite.
    uint32_t logic_passes = 0;
    uint64_t written_on = 0;
};

// A budget of lines per window; the window restarts with the first line after
// it ends.
struct LineWindow {
    bool begun = false;
    int64_t start = 0;
    int lines = 0;
    bool Admit(int64_t now) {
        if (!begun || now - start >= kLineWindow) {
            begun = true;
            start = now;
            lines = 0;
        }
        if (lines >= kLinesPerWindow) return false;
        ++lines;
        return true;
    }
};

struct WorldSprites {
    std::unordered_map<SpriteListKey, SpriteList, SpriteListKeyHash> lists;
    PassOccurrences<std::unordered_map<uint32_t, int>> list_occurrences;
    StaleStateEviction list_eviction;
    std::unordered_map<SingleSpriteKey, SingleSprite, SingleSpriteKeyHash> singles;
    PassOccurrences<std::map<std::pair<uint32_t, uint32_t>, int>> single_occurrences;
    StaleStateEviction single_eviction;
    LineWindow list_lines;
    LineWindow single_lines;
    bool blended_batch_begun = false;
    int64_t last_blended_batch = 0;
};
WorldSprites& State() {
    static WorldSprites state;
    return state;
}

bool Blending() {
    return FLAGS_interpolate_draw_state_storage_().get() && FLAGS_blend_world_sprites_storage_().get() &&
           GameMessages_InRace();
}

const char* PassKind() { return GameMessages_IsRenderOnlyPass() ? "render-only" : "logic"; }

// Element k of the corners at guest `corners`: corner k / 4, component k % 4.
uint32_t ElementAt(uint32_t corners, uint32_t k) { return corners + 4 * k; }
Corners ReadCorners(const uint8_t* base, uint32_t corners) {
    Corners values;
    for (uint32_t k = 0; k < kSpriteElements; ++k) values[k] = guest::load_be<float>(base, ElementAt(corners, k));
    return values;
}
bool IsW(uint32_t k) { return k % 4 == 3; }

// The guest still holds the corners the latest logic pass read (a NaN never
// matches), and no element came from a non-finite value or moved more than
// the largest step between the two ticks.
bool Eligible(const Corners& guest, const float* current, const float* previous) {
    for (uint32_t k = 0; k < kSpriteElements; ++k) {
        if (!(guest[k] == current[k])) return false;
        if (!std::isfinite(previous[k])) return false;
        if (!(std::fabs(current[k] - previous[k]) <= kSpriteLargestStep)) return false;
    }
    return true;
}

// previous + (current - previous) * amount, each operation rounded to single.
float Blend(float previous, float current, float amount) {
    const float difference = current - previous;
    const float step = difference * amount;
    return previous + step;
}

// Writes the blended x, y and z of the sprite at guest `corners`; w is left.
void WriteBlended(GuestRestore& restore, uint32_t corners, const float* previous, const float* current,
                  float amount) {
    for (uint32_t k = 0; k < kSpriteElements; ++k) {
        if (IsW(k)) continue;
        // qel-fix: the restore notes the word the guest holds, so a -0.0 that
        // matched a recorded 0.0 comes back as -0.0, bit for bit.
        restore.WriteFloat(ElementAt(corners, k), Blend(previous[k], current[k], amount));
    }
}

// --- Diagnostics -------------------------------------------------------------

void WriteListLine(const uint8_t* base, uint32_t list, WorldSprites& state, int64_t pass, float amount) {
    if (!state.list_lines.Admit(PacingNow()) || !base::LevelEnabled(base::LogLevel::kInfo)) return;
    size_t kept_previous = 0, kept_current = 0;
    const auto found = state.lists.find({list, state.list_occurrences.Peek(list, pass)});
    if (found != state.lists.end()) {
        kept_previous = found->second.previous.size() / kSpriteElements;
        kept_current = found->second.current.size() / kSpriteElements;
    }
    const uint32_t row3 = list + kSpriteMatrixRow3;
    const Corners first = ReadCorners(base, list + kSpriteCorners);
    base::Log(base::LogLevel::kInfo,
              "world sprites: list {:08X} pass {} {} in race {} amount {:.2f} count {} matrix row3 ({:.5g} {:.5g} "
              "{:.5g}) corner0 ({:.5g} {:.5g} {:.5g}) corner1 ({:.5g} {:.5g} {:.5g}) kept {}/{}",
              list, pass, PassKind(), GameMessages_InRace(), amount,
              guest::load_be<uint32_t>(base, list + kSpriteListCount), guest::load_be<float>(base, row3),
              guest::load_be<float>(base, row3 + 4), guest::load_be<float>(base, row3 + 8), first[0], first[1],
              first[2], first[4], first[5], first[6], kept_previous, kept_current);
}

void WriteBlendedLines(const uint8_t* base, uint32_t list, const SpriteList& history, uint32_t blended,
                       uint32_t count, float amount) {
    WorldSprites& state = State();
    const int64_t now = PacingNow();
    if (state.blended_batch_begun && now - state.last_blended_batch < kBlendedBatchInterval) return;
    state.blended_batch_begun = true;
    state.last_blended_batch = now;
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    for (uint32_t i = 0; i < blended; ++i) {
        const float* p = &history.previous[kSpriteElements * i];
        const float* c = &history.current[kSpriteElements * i];
        base::Log(base::LogLevel::kInfo,
                  "world sprites: list {:08X} sprite {}/{} amount {:.2f} before ({:.5g} {:.5g} {:.5g}) ({:.5g} "
                  "{:.5g} {:.5g}) now ({:.5g} {:.5g} {:.5g}) ({:.5g} {:.5g} {:.5g})",
                  list, i, count, amount, p[0], p[1], p[2], p[4], p[5], p[6], c[0], c[1], c[2], c[4], c[5], c[6]);
    }
    float m[12];
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 3; ++column) {
            m[3 * row + column] = guest::load_be<float>(base, list + 16 * row + 4 * column);
        }
    }
    base::Log(base::LogLevel::kInfo,
              "world sprites: list {:08X} matrix {:.4g} {:.4g} {:.4g} | {:.4g} {:.4g} {:.4g} | {:.4g} {:.4g} {:.4g} "
              "| {:.5g} {:.5g} {:.5g}",
              list, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
}

}  // namespace

void PerFrameLogic_RecordWorldSprites(uint8_t* base, uint32_t list, const std::function<void()>& record) {
    WorldSprites& state = State();
    const int64_t pass = static_cast<int64_t>(GameMessages_PassNumber());
    const float amount = GetFramePacer().TickProgress();
    if (FLAGS_log_world_sprites_storage_().get()) WriteListLine(base, list, state, pass, amount);
    if (!Blending()) {
        record();
        return;
    }
    const uint32_t count = std::min(guest::load_be<uint32_t>(base, list + kSpriteListCount), kSpriteListBlended);
    const int n = state.list_occurrences.Next(list, pass);
    const uint64_t logic = LogicPassNumber();

    const SpriteList* history = nullptr;
    if (!GameMessages_IsRenderOnlyPass()) {
        state.list_eviction.Run(state.lists, logic, kSpriteStateTicks);
        SpriteList& entry = state.lists[{list, n}];
        entry.previous.swap(entry.current);
        // qel-fix: the previous corners count only when the logic pass
        // directly before this one read them; a list not recorded for a tick
        // would otherwise blend from corners several ticks old.
        if (entry.written_on + 1 != logic) entry.previous.clear();
        entry.current.assign(static_cast<size_t>(count) * kSpriteElements, 0.0f);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t corners = list + kSpriteCorners + kSpriteBytes * i;
            for (uint32_t k = 0; k < kSpriteElements; ++k) {
                entry.current[kSpriteElements * i + k] = guest::load_be<float>(base, ElementAt(corners, k));
            }
        }
        entry.written_on = logic;
        history = &entry;
    } else {
        // qel-fix: a render-only pass blends only towards the corners of the
        // latest logic pass; a state older than that is no logic pass state.
        const auto found = state.lists.find({list, n});
        if (found != state.lists.end() && found->second.written_on == logic) history = &found->second;
    }
    const uint32_t blended =
        history == nullptr
            ? 0
            : static_cast<uint32_t>(std::min<size_t>({history->previous.size() / kSpriteElements,
                                                      history->current.size() / kSpriteElements, count}));
    if (blended == 0) {
        record();
        return;
    }
    {
        GuestRestore restore(base);
        restore.Reserve(static_cast<size_t>(blended) * 12);
        for (uint32_t i = 0; i < blended; ++i) {
            const uint32_t corners = list + kSpriteCorners + kSpriteBytes * i;
            const float* previous = &history->previous[kSpriteElements * i];
            const float* current = &history->current[kSpriteElements * i];
            if (!Eligible(ReadCorners(base, corners), current, previous)) continue;
            WriteBlended(restore, corners, previous, current, amount);
        }
        if (FLAGS_log_world_sprites_storage_().get() && !restore.Empty()) {
            WriteBlendedLines(base, list, *history, blended, count, amount);
        }
        record();
    }
}

void RecordSingleSprite(PPCContext& ctx, uint8_t* base) {
    WorldSprites& state = State();
    const uint32_t sprite = Low(ctx.r3);
    const uint32_t caller = Low(ctx.lr);
    const int64_t pass = static_cast<int64_t>(GameMessages_PassNumber());
    const int n = state.single_occurrences.Next({sprite, caller}, pass);
    const uint32_t corners = sprite + kSpriteCorners;
    const Corners read = ReadCorners(base, corners);
    const uint64_t logic = LogicPassNumber();
    const bool render_only = GameMessages_IsRenderOnlyPass();

    const SingleSprite* history = nullptr;
    if (!render_only) {
        state.single_eviction.Run(state.singles, logic, kSpriteStateTicks);
        SingleSprite& entry = state.singles[{sprite, caller, n}];
        // qel-fix: the run of logic passes counts only passes one directly
        // after the other, so a sprite blends only from the logic pass
        // directly before.
        const bool following = entry.logic_passes != 0 && entry.written_on + 1 == logic;
        entry.logic_passes = !following ? 1 : entry.logic_passes + (entry.logic_passes < UINT32_MAX ? 1 : 0);
        entry.previous = entry.current;
        entry.current = read;
        entry.written_on = logic;
        history = &entry;
    } else {
        const auto found = state.singles.find({sprite, caller, n});
        if (found != state.singles.end()) history = &found->second;
    }
    // qel-fix: a render-only pass blends only a sprite the latest logic pass
    // recorded.
    const bool latest = history != nullptr && history->written_on == logic;

    const float amount = GetFramePacer().TickProgress();
    const bool blend = Blending() && latest && history->logic_passes >= 2 &&
                       Eligible(read, history->current.data(), history->previous.data());

    if (FLAGS_log_single_sprites_storage_().get() && state.single_lines.Admit(PacingNow()) &&
        base::LevelEnabled(base::LogLevel::kInfo)) {
        uint32_t handler = 0, message = 0;
        GameMessages_CurrentHandler(handler, message);
        const Corners before = history != nullptr ? history->previous : Corners{};
        const uint32_t row3 = sprite + kSpriteMatrixRow3;
        base::Log(base::LogLevel::kInfo,
                  "single sprite: pass {} {} amount {:.2f} sprite {:08X} from {:08X} #{} handler {:08X} message {} "
                  "camera {:08X} matrix row3 ({:.5g} {:.5g} {:.5g}) corner0 ({:.5g} {:.5g} {:.5g}) before ({:.5g} "
                  "{:.5g} {:.5g}) blend {}",
                  pass, PassKind(), amount, sprite, caller, n, handler, message, Low(ctx.r4),
                  guest::load_be<float>(base, row3), guest::load_be<float>(base, row3 + 4),
                  guest::load_be<float>(base, row3 + 8), read[0], read[1], read[2], before[0], before[1], before[2],
                  blend);
    }

    if (!blend) {
        __imp__sub_821281A8(ctx, base);
        return;
    }
    GuestRestore restore(base);
    restore.Reserve(kSpriteElements);
    // All 16 words as read go back after the call: the w words are noted
    // (written with their own value) so that the recorder cannot leave them
    // changed either.
    for (uint32_t k = 0; k < kSpriteElements; ++k) {
        if (IsW(k)) restore.WriteWord(ElementAt(corners, k), guest::load_be<uint32_t>(base, ElementAt(corners, k)));
    }
    WriteBlended(restore, corners, history->previous.data(), history->current.data(), amount);
    __imp__sub_821281A8(ctx, base);
}

size_t SpriteListStatesForTesting() { return State().lists.size(); }
size_t SingleSpriteStatesForTesting() { return State().singles.size(); }
void ResetWorldSpritesForTesting() { State() = WorldSprites{}; }

}  // namespace frame_pacing

extern "C" void sub_82128750(PPCContext& ctx, uint8_t* base) {
    if (debug::IsHidden(frame_pacing::kRecordSpriteList)) return;
    frame_pacing::PerFrameLogic_RecordWorldSprites(base, frame_pacing::Low(ctx.r3),
                                                   [&ctx, base] { __imp__sub_82128750(ctx, base); });
}
extern "C" void sub_821281A8(PPCContext& ctx, uint8_t* base) { frame_pacing::RecordSingleSprite(ctx, base); }
