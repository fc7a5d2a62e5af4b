/*
 * Copies pose words from one movie scene's nodes onto another's by a recursive walk, and decides
 * for each call whether that walk, the translated function or a watched run of the translated
 * function does the work. CopyNodeState handles one node and answers its tag, which RestorePose
 * uses to choose whether to descend. The hooks take their arguments from r3 to r7 and test the log
 * flag before the native flag, so the native walk does not run while the log is on.
 */
#include "ui_movies/pose.h"

#include "debug/flags.h"
#include "debug/menu_selection.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/register_words.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movies/accessors.h"
#include "ui_movies/guest_words.h"
#include "ui_movies/flags.h"

namespace ui_movies {
namespace {

namespace ps = pose;
namespace pr = primitive;


void CopyWords(uint8_t* base, uint32_t to, uint32_t from, uint32_t words) {
    for (uint32_t k = 0; k < words; ++k) SetWord(base, to + 4 * k, Word(base, from + 4 * k));
}

bool IsPoseKind(uint32_t tag) {
    return tag == tag::kGroup || tag == tag::kPicture || tag == tag::kPrimitive || tag == tag::kScene ||
           tag == tag::kTransform || tag == tag::kText;
}

QEL_ONCE_LABEL(kRestorePoseLabel, "sub_82119B80 UiMovie::RestorePose")

}  // namespace

// The tag is read from `to` alone and `from`'s is not compared. A tag outside the six kinds copies
// nothing but is still answered, so the walk just moves on to the next node.
uint32_t CopyNodeState(uint8_t* base, uint32_t to, uint32_t from) {
    const uint32_t kind = Word(base, to + chunk::kTag);
    if (!IsPoseKind(kind)) return kind;
    CopyWords(base, to + ps::kFirst, from + ps::kFirst, ps::kWords);
    if (kind == tag::kPicture) {
        CopyWords(base, to + ps::kPictureFirst, from + ps::kPictureFirst, ps::kPictureWords);
    } else if (kind == tag::kText) {
        CopyWords(base, to + ps::kPictureFirst, from + ps::kPictureFirst, 2);
        CopyWords(base, to + ps::kTextFirst, from + ps::kTextFirst, ps::kTextWords);
    } else if (kind == tag::kPrimitive) {
        CopyWords(base, to + pr::kMode, from + pr::kMode, 3);
        // The count is read again for every record, as the title does.
        for (uint32_t k = 0; k < Word(base, from + pr::kVertexCount); ++k) {
            CopyWords(base, PrimitiveVertex(base, to, k), PrimitiveVertex(base, from, k), ps::kVertexWords);
        }
    }
    return kind;
}

bool RestorePose(uint8_t* base, uint32_t movie, uint32_t scene, uint32_t source_scene, uint32_t node,
                 uint32_t source_node) {
    // A group's range is read at the same offsets as a scene's. If either node is zero, the
    // scene's range is used.
    const uint32_t owner = node != 0 && source_node != 0 ? node : scene;
    const int32_t first = static_cast<int32_t>(Word(base, owner + scene::kFirstDrawn));
    // Both bounds come from the destination only. With first 5 and count 3 the walk visits 7, 6,
    // 5; with first 5 and count 0 it starts at 4 and ends at once.
    const uint32_t count = Word(base, owner + scene::kDrawnCount);
    bool descended = false;
    // The last index as the title computes it: a 32-bit sum, compared signed.
    for (int32_t i = static_cast<int32_t>(static_cast<uint32_t>(first) + count - 1); i >= first; --i) {
        // The index goes through the scene even when the range is a group's, so a group's members
        // are numbered among the scene's children.
        const uint32_t to = Child(base, scene, static_cast<uint32_t>(i));
        const uint32_t from = Child(base, source_scene, static_cast<uint32_t>(i));
        const uint32_t kind = CopyNodeState(base, to, from);
        if (kind == tag::kGroup) {
            RestorePose(base, movie, scene, source_scene, to, from);
            descended = true;
        } else if (kind == tag::kScene) {
            // The sub-scenes become the new scene pair, since their indices count their own
            // children; the zero nodes select the sub-scene's own range.
            RestorePose(base, movie, to, from, 0, 0);
            descended = true;
        }
        // With first at INT32_MIN the loop condition can never fail, and a further decrement would
        // overflow.
        if (i == INT32_MIN) break;
    }
    return descended;
}

}  // namespace ui_movies

namespace ui_movies_hooks {
namespace {

// The outermost pose restore of this thread: the watch is taken once around
// a restore, not again inside its groups' and sub-scenes' restores.
thread_local int t_watched_depth = 0;

}  // namespace

void RestorePose(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_log_pause_movie_storage_().get()) {
        // The depth before the increment is compared: 0 is the outermost call, while a nested call
        // sees 1 or more and runs without a scan.
        const bool outermost = t_watched_depth++ == 0;
        if (outermost) debug::MenuSelectionScan_Before(base);
        __imp__sub_82119B80(ctx, base);
        if (outermost) debug::MenuSelectionScan_After(base, "pose restore", 0x82119B80u);
        --t_watched_depth;
        return;
    }
    if (!FLAGS_native_ui_movies_storage_().get()) {
        __imp__sub_82119B80(ctx, base);
        return;
    }
    guest::ClearFlushMode(ctx);
    if (ui_movies::RestorePose(base, guest::Low(ctx.r3), guest::Low(ctx.r4), guest::Low(ctx.r5),
                               guest::Low(ctx.r6), guest::Low(ctx.r7))) {
        // Only the upper half changes: 0xFFFFFFFF82000000 becomes 0x82000000.
        ctx.r3 = guest::Low(ctx.r3);
    }
    guest::LogRunning(ui_movies::kRestorePoseLabel);
}

// The five registers are overwritten and not put back, so a caller that still needs their old
// values must keep them itself.
void RestorePose(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t scene, uint32_t source_scene,
                 uint32_t node, uint32_t source_node) {
    ctx.r3 = movie;
    ctx.r4 = scene;
    ctx.r5 = source_scene;
    ctx.r6 = node;
    ctx.r7 = source_node;
    RestorePose(ctx, base);
}

}  // namespace ui_movies_hooks

// The override of UiMovie::RestorePose belongs to the debugging aids: the
// pause-movie log's watch, else the library's native or the title's body.
extern "C" void sub_82119B80(PPCContext& ctx, uint8_t* base) { ui_movies_hooks::RestorePose(ctx, base); }
