// The game's side of the UI movies: one sub_<address> per row of
// UI_MOVIES_GAME_ROWS (game_override_table.h), and the table of the rows.
#include "debug/flags.h"
#include "guest/fp_mode.h"
#include "guest/override_rows.h"
#include "guest/trampoline.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movies/flags.h"
#include "ui_movies/game_layers.h"
#include "ui_movies/game_lists.h"
#include "ui_movies/game_nodes.h"
#include "ui_movies/game_override_table.h"
#include "ui_movies/game_table.h"
#include "ui_movies/game_text_items.h"
#include "ui_movies/game_texts.h"

namespace ui_movies_game {
namespace {

constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The reset's frame; its four calls into the graphics object return where
// the title's do.
constexpr uint32_t kResetFrame = 96;
namespace sites = ui_movies::sites;
static_assert(sites::kResetGraphicsFirst == 0x8211AD34u && sites::kResetList == 0x8211AD44u &&
              sites::kResetGraphicsSecond == 0x8211AD60u && sites::kResetRenderer == 0x8211AD70u);

// UiMovie::ClearTextIds(r3 movie); r3 as it came.
void AdaptClearTextIds(PPCContext& ctx, uint8_t* base) { ui_movies::ClearTextIds(base, Low(ctx.r3)); }

// TextItem::TextItem(r3 item) -> r3 item.
void AdaptMakeTextItem(PPCContext& ctx, uint8_t* base) { ctx.r3 = ui_movies::MakeTextItem(base, Low(ctx.r3)); }

// TextItem::~TextItem(r3 item) -> r3 item + 16.
void AdaptClearTextItem(PPCContext& ctx, uint8_t* base) { ctx.r3 = ui_movies::ClearTextItem(base, Low(ctx.r3)); }

// TextItem::Copy(r3 destination, r4 source); r3 as it came. A copy the
// native declines is the translation's.
void AdaptCopyTextItem(PPCContext& ctx, uint8_t* base) {
    if (!ui_movies::CopyTextItem(base, Low(ctx.r3), Low(ctx.r4))) __imp__sub_8211AED0(ctx, base);
}

// UiMovies::Find(r3 table, r4 address of the id) -> r3 the slot.
void AdaptFind(PPCContext& ctx, uint8_t* base) { ctx.r3 = ui_movies::PairsFind(base, Low(ctx.r3), Low(ctx.r4)); }

// UiMovies::IsLoaded(r3 id) -> r3 0 or 1.
void AdaptIsLoaded(PPCContext& ctx, uint8_t* base) { ctx.r3 = ui_movies::IsLoaded(base, Low(ctx.r3)); }

// The answer of virtual slot `slot` of `object`, called in the reset's frame.
uint32_t CallSlot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot, uint32_t return_address) {
    const uint32_t table = guest::load_be<uint32_t>(base, object);
    const uint32_t callee = guest::load_be<uint32_t>(base, table + 4 * slot);
    return guest::CallGuestInFrame({&ctx, base}, callee, kResetFrame, return_address, {object});
}

// UiMovies::Reset() -> r3 D: the screen word, the four calls into the
// graphics object (slot 8, then slot 1 of its answer: B; slot 8 again, then
// slot 2: D), then the table's reset.
void AdaptReset(PPCContext& ctx, uint8_t* base) {
    namespace tb = ui_movies::table;
    ui_movies::ClearScreenFlag(base);
    const uint32_t first = CallSlot(ctx, base, guest::load_be<uint32_t>(base, tb::kGraphics), tb::kGraphicsSlot,
                                    sites::kResetGraphicsFirst);
    const uint32_t second = CallSlot(ctx, base, first, tb::kListSlot, sites::kResetList);
    const uint32_t again = CallSlot(ctx, base, guest::load_be<uint32_t>(base, tb::kGraphics), tb::kGraphicsSlot,
                                    sites::kResetGraphicsSecond);
    const uint32_t renderer = CallSlot(ctx, base, again, tb::kRendererSlot, sites::kResetRenderer);
    ui_movies::ResetMovieTable(base, renderer, second);
    ctx.r3 = renderer;
}

// UiMovie::AssignLayers(r3 movie, r4 scene, r5 node, r6 layer, r7 top
// level); r3 as it came. A tree that does not fit the title's frames is laid
// out by the translation.
void AdaptAssignLayers(PPCContext& ctx, uint8_t* base) {
    if (!ui_movies::LayersFit(base, Low(ctx.r4), Low(ctx.r5))) {
        __imp__sub_8211BD10(ctx, base);
        return;
    }
    ui_movies::AssignLayers(base, Low(ctx.r1), Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6),
                            (ctx.r7 & 0xFF) != 0);
}

// The rows' conditions: the switch, and for the pose resets the library's
// natives without the pause-movie log.
bool NodeSwitch() { return FLAGS_native_ui_movies_game_storage_().get(); }
bool PoseSwitch() {
    return NodeSwitch() && FLAGS_native_ui_movies_storage_().get() && !FLAGS_log_pause_movie_storage_().get();
}

// UiMovie::FindNode(r3 movie, r4 item, r5 field) -> r3 the node or 0.
void AdaptFindNode(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::FindNode(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}

// UiMovie::SetNodeColor(r3, r4, r5, r6 colour) -> r3 the node.
void AdaptSetNodeColor(PPCContext& ctx, uint8_t* base) {
    const uint32_t node = ui_movies::FindNode(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
    ui_movies::SetColor(base, node, Low(ctx.r6));
    ctx.r3 = node;
}

// UiMovie::SetNodePointerColor(r3 not read, r4 node, r5 colour); r3 as it came.
void AdaptSetColor(PPCContext& ctx, uint8_t* base) { ui_movies::SetColor(base, Low(ctx.r4), Low(ctx.r5)); }

// UiMovie::SetNodeTexture(r3, r4, r5, r6 texture) -> r3 the node.
void AdaptSetNodeTexture(PPCContext& ctx, uint8_t* base) {
    const uint32_t node = ui_movies::FindNode(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
    ui_movies::SetNodeTexture(base, node, Low(ctx.r6));
    ctx.r3 = node;
}

// UiMovie::SetPictureTexture(r3, r4, r5, r6 texture) -> r3 the slot's
// previous word, or 0.
void AdaptSetPictureTexture(PPCContext& ctx, uint8_t* base) {
    const uint32_t movie = Low(ctx.r3);
    const auto slot = ui_movies::PictureTextureSlot(base, movie, ui_movies::FindNode(base, movie, Low(ctx.r4), Low(ctx.r5)));
    ctx.r3 = 0;
    if (!slot) return;
    ctx.r3 = guest::load_be<uint32_t>(base, *slot);
    guest::store_be<uint32_t>(base, *slot, Low(ctx.r6));
}

// UiMovie::GetPictureTexture(r3, r4, r5) -> r3 the slot's word, or 0.
void AdaptGetPictureTexture(PPCContext& ctx, uint8_t* base) {
    const uint32_t movie = Low(ctx.r3);
    const auto slot = ui_movies::PictureTextureSlot(base, movie, ui_movies::FindNode(base, movie, Low(ctx.r4), Low(ctx.r5)));
    ctx.r3 = slot ? guest::load_be<uint32_t>(base, *slot) : 0;
}

// UiMovie::SwapTexture(r3 movie, r4 slot, r5 texture) -> r3 the previous word, or 0.
void AdaptSwapTexture(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::SwapTexture(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}

// UiMovie::ShowNode / HideNode(r3, r4, r5) -> r3 the node.
void AdaptShowNode(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::FindNode(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
    ui_movies::SetVisible(base, Low(ctx.r3), 1);
}
void AdaptHideNode(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::FindNode(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
    ui_movies::SetVisible(base, Low(ctx.r3), 0);
}

// UiMovie::ResetPose(r3 movie) -> r3 the movie.
void AdaptResetPose(PPCContext& ctx, uint8_t* base) { ui_movies::ResetPose(ctx, base, Low(ctx.r3)); }

// UiMovie::RestoreNode(r3 movie, r4 item, r5 field); r3 the movie once the
// pose's node is found, else as it came.
void AdaptRestoreNode(PPCContext& ctx, uint8_t* base) {
    if (ui_movies::RestoreNode(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5))) ctx.r3 = Low(ctx.r3);
}

// UiMovie::ResetNode(r3 movie, r4 item, r5 field).
void AdaptResetNode(PPCContext& ctx, uint8_t* base) {
    ui_movies::ResetNode(ctx, base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}

// UiMovie::InitAnimationLists(r3 movie); r3 as it came.
void AdaptInitAnimationLists(PPCContext& ctx, uint8_t* base) { ui_movies::InitAnimationLists(base, Low(ctx.r3)); }

// UiMovie::AnimationTime(r3 movie, r4 item, r5 animation) -> f1.
void AdaptAnimationTime(PPCContext& ctx, uint8_t* base) {
    ctx.f1 = static_cast<double>(ui_movies::AnimationTime(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5)));
}
// UiMovie::NamedAnimationTime(r3 movie, r4 id) -> f1.
void AdaptNamedAnimationTime(PPCContext& ctx, uint8_t* base) {
    ctx.f1 = static_cast<double>(ui_movies::NamedAnimationTime(base, Low(ctx.r3), Low(ctx.r4)));
}

// The moves' condition: the switch with the pause-movie log off.
bool MoveSwitch() { return NodeSwitch() && !FLAGS_log_pause_movie_storage_().get(); }

// UiMovie::MoveAnimation(r3 movie, r4 item, r5 animation, r6 to loop) and
// the others -> r3 by the move rule (their frames below the caller's r1).
void AdaptMoveAnimation(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::MoveAnimation(base, ctx, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6));
}
// UiMovie::MoveNamedAnimation(r3 movie, r4 id, r5 to loop).
void AdaptMoveNamedAnimation(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::MoveNamedAnimation(base, ctx, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}
// UiMovie::LoopNamed(r3 movie, r4 id).
void AdaptLoopNamed(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::MoveNamedAnimation(base, ctx, Low(ctx.r3), Low(ctx.r4), 1);
}
// UiMovie::LoopLast(r3 movie).
void AdaptLoopLast(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ui_movies::LoopLast(base, ctx, Low(ctx.r3));
}

}  // namespace
}  // namespace ui_movies_game

// The override of one row: its condition read on every call, then the flush
// bits cleared and the adapter, or the translation from the registers as they
// came.
#define UMG_DEFINE_NODE_OVERRIDE(address, name, adapter, condition) \
    extern "C" void sub_##address(PPCContext& ctx, uint8_t* base) {  \
        if (::ui_movies_game::condition()) {                         \
            guest::ClearFlushMode(ctx);                              \
            ::ui_movies_game::adapter(ctx, base);                    \
        } else {                                                     \
            __imp__sub_##address(ctx, base);                         \
        }                                                            \
    }
#define UMG_DEFINE_OVERRIDE(address, name, adapter) UMG_DEFINE_NODE_OVERRIDE(address, name, adapter, NodeSwitch)
UI_MOVIES_GAME_ROWS(UMG_DEFINE_OVERRIDE)
UI_MOVIES_GAME_NODE_ROWS(UMG_DEFINE_NODE_OVERRIDE)
UI_MOVIES_GAME_TEXT_ROWS(UMG_DEFINE_OVERRIDE)
// The list rows; a hook row's hook tests the switch itself.
#define UMG_DEFINE_HOOK(address, name, hook) \
    extern "C" void sub_##address(PPCContext& ctx, uint8_t* base) { ::ui_movies_game_hooks::hook(ctx, base); }
UI_MOVIES_GAME_LIST_ROWS(UMG_DEFINE_OVERRIDE, UMG_DEFINE_HOOK)
#define UMG_DEFINE_MOVE_OVERRIDE(address, name, adapter) UMG_DEFINE_NODE_OVERRIDE(address, name, adapter, MoveSwitch)
UI_MOVIES_GAME_MOVE_ROWS(UMG_DEFINE_MOVE_OVERRIDE, UMG_DEFINE_HOOK)
#undef UMG_DEFINE_MOVE_OVERRIDE
#undef UMG_DEFINE_HOOK
#undef UMG_DEFINE_OVERRIDE
#undef UMG_DEFINE_NODE_OVERRIDE

namespace ui_movies_game {
namespace {

#define UMG_ROW(address, name, adapter) OverrideRow{0x##address##u, "sub_" #address " " name, &sub_##address, &__imp__sub_##address},
#define UMG_NODE_ROW(address, name, adapter, condition) UMG_ROW(address, name, adapter)
constexpr OverrideRow kRows[] = {UI_MOVIES_GAME_ROWS(UMG_ROW) UI_MOVIES_GAME_NODE_ROWS(UMG_NODE_ROW)
                                 UI_MOVIES_GAME_TEXT_ROWS(UMG_ROW)
                                 UI_MOVIES_GAME_LIST_ROWS(UMG_ROW, UMG_ROW)
                                 UI_MOVIES_GAME_MOVE_ROWS(UMG_ROW, UMG_ROW)};
#undef UMG_NODE_ROW
#undef UMG_ROW

static_assert(guest::RowAddressesUnique(kRows), "a guest address is listed twice");

}  // namespace

std::span<const OverrideRow> OverrideRows() { return kRows; }

const OverrideRow* FindOverrideRow(uint32_t address) { return guest::FindRow(OverrideRows(), address); }

}  // namespace ui_movies_game
