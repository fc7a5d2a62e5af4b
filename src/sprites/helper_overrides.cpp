// The sprite helpers' overrides. Each reads native_sprites on every call;
// the adapters take the guest's registers as the translated functions do
// and leave the same registers and guest words behind them.
#include "sprites/helper_overrides.h"

#include <bit>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "interpolation/flags.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "sprites/flags.h"
#include "sprites/once_lines.h"
#include "sprites/resets.h"
#include "sprites/screen_rect.h"
#include "sprites/vector_tests.h"

namespace sprites {
namespace {

namespace os = overlay_sprites;
namespace sr = overlay_sprites::screen_rect;
namespace wl = overlay_sprites::world_sprites::list;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

void AdaptReset(PPCContext& ctx, uint8_t* base) { ResetSprites(base, Low(ctx.r3), os::sprite_list::kCornerCount); }
void AdaptReset2000(PPCContext& ctx, uint8_t* base) { ResetSprites(base, Low(ctx.r3), wl::kCornerCount); }

// r3 and r4 the two vectors' addresses; the translation compares in the
// scalar mode, so the flush bits are cleared first (a denormal equals only
// itself).
void AdaptEqual(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = Equal4(base, Low(ctx.r3), Low(ctx.r4)) ? 1 : 0;
}

// r3 is not read; the pass index in r4.
void AdaptLayer(PPCContext& ctx, uint8_t*) { ctx.r3 = LayerFor(Low(ctx.r4)); }

// The two vectors by value: r3 = x | y, r4 = z | w of a, r5 and r6 of b,
// the lower-addressed float in the upper half. The translated leaf spills
// them below r1 (a at -32, b at -16) and, when they differ, the cross
// term's word at -48: the same words are written here.
inline constexpr uint32_t kSpillA = 32, kSpillB = 16, kSpillTerm = 48;

Vec4 Unpack(uint64_t xy, uint64_t zw) {
    return {std::bit_cast<float>(static_cast<uint32_t>(xy >> 32)), std::bit_cast<float>(static_cast<uint32_t>(xy)),
            std::bit_cast<float>(static_cast<uint32_t>(zw >> 32)), std::bit_cast<float>(static_cast<uint32_t>(zw))};
}

void AdaptTurnSide(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t r1 = Low(ctx.r1);
    guest::store_be<uint64_t>(base, r1 - kSpillA, ctx.r3);
    guest::store_be<uint64_t>(base, r1 - kSpillA + 8, ctx.r4);
    guest::store_be<uint64_t>(base, r1 - kSpillB, ctx.r5);
    guest::store_be<uint64_t>(base, r1 - kSpillB + 8, ctx.r6);
    const TurnSideAnswer answer = TurnSideWithTerm(Unpack(ctx.r3, ctx.r4), Unpack(ctx.r5, ctx.r6),
                                                   guest::load_be<float>(base, os::kZeroWord));
    if (answer.side != 0) guest::store_be<uint32_t>(base, r1 - kSpillTerm, answer.term);
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(answer.side));  // li r3,-1 fills all 64 bits
}

// The translated recorder's frame: LR at -8, r31 to r28 from -16 down, the
// back chain at -272, and its conversion doubleword at +80 of the frame,
// which holds the bottom edge last.
inline constexpr unsigned kRecordSaved = 4;
inline constexpr uint32_t kConvertSlot = 80;

void RecordOrTranslate(PPCContext& ctx, uint8_t* base, guest::OnceLabel& once) {
    ScreenRectRecording recording;
    const uint32_t list = guest::load_be<uint32_t>(base, os::world_sprites::targets::kList);
    if (!RecordScreenRect(base, list, Low(ctx.r3), &recording)) {
        __imp__sub_82128E70(ctx, base);
        return;
    }
    const uint64_t caller = ctx.r1;
    const uint32_t r1 = Low(caller);
    const uint32_t frame = r1 - sr::kFrame;
    guest::store_be<uint32_t>(base, r1 - 8, Low(ctx.lr));
    for (unsigned k = 0; k < kRecordSaved; ++k) guest::store_be<uint64_t>(base, r1 - 16 - 8 * k, ctx.gpr(31 - k));
    guest::store_be<uint32_t>(base, frame, r1);
    if (recording.recorded) {
        guest::store_be<uint64_t>(base, frame + kConvertSlot,
                                  static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(recording.last_converted))));
        const uint64_t lr = ctx.lr;
        const uint32_t object = guest::load_be<uint32_t>(base, os::world_sprites::targets::kQueue);
        ctx.r1 = frame;
        ctx.r3 = object;
        ctx.r4 = recording.head;
        ctx.f1 = static_cast<double>(guest::load_be<float>(base, os::kZeroWord));
        ctx.lr = sr::Site(sr::step::kSubmit);
        const uint32_t table = guest::load_be<uint32_t>(base, object);
        PPC_CALL_INDIRECT_FUNC(guest::load_be<uint32_t>(base, table + 4 * sr::kSubmitSlot));
        ctx.r1 = caller;
        ctx.lr = lr;
    }
    guest::LogRunning(once);
}

void AdaptRecord(PPCContext& ctx, uint8_t* base) {
    if (!ScreenRectNativeAllowed()) {
        __imp__sub_82128E70(ctx, base);
        return;
    }
    RecordOrTranslate(ctx, base, once::kRecord);
}

void AdaptDraw(PPCContext& ctx, uint8_t* base) {
    if (!ScreenRectNativeAllowed()) {
        __imp__sub_82129280(ctx, base);
        return;
    }
    if (guest::load_be<uint32_t>(base, Low(ctx.r3) + sr::kHidden) != 0) {
        guest::LogRunning(once::kDraw);
        return;
    }
    RecordOrTranslate(ctx, base, once::kDraw);
}

}  // namespace

bool ScreenRectNativeAllowed() {
    return !FLAGS_log_overlay_uploads_storage_().get() && !FLAGS_log_slot_callers_storage_().get() &&
           !FLAGS_log_recording_by_pass_storage_().get();
}

// One line per override: guest address, the title's name, the adapter.
#define QEL_SPRITE_OVERRIDES(X)                                      \
    X(8211EB60, "SpriteList::Reset", (&AdaptReset))                  \
    X(82123300, "Vec4::Equal", (&AdaptEqual))                        \
    X(82126630, "CameraPassLayer", (&AdaptLayer))                    \
    X(82128E70, "ScreenRect::Record", (&AdaptRecord))                \
    X(82129280, "ScreenRect::Draw", (&AdaptDraw))                    \
    X(821298C0, "SpriteList::Reset2000", (&AdaptReset2000))          \
    X(82129940, "Trail::TurnSide", (&AdaptTurnSide))

#define QEL_SPRITE_OVERRIDE(address, name, adapter) QEL_OVERRIDE(sub_##address, native_sprites, adapter)
QEL_SPRITE_OVERRIDES(QEL_SPRITE_OVERRIDE)
#undef QEL_SPRITE_OVERRIDE

#define QEL_SPRITE_ROW(address, name, adapter)                                                        \
    guest::OverrideRow{0x##address##u, "sub_" #address " " name, &__imp__sub_##address, adapter, \
                       &FLAGS_native_sprites_storage_},
constexpr std::array<guest::OverrideRow, kHelperOverrideCount> kRows = {QEL_SPRITE_OVERRIDES(QEL_SPRITE_ROW)};
#undef QEL_SPRITE_ROW
static_assert(guest::AddressesUnique(kRows));
const std::array<guest::OverrideRow, kHelperOverrideCount> kHelperOverrides = kRows;

}  // namespace sprites
