// Translated functions: the UI movie library's one-line accessors over a
// fixed-up file: a scene's node and animation references, an animation's
// target, track and clip references, and the records inside a target, a
// track, a picture and a primitive. All leaves; no bound is tested.
#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"

namespace um = ui_movies;
namespace sc = ui_movies::scene;
namespace an = ui_movies::animation;
namespace pr = ui_movies::primitive;

using namespace ppc_ops;

namespace {

// r3 := reference [(word at r3 + first) + r4] of the table at r3 + table.
void Reference(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t table) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + first);                              // lwz r11,first(r3)
    ctx.r11 = U32(ctx.r11 + ctx.r4);                                          // add r11,r11,r4
    ctx.r11 = Rlwinm(ctx.r11, 3, 0, 28);                                      // rlwinm r11,r11,3,0,28
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                          // add r11,r11,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + table);                              // lwz r3,table(r11)
}

// r3 := r3 + at + (r4 << shift).
void Element(PPCContext& ctx, uint32_t at, uint32_t shift) {
    ctx.r11 = Rlwinm(ctx.r4, shift, 0, 31 - shift);                           // rlwinm r11,r4,shift,0,31-shift
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                          // add r11,r11,r3
    ctx.r3 = U32(ctx.r11 + at);                                               // addi r3,r11,at
}

}  // namespace

// sub_8259D600 UiMovie::PrimitiveVertexOffset(r3 texture record count, r4
// vertex): (c + 2i + 8) * 16.
PPC_FUNC_IMPL(__imp__sub_8259D600) {
    ctx.r11 = Rlwinm(ctx.r4, 1, 0, 30);                                       // rlwinm r11,r4,1,0,30
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                          // add r11,r11,r3
    ctx.r11 = U32(ctx.r11 + 8);                                               // addi r11,r11,8
    ctx.r3 = Rlwinm(ctx.r11, 4, 0, 27);                                       // rlwinm r3,r11,4,0,27
}

// sub_8259D618 UiMovie::PrimitiveTexture(r3 primitive, r4 i): +128 + 16i.
PPC_FUNC_IMPL(__imp__sub_8259D618) {
    Element(ctx, pr::kTextures, 4);
}

// sub_8259D628 UiMovie::PrimitiveVertex(r3 primitive, r4 i): +128 +
// 16 (+112) + 32i.
PPC_FUNC_IMPL(__imp__sub_8259D628) {
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + pr::kTextureCount);                  // lwz r10,112(r3)
    ctx.r10 = Rlwinm(ctx.r10, 4, 0, 27);                                      // rlwinm r10,r10,4,0,27
    ctx.r3 = U32(ctx.r10 + ctx.r3);                                           // add r3,r10,r3
    Element(ctx, pr::kTextures, 5);
}

// sub_8259D648 UiMovie::PictureFrame(r3 picture, r4 i): +144 + 16i.
PPC_FUNC_IMPL(__imp__sub_8259D648) {
    Element(ctx, um::picture::kFrames, 4);
}

// sub_8259D658 UiMovie::Child(r3 scene, r4 k): reference [+108 + k].
PPC_FUNC_IMPL(__imp__sub_8259D658) {
    Reference(ctx, base, sc::kFirstNode, sc::kTable);
}

// sub_8259D670 UiMovie::SceneAnimation(r3 scene, r4 k): reference [+116 + k].
PPC_FUNC_IMPL(__imp__sub_8259D670) {
    Reference(ctx, base, sc::kFirstAnimation, sc::kTable);
}

// sub_825A6508 UiMovie::TargetTrackRef(r3 target, r4 m): +16 + 16m.
PPC_FUNC_IMPL(__imp__sub_825A6508) {
    Element(ctx, um::target::kTrackRefs, 4);
}

// sub_825A6518 UiMovie::TrackKey(r3 track, r4 v): +16 + 32v.
PPC_FUNC_IMPL(__imp__sub_825A6518) {
    Element(ctx, um::track::kKeys, 5);
}

// sub_825A6528 UiMovie::AnimationTarget(r3 animation, r4 i): reference [+32 + i].
PPC_FUNC_IMPL(__imp__sub_825A6528) {
    Reference(ctx, base, an::kFirstTarget, an::kTable);
}

// sub_825A6540 UiMovie::AnimationTrack(r3 animation, r4 i): reference [+40 + i].
PPC_FUNC_IMPL(__imp__sub_825A6540) {
    Reference(ctx, base, an::kFirstTrack, an::kTable);
}

// sub_825A6558 UiMovie::AnimationClip(r3 animation, r4 i): reference [+48 + i].
PPC_FUNC_IMPL(__imp__sub_825A6558) {
    Reference(ctx, base, an::kFirstClip, an::kTable);
}
