// Translated functions: the named animations of a loaded movie: every
// animation of every scene of the working scene's tree, a scene's sub-scenes
// first, gets the next entry of the record's table (from +176, the count at
// +0x90B0), named by the scene's name, the first character of the title's
// separator text and the animation's name, with the scene and the animation
// record; and the entry's assignment (the name copied, then the two words).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movies.h).
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_scene_entries.h"

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace nm = ui_movies::named;
namespace sc = ui_movies::scene;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(nm::kSeparator) == nm::kSeparator && um::fn::kStringAppend == 0x820A6F60u);
static_assert(frames::kNamedTemp + nm::kBytes + 8 * frames::kRegisterNamedSaved + 8 <= frames::kRegisterNamed);

// The entry of index `k` of scene `s`'s table (after the fix-up, an address).
uint32_t SceneEntry(const uint8_t* base, uint32_t s, uint32_t k) {
    return PPC_LOAD_U32(s + sc::kTable + 8 * k);
}

// The animations of the scene's tree, as the registration walks it.
uint64_t TreeAnimations(const uint8_t* base, uint32_t s) {
    uint64_t total = PPC_LOAD_U32(s + sc::kAnimationCount);
    const uint32_t first = PPC_LOAD_U32(s + sc::kFirstNode), nodes = PPC_LOAD_U32(s + sc::kNodeCount);
    for (uint32_t i = 0; i < nodes; ++i) {
        const uint32_t node = SceneEntry(base, s, first + i);
        if (PPC_LOAD_U32(node) == um::tag::kScene) total += TreeAnimations(base, node);
    }
    return total;
}

}  // namespace

// sub_8211E378 UiMovie::RegisterNamedAnimations(r3 movie, r4 scene): the
// sub-scenes of the node list registered first (recursively, in order), then
// each animation g of the scene: E = the count, the count + 1; the frame's
// entry built (the name from the scene's name, then one character of the
// separator text, then the animation's name; +28 the scene, +32 the
// animation record), assigned to entry E and its name destroyed. r31 the
// movie, r30 the scene, r29 the index, r28 the animation record.
PPC_FUNC_IMPL(__imp__sub_8211E378) {
    guest_frames::Open(ctx, base, frames::kRegisterNamed, frames::kRegisterNamedSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    for (ctx.r29 = 0;; ctx.r29 = U32(ctx.r29 + 1)) {                          // li r29,0 ... addi r29,r29,1
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + sc::kNodeCount);                // lwz r11,112(r30)
        if (U32(ctx.r29) >= U32(ctx.r11)) break;                              // cmplw cr6,r29,r11; bge cr6
        ctx.r4 = ui_movie_scene_entries::Entry(base, ctx.r11, U32(ctx.r30), sc::kFirstNode, U32(ctx.r29));  // node
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r4) + um::chunk::kTag);                // lwz r10,0(r4)
        if (U32(ctx.r10) != um::tag::kScene) continue;                        // cmplw cr6,r10,(SCE); bne cr6
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_8211E378, sites::kRegisterScene);                // bl UiMovie::RegisterNamedAnimations
    }
    for (ctx.r29 = 0;; ctx.r29 = U32(ctx.r29 + 1)) {                          // li r29,0 ... addi r29,r29,1
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + sc::kAnimationCount);           // lwz r11,120(r30)
        if (U32(ctx.r29) >= U32(ctx.r11)) break;                              // cmplw cr6,r29,r11; bge cr6
        ctx.r28 = ui_movie_scene_entries::Entry(base, ctx.r11, U32(ctx.r30), sc::kFirstAnimation, U32(ctx.r29));
        // qel-fix: the title registers past the 1,024 entries, into the count
        // word and the play list behind them; the table's last entry is the
        // last one registered (the tree's first call says so once).
        if (PPC_LOAD_U32(U32(ctx.r31) + mv::kNamedCount) >= nm::kEntries) continue;
        ctx.r3 = U32(ctx.r1 + frames::kNamedTemp);                            // addi r3,r1,80
        ctx.r4 = U32(ctx.r30 + um::node::kSceneName);                         // addi r4,r30,84
        Call(ctx, base, &sub_825931D0, sites::kRegisterName);                 // bl string(const char*)
        ctx.r5 = 1;                                                           // li r5,1
        ctx.r11 = Lis(nm::kSeparator);                                        // lis r11,-32256
        ctx.r4 = Join(ctx.r11, Low(nm::kSeparator));                          // addi r4,r11,7656
        ctx.r3 = U32(ctx.r1 + frames::kNamedTemp);                            // addi r3,r1,80
        Call(ctx, base, &sub_820A6F60, sites::kRegisterSeparator);            // bl string append
        ctx.r4 = U32(ctx.r28 + um::animation::kName);                         // addi r4,r28,16
        ctx.r11 = U32(ctx.r4);                                                // mr r11,r4
        do {
            ctx.r10 = PPC_LOAD_U8(U32(ctx.r11));                              // lbz r10,0(r11)
            ctx.r11 = U32(ctx.r11 + 1);                                       // addi r11,r11,1
        } while (U32(ctx.r10) != 0);                                          // cmplwi cr6,r10,0; bne cr6
        ctx.r11 = U32(ctx.r11 - ctx.r4);                                      // subf r11,r4,r11
        ctx.r5 = U32(ctx.r11 - 1);                                            // addi r5,r11,-1
        ctx.r3 = U32(ctx.r1 + frames::kNamedTemp);                            // addi r3,r1,80
        Call(ctx, base, &sub_820A6F60, sites::kRegisterAnimationName);        // bl string append
        PPC_STORE_U32(U32(ctx.r1 + frames::kNamedTemp) + nm::kScene, U32(ctx.r30));      // stw r30,108(r1)
        PPC_STORE_U32(U32(ctx.r1 + frames::kNamedTemp) + nm::kAnimation, U32(ctx.r28));  // stw r28,112(r1)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mv::kNamedCount);               // addis; lwz r11,-28496(r10)
        ctx.r9 = U32(ctx.r11 + 1);                                            // addi r9,r11,1
        PPC_STORE_U32(U32(ctx.r31) + mv::kNamedCount, U32(ctx.r9));           // stw r9,-28496(r10)
        ctx.r11 = U32(ctx.r11 * nm::kBytes);                                  // mulli r11,r11,36
        ctx.r11 = U32(ctx.r11 + ctx.r31);                                     // add r11,r11,r31
        ctx.r3 = U32(ctx.r11 + mv::kNamed);                                   // addi r3,r11,176
        ctx.r4 = U32(ctx.r1 + frames::kNamedTemp);                            // addi r4,r1,80
        Call(ctx, base, &sub_8211E318, sites::kRegisterAssign);               // bl NamedAnimation::Assign
        ctx.r5 = 0;                                                           // li r5,0
        ctx.r4 = 1;                                                           // li r4,1
        ctx.r3 = U32(ctx.r1 + frames::kNamedTemp);                            // addi r3,r1,80
        Call(ctx, base, &sub_82091328, sites::kRegisterTidy);                 // bl string tidy
    }
    // qel-fix: one line for a tree with more animations than the table has
    // entries, from the call on the working scene.
    if (U32(ctx.r30) == PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes) &&
        PPC_LOAD_U32(U32(ctx.r31) + mv::kNamedCount) >= nm::kEntries) {
        const uint64_t total = TreeAnimations(base, U32(ctx.r30));
        if (total > nm::kEntries) {
            base::Log(base::LogLevel::kError,
                      "UiMovies: movie {} has {} animations; the first {} are registered as named animations",
                      PPC_LOAD_U32(U32(ctx.r31) + mv::kId), total, nm::kEntries);
        }
    }
    guest_frames::Close(ctx, base, frames::kRegisterNamed, frames::kRegisterNamedSaved);
}

// sub_8211E318 NamedAnimation::Assign(r3 entry, r4 source) -> r3 entry: the
// name assigned from the source's (all of it), then +28 and +32 copied. r31
// the entry, r30 the source.
PPC_FUNC_IMPL(__imp__sub_8211E318) {
    guest_frames::Open(ctx, base, frames::kNamedAssign, frames::kNamedAssignSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r6 = um::fn::kStringAll;                                              // li r6,-1
    ctx.r5 = 0;                                                               // li r5,0
    Call(ctx, base, &sub_82091720, sites::kNamedAssignString);                // bl string assign
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + nm::kScene);                        // lwz r11,28(r30)
    PPC_STORE_U32(U32(ctx.r31) + nm::kScene, U32(ctx.r11));                   // stw r11,28(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + nm::kAnimation);                    // lwz r11,32(r30)
    PPC_STORE_U32(U32(ctx.r31) + nm::kAnimation, U32(ctx.r11));               // stw r11,32(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kNamedAssign, frames::kNamedAssignSaved);
}
