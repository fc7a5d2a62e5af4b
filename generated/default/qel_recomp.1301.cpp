// Translated functions: the movie's node look-up by (item or -1, field) in
// the working scene, and the setters on the node it finds: shown and hidden,
// a colour from the title's colour table, a picture's current frame or a
// primitive's current texture, and the texture slot of a picture's current
// frame read, replaced or exchanged by number.
//
// A pair outside the scenes' node lists, or an item that is not a
// sub-scene, finds node 0 (one line), and the setters do nothing for it.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_node_checks.h"
#include "ui_movie_node_steps.h"

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace sc = ui_movies::scene;
namespace pic = ui_movies::picture;
namespace ps = ui_movies::pose;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;
namespace checks = ui_movie_node_checks;

using namespace ppc_ops;
using ui_movie_node_steps::CheckedChild;
using ui_movie_node_steps::CheckedItem;

namespace {

static_assert(Built(ps::kColourTable) == ps::kColourTable);

// The three colour words of entry r5 of the title's table into the node at
// r4: +56, +60, +64.
void ColourInto(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Join(Lis(ps::kColourTable), Low(ps::kColourTable));             // lis r11,-32256; addi r11,r11,-31728
    ctx.r10 = Mulli(ctx.r5, ps::kColourBytes);                                // mulli r10,r5,12
    ctx.r11 = U32(ctx.r10 + ctx.r11);                                         // add r11,r10,r11
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + 0);                                 // lwz r10,0(r11)
    PPC_STORE_U32(U32(ctx.r4) + um::node::kColour + 0, U32(ctx.r10));         // stw r10,56(r4)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + 4);                                 // lwz r10,4(r11)
    PPC_STORE_U32(U32(ctx.r4) + um::node::kColour + 4, U32(ctx.r10));         // stw r10,60(r4)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + 8);                                 // lwz r11,8(r11)
    PPC_STORE_U32(U32(ctx.r4) + um::node::kColour + 8, U32(ctx.r11));         // stw r11,64(r4)
}

// The visible word of the node (r3 movie, r4 item, r5 field) := value: the
// body ShowNode and HideNode share. r31 the value.
void SetVisible(PPCContext& ctx, uint8_t* base, uint32_t value, uint32_t site) {
    guest_frames::Open(ctx, base, frames::kFindNodeCaller, frames::kFindNodeCallerSaved);
    ctx.r31 = value;                                                          // li r31,value
    Call(ctx, base, &sub_8211A578, site);                                     // bl UiMovie::FindNode
    if (U32(ctx.r3) != 0) {                                                   // qel-fix: node 0 is a refused pair
        PPC_STORE_U32(U32(ctx.r3) + um::node::kVisible, U32(ctx.r31));        // stw r31,80(r3)
    }
    guest_frames::Close(ctx, base, frames::kFindNodeCaller, frames::kFindNodeCallerSaved);
}

// r11 := the address of the slot word of the picture at r3's current frame
// in the movie at r31's slot array: (movie +0x1C) + 4 * (frame record's +0).
// qel-fix: false (and nothing read past the tables) for node 0, a current
// frame at or past the picture's frame count, or a slot at or past the
// movie's slot count.
bool PictureSlotWord(PPCContext& ctx, uint8_t* base) {
    if (U32(ctx.r3) == 0) return false;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + pic::kCurrentFrame);                 // lwz r11,108(r3)
    if (U32(ctx.r11) >= PPC_LOAD_U32(U32(ctx.r3) + pic::kFrameCount)) return false;
    ctx.r11 = Rlwinm(ctx.r11, 4, 0, 27);                                      // rlwinm r11,r11,4,0,27
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                          // add r11,r11,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + pic::kFrames);                      // lwz r11,144(r11)
    if (U32(ctx.r11) >= PPC_LOAD_U32(U32(ctx.r31) + mv::kTextureSlots + 8)) return false;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + mv::kTextureSlots);                 // lwz r10,28(r31)
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);                                      // rlwinm r11,r11,2,0,29
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                         // add r11,r11,r10
    return true;
}

}  // namespace

// sub_8211A578 UiMovie::FindNode(r3 movie, r4 item or -1, r5 field): the
// working scene, or its node number item when item is not -1; then that
// scene's node number field, in r3. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211A578) {
    ctx.r6 = U32(ctx.r3);                                                     // (the movie, for the report)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + mv::kScenes);                        // lwz r11,16(r3)
    // qel-fix: the item must be a sub-scene among the working scene's nodes,
    // the field a node of the chosen scene; else node 0 and one line.
    if (!CheckedItem(ctx, base, U32(ctx.r4)) || !CheckedChild(ctx, base, U32(ctx.r5))) {
        checks::ReportMissingNode(base, U32(ctx.r6), S32(ctx.r4), S32(ctx.r5));
        ctx.r3 = 0;
        return;
    }
    ctx.r3 = U32(ctx.r11);                                                    // mr r3,r11
}

// sub_8211AC00 UiMovie::ShowNode(r3 movie, r4 item, r5 field): the found
// node's visible word +80 := 1; the node in r3.
PPC_FUNC_IMPL(__imp__sub_8211AC00) { SetVisible(ctx, base, 1, sites::kShowNodeFind); }

// sub_8211AC48 UiMovie::HideNode(r3 movie, r4 item, r5 field): +80 := 0.
PPC_FUNC_IMPL(__imp__sub_8211AC48) { SetVisible(ctx, base, 0, sites::kHideNodeFind); }

// sub_8211A5B8 UiMovie::SetNodeColor(r3 movie, r4 item, r5 field, r6
// colour index): the found node's colour words := entry r6 of the table at
// 0x82008410; the node in r3. r31 the index.
PPC_FUNC_IMPL(__imp__sub_8211A5B8) {
    guest_frames::Open(ctx, base, frames::kFindNodeCaller, frames::kFindNodeCallerSaved);
    ctx.r31 = U32(ctx.r6);                                                    // mr r31,r6
    Call(ctx, base, &sub_8211A578, sites::kSetNodeColorFind);                 // bl UiMovie::FindNode
    if (U32(ctx.r3) != 0) {                                                   // qel-fix: node 0 is a refused pair
        ctx.r4 = U32(ctx.r3);                                                 // mr r4,r3
        ctx.r5 = U32(ctx.r31);                                                // mr r5,r31
        ColourInto(ctx, base);
    }
    guest_frames::Close(ctx, base, frames::kFindNodeCaller, frames::kFindNodeCallerSaved);
}

// sub_8211A630 UiMovie::SetNodePointerColor(r3 movie, not read; r4 node, r5
// colour index): the node's colour words := entry r5. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211A630) {
    if (U32(ctx.r4) == 0) return;                                             // qel-fix: node 0 is a refused pair
    ColourInto(ctx, base);
}

// sub_8211A708 UiMovie::SetNodeTexture(r3 movie, r4 item, r5 field, r6
// value): a "PRM" node's current texture record +104, or a "PIC" node's
// current frame +108, := value; other kinds unchanged. The node in r3.
PPC_FUNC_IMPL(__imp__sub_8211A708) {
    guest_frames::Open(ctx, base, frames::kFindNodeCaller, frames::kFindNodeCallerSaved);
    ctx.r31 = U32(ctx.r6);                                                    // mr r31,r6
    Call(ctx, base, &sub_8211A578, sites::kSetNodeTextureFind);               // bl UiMovie::FindNode
    if (U32(ctx.r3) != 0) {                                                   // qel-fix: node 0 is a refused pair
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + um::chunk::kTag);                // lwz r11,0(r3)
        ctx.r10 = Join(Lis(um::tag::kPrimitive), Low(um::tag::kPrimitive));   // lis r10,20562; ori r10,r10,19712
        if (U32(ctx.r11) == U32(ctx.r10)) {                                   // cmplw cr6,r11,r10; bne cr6
            PPC_STORE_U32(U32(ctx.r3) + um::primitive::kCurrentTexture, U32(ctx.r31));  // stw r31,104(r3)
        } else {
            ctx.r10 = Join(Lis(um::tag::kPicture), Low(um::tag::kPicture));   // lis r10,20553; ori r10,r10,17152
            if (U32(ctx.r11) == U32(ctx.r10)) {                               // cmplw cr6,r11,r10; bne cr6
                PPC_STORE_U32(U32(ctx.r3) + pic::kCurrentFrame, U32(ctx.r31));  // stw r31,108(r3)
            }
        }
    }
    guest_frames::Close(ctx, base, frames::kFindNodeCaller, frames::kFindNodeCallerSaved);
}

// sub_8211AAA8 UiMovie::SetPictureTexture(r3 movie, r4 item, r5 field, r6
// value): the slot of the found picture's current frame := value; the
// slot's previous word in r3 (0 when refused). r31 the movie, r30 the value.
PPC_FUNC_IMPL(__imp__sub_8211AAA8) {
    guest_frames::Open(ctx, base, frames::kPictureSlot, frames::kPictureSlotSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r6);                                                    // mr r30,r6
    Call(ctx, base, &sub_8211A578, sites::kSetPictureTextureFind);            // bl UiMovie::FindNode
    if (PictureSlotWord(ctx, base)) {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11));                                  // lwz r3,0(r11)
        PPC_STORE_U32(U32(ctx.r11), U32(ctx.r30));                            // stw r30,0(r11)
    } else {
        ctx.r3 = 0;
    }
    guest_frames::Close(ctx, base, frames::kPictureSlot, frames::kPictureSlotSaved);
}

// sub_8211AB28 UiMovie::GetPictureTexture(r3 movie, r4 item, r5 field): the
// word of the slot of the found picture's current frame in r3 (0 when
// refused). r31 the movie.
PPC_FUNC_IMPL(__imp__sub_8211AB28) {
    guest_frames::Open(ctx, base, frames::kPictureSlot, frames::kPictureSlotSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, &sub_8211A578, sites::kGetPictureTextureFind);            // bl UiMovie::FindNode
    ctx.r3 = PictureSlotWord(ctx, base) ? PPC_LOAD_U32(U32(ctx.r11)) : 0;     // lwz r3,0(r11)
    guest_frames::Close(ctx, base, frames::kPictureSlot, frames::kPictureSlotSaved);
}

// sub_8211AB90 UiMovie::SwapTexture(r3 movie, r4 slot, r5 value): slot r4
// := value; its previous word in r3. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211AB90) {
    // qel-fix: a slot at or past the movie's slot count is not written; 0.
    if (U32(ctx.r4) >= PPC_LOAD_U32(U32(ctx.r3) + mv::kTextureSlots + 8)) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + mv::kTextureSlots);                  // lwz r11,28(r3)
    ctx.r10 = Rlwinm(ctx.r4, 2, 0, 29);                                       // rlwinm r10,r4,2,0,29
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                         // add r11,r11,r10
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11));                                      // lwz r3,0(r11)
    PPC_STORE_U32(U32(ctx.r11), U32(ctx.r5));                                 // stw r5,0(r11)
}
