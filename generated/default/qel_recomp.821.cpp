// Translated functions: the camera animations' lookup and sampling. Find
// hands out a loaded entry's chunk array; Sample writes a camera pose from
// the camera and target chunks at a frame, ApplyToMatrix an object matrix
// from the first transform chunk; Length answers an animation's length; and
// SetParams and Update play a timed blend between two frames of one
// animation.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "camera_anim_table.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_animations.h"

namespace ca = camera_anims;
namespace fn = camera_anims::fn;
namespace k = camera_anims::k;
namespace id = camera_anims::channel_id;

using namespace ppc_ops;

namespace {

// lfs of a title word through r11 (the constants' page).
double K(PPCContext& ctx, uint8_t* base, uint32_t word) { return Lfs(base, U32(ctx.r11) + Low(word)); }
static_assert(High(k::kOne) == 0x8200 && High(k::kZero) == 0x8200 && High(k::kHalf) == 0x8200 &&
              High(k::kTwo) == 0x8200 && High(k::kLensRatio) == 0x8200 && High(k::kZoomNumerator) == 0x8200 &&
              High(k::kRotationUnit) == 0x8200 && High(k::kBaseTurn) == 0x8200 && High(k::kBlendA) == 0x8201 &&
              High(k::kBlendB) == 0x8201);

// stw of a title word's bits at ea through r10.
void StoreK(PPCContext& ctx, uint8_t* base, uint64_t ea, uint32_t word) {
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + Low(word));  // lwz r10,K(r11)
    PPC_STORE_U32(ea, U32(ctx.r10));                   // stw r10,0(ea)
}

// Frames.
constexpr uint32_t kSampleFrame = 128;     // r28..r31
constexpr uint32_t kCameraFrame = 128;     // f28..f31 below r31
constexpr uint32_t kTransformFrame = 224;  // r29..r31; the angle at +80, W at +96
constexpr uint32_t kTransformAngle = 80;
constexpr uint32_t kTransformWork = 96;
constexpr uint32_t kLengthFrame = 96;
constexpr uint32_t kUpdateFrame = 208;     // r31; PA at +80, PB at +128
constexpr uint32_t kPoseA = 80;
constexpr uint32_t kPoseB = 128;
static_assert(kTransformWork + 64 + 3 * 8 + 8 <= kTransformFrame);
static_assert(kPoseB + ca::pose::kSize + 8 + 8 <= kUpdateFrame);

// Return addresses.
constexpr uint32_t kSampleAfterFind = fn::kSample + 0x20;
constexpr uint32_t kSampleAfterCamera = fn::kSample + 0x6C;
constexpr uint32_t kSampleAfterTarget = fn::kSample + 0x80;
constexpr uint32_t kCameraAfterAtan = fn::kSampleCamera + 0x110;
constexpr uint32_t kCameraAfterTan = fn::kSampleCamera + 0x124;
constexpr uint32_t kApplyAfterFind = fn::kApplyToMatrix + 0x20;
constexpr uint32_t kApplyAfterTransform = fn::kApplyToMatrix + 0x58;
constexpr uint32_t kTransformAfterIdentity = fn::kSampleTransform + 0x2C;
constexpr uint32_t kTransformAfterWork = fn::kSampleTransform + 0xD8;
constexpr uint32_t kTransformAfterTurn = fn::kSampleTransform + 0xEC;
constexpr uint32_t kTransformAfterX = fn::kSampleTransform + 0x108;
constexpr uint32_t kTransformAfterY = fn::kSampleTransform + 0x124;
constexpr uint32_t kTransformAfterZ = fn::kSampleTransform + 0x140;
constexpr uint32_t kTransformAfterMultiply = fn::kSampleTransform + 0x154;
constexpr uint32_t kLengthAfterFind = fn::kLength + 0x14;
constexpr uint32_t kUpdateAfterFind = fn::kUpdate + 0x3C;
constexpr uint32_t kUpdateAfterFirst = fn::kUpdate + 0x58;
constexpr uint32_t kUpdateAfterSecond = fn::kUpdate + 0x70;

// The sample of the channel record at `channel` for the frame in r6 (the
// samplers' frame register): lwz r9,60(channel); slwi r10,r6,2; lfsx.
// qel-fix: the title indexes the samples by the frame unbounded, reading
// past them for a frame past the animation's end; a frame past a channel's
// samples (its data size / 4, at least one since the load checked it) reads
// its last sample.
double ChannelSample(PPCContext& ctx, uint8_t* base, uint32_t channel) {
    ctx.r8 = PPC_LOAD_U32(channel + ca::channel::kHeader + ca::file::kChannelDataSize);  // lwz r8,8(channel)
    ctx.r8 = U32(ctx.r8) >> 2;                                          // srwi r8,r8,2: the samples
    ctx.r10 = U32(ctx.r6);                                              // mr r10,r6
    if (U32(ctx.r8) != 0 && U32(ctx.r10) >= U32(ctx.r8)) ctx.r10 = U32(ctx.r8) - 1;  // cmplw; blt; addi
    ctx.r9 = PPC_LOAD_U32(channel + ca::channel::kSamples);             // lwz r9,60(channel)
    ctx.r10 = Rlwinm(ctx.r10, 2, 0, 29);                                // slwi r10,r10,2
    return Lfs(base, U32(ctx.r9 + ctx.r10));                            // lfsx f0,r9,r10
}

// The walk of the chunk array at r29 (count at +256), calling `visit` with
// each chunk in r3 until a type-14 chunk or `visit` answers false.
template <typename Visit>
void WalkChunks(PPCContext& ctx, uint8_t* base, Visit visit) {
    ctx.r28 = 0;  // li r28,0
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + ca::entry::kCountFromChunks);  // lwz r11,256(r29)
        if (U32(ctx.r28) >= U32(ctx.r11)) return;                            // cmplw r28,r11; bge
        ctx.r10 = Rlwinm(ctx.r28, 2, 0, 29);
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r29 + ctx.r10));                       // lwzx r3,r29,r10
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ca::file::kChunkType);          // lwz r11,0(r3)
        if (U32(ctx.r11) == ca::chunk_type::kEnd) return;                    // cmpwi r11,14; beq
        if (!visit(U32(ctx.r11))) return;
        ctx.r28 = U32(ctx.r28) + 1;                                          // addi r28,r28,1
    }
}

// The channels of the chunk record at r3, each's id and record handed to
// `visit` (r7 the channel index, r4 the record).
template <typename Visit>
void ForChannels(PPCContext& ctx, uint8_t* base, Visit visit) {
    const uint32_t chunk = U32(ctx.r3);
    ctx.r7 = 0;  // li r7,0
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(chunk + ca::chunk::kChannelCount);  // lwz r11,336(r3)
        if (U32(ctx.r7) >= U32(ctx.r11)) return;                   // cmplw r7,r11; bge
        ctx.r10 = Rlwinm(ctx.r7, 2, 0, 29) + chunk;
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r10) + ca::chunk::kChannels);  // lwz r4,80(r10)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + ca::file::kChannelId);  // lwz r11,0(r4)
        visit(U32(ctx.r11), U32(ctx.r4));
        ctx.r7 = U32(ctx.r7) + 1;                                    // addi r7,r7,1
    }
}

}  // namespace

// sub_82150300 CameraAnims::Find(r3 id) -> r3: slot + 4 of the first of the
// table's first count slots whose id is the id; 0 when none is.
// qel-fix: the count is read with acquire order (camera_anim_table.h).
PPC_FUNC_IMPL(__imp__sub_82150300) {
    ctx.r11 = camera_anim_table::LoadCount(base);   // lwz r11,count
    ctx.r10 = ca::kTable;                           // lis r10; addi r10: the table
    ctx.r9 = 0;                                     // li r9,0
    while (U32(ctx.r9) < U32(ctx.r11)) {            // cmplw r9,r11; bge
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r10) + ca::entry::kId);  // lwz r8,0(r10)
        if (U32(ctx.r8) == U32(ctx.r3)) {           // cmplw r8,r3; bne
            ctx.r3 = U32(ctx.r10) + ca::entry::kChunks;  // addi r3,r10,4
            return;
        }
        ctx.r10 = U32(ctx.r10) + ca::entry::kSize;  // addi r10,r10,264
        ctx.r9 = U32(ctx.r9) + 1;                   // addi r9,r9,1
    }
    ctx.r3 = 0;  // li r3,0
}

// sub_82150960 CameraAnims::Sample(r3 pose, r4 id, r5 frame) -> r3: 0 when
// the id is not loaded; else each chunk up to the type-14 one: type 6
// SampleCamera, type 7 SampleTarget, others skipped; 1.
PPC_FUNC_IMPL(__imp__sub_82150960) {
    guest_frames::Open(ctx, base, kSampleFrame, 4);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3: pose
    ctx.r30 = U32(ctx.r5);  // mr r30,r5: frame
    ctx.r3 = ctx.r4;
    Call(ctx, base, &sub_82150300, kSampleAfterFind);  // CameraAnims::Find
    ctx.r29 = U32(ctx.r3);                              // mr. r29,r3
    if (U32(ctx.r29) == 0) {
        guest_frames::Close(ctx, base, kSampleFrame, 4);
        return;
    }
    WalkChunks(ctx, base, [&](uint32_t type) {
        if (type == ca::chunk_type::kCamera) {
            ctx.r4 = ctx.r3;
            ctx.r5 = ctx.r31;
            ctx.r6 = ctx.r30;
            Call(ctx, base, &sub_82150350, kSampleAfterCamera);  // CameraAnims::SampleCamera
        } else if (type == ca::chunk_type::kTarget) {
            ctx.r4 = ctx.r3;
            ctx.r5 = ctx.r31;
            ctx.r6 = ctx.r30;
            Call(ctx, base, &sub_821504E0, kSampleAfterTarget);  // CameraAnims::SampleTarget
        }
        return true;
    });
    ctx.r3 = 1;  // li r3,1
    guest_frames::Close(ctx, base, kSampleFrame, 4);
}

// sub_82150350 CameraAnims::SampleCamera(r3 chunk, r5 pose, r6 frame): x, y,
// z, A, B and roll from K34; channels 0, 1, 2 (z negated), 101 A, 102 B, 109
// roll (negated); angle = K(21E8) atan((K(2D0C) B) / (K(21E8) A)); lens =
// tan(K(1BE4) angle); pose eye = (x, y, z, K30), roll, zoom = K(2C30) / lens.
PPC_FUNC_IMPL(__imp__sub_82150350) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kCameraFrame, 1, 4);
    ctx.r31 = U32(ctx.r5);                     // mr r31,r5: pose
    ctx.r11 = kConstantsHigh;                  // lis r11,-32256
    ctx.f0 = K(ctx, base, k::kZero);           // lfs f0,K34(r11)
    ctx.f31 = ctx.f0;                          // x
    ctx.f30 = ctx.f0;                          // y
    ctx.f29 = ctx.f0;                          // z
    ctx.f28 = ctx.f0;                          // roll
    ctx.f13 = ctx.f0;                          // A
    ctx.f12 = ctx.f0;                          // B
    ForChannels(ctx, base, [&](uint32_t channel_id, uint32_t channel) {
        switch (channel_id) {
            case id::kX: ctx.f31 = ChannelSample(ctx, base, channel); break;
            case id::kY: ctx.f30 = ChannelSample(ctx, base, channel); break;
            case id::kZ: ctx.f29 = Fneg(ChannelSample(ctx, base, channel)); break;  // fneg
            case id::kLensA: ctx.f13 = ChannelSample(ctx, base, channel); break;
            case id::kLensB: ctx.f12 = ChannelSample(ctx, base, channel); break;
            case id::kRoll: ctx.f28 = Fneg(ChannelSample(ctx, base, channel)); break;
            default: break;
        }
    });
    ctx.r11 = kConstantsHigh;
    ctx.f0 = K(ctx, base, k::kLensRatio);      // lfs f0,K(2D0C)(r11)
    ctx.f11 = K(ctx, base, k::kTwo);           // lfs f11,K(21E8)(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f12);           // fmuls f0,f0,f12: K B
    ctx.f13 = Fmuls(ctx.f11, ctx.f13);         // fmuls f13,f11,f13: K A
    ctx.f1 = Fdivs(ctx.f0, ctx.f13);           // fdivs f1,f0,f13
    Call(ctx, base, &sub_825A8688, kCameraAfterAtan);  // atan
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = K(ctx, base, k::kTwo);
    ctx.f0 = Fmuls(ctx.f0, ctx.f1);            // fmuls f0,f0,f1: angle
    ctx.f13 = K(ctx, base, k::kHalf);
    ctx.f1 = Fmuls(ctx.f13, ctx.f0);           // fmuls f1,f13,f0
    Call(ctx, base, &sub_825A8A50, kCameraAfterTan);  // tan
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = K(ctx, base, k::kZoomNumerator);  // lfs f0,K(2C30)(r11)
    ctx.f0 = Fdivs(ctx.f0, ctx.f1);            // fdivs f0,f0,f1: zoom
    const uint32_t pose = U32(ctx.r31);
    Stfs(base, pose + ca::pose::kEye + 0, ctx.f31);
    Stfs(base, pose + ca::pose::kEye + 4, ctx.f30);
    Stfs(base, pose + ca::pose::kEye + 8, ctx.f29);
    StoreK(ctx, base, pose + ca::pose::kEyeW, k::kOne);
    Stfs(base, pose + ca::pose::kRoll, ctx.f28);
    Stfs(base, pose + ca::pose::kZoom, ctx.f0);
    guest_frames::Close(ctx, base, kCameraFrame, 1, 4);
}

// sub_821504E0 CameraAnims::SampleTarget(r3 chunk, r5 pose, r6 frame): x, y,
// z from K34; channels 0, 1, 2 (z negated); pose target = (x, y, z, K30). A
// leaf.
PPC_FUNC_IMPL(__imp__sub_821504E0) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;                 // lis r11,-32256
    ctx.f13 = K(ctx, base, k::kZero);         // lfs f13,K34(r11): x
    ctx.f12 = ctx.f13;                        // y
    ctx.f11 = ctx.f13;                        // z
    ForChannels(ctx, base, [&](uint32_t channel_id, uint32_t channel) {
        switch (channel_id) {
            case id::kX: ctx.f13 = ChannelSample(ctx, base, channel); break;
            case id::kY: ctx.f12 = ChannelSample(ctx, base, channel); break;
            case id::kZ: ctx.f11 = Fneg(ChannelSample(ctx, base, channel)); break;
            default: break;
        }
    });
    ctx.r11 = kConstantsHigh;
    const uint32_t pose = U32(ctx.r5);
    Stfs(base, pose + ca::pose::kTarget + 0, ctx.f13);
    Stfs(base, pose + ca::pose::kTarget + 4, ctx.f12);
    Stfs(base, pose + ca::pose::kTarget + 8, ctx.f11);
    StoreK(ctx, base, pose + ca::pose::kTargetW, k::kOne);
}

// sub_82150A10 CameraAnims::ApplyToMatrix(r3 matrix, r4 id, r5 frame) -> r3:
// 0 when the id is not loaded; else the first type-1 chunk before the
// type-14 one through SampleTransform; 1.
PPC_FUNC_IMPL(__imp__sub_82150A10) {
    guest_frames::Open(ctx, base, kSampleFrame, 4);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3: matrix
    ctx.r30 = U32(ctx.r5);  // mr r30,r5: frame
    ctx.r3 = ctx.r4;
    Call(ctx, base, &sub_82150300, kApplyAfterFind);  // CameraAnims::Find
    ctx.r29 = U32(ctx.r3);                             // mr. r29,r3
    if (U32(ctx.r29) == 0) {
        guest_frames::Close(ctx, base, kSampleFrame, 4);
        return;
    }
    WalkChunks(ctx, base, [&](uint32_t type) {
        if (type != ca::chunk_type::kTransform) return true;
        ctx.r4 = ctx.r3;
        ctx.r5 = ctx.r31;
        ctx.r6 = ctx.r30;
        Call(ctx, base, &sub_82150590, kApplyAfterTransform);  // CameraAnims::SampleTransform
        return false;
    });
    ctx.r3 = 1;  // li r3,1
    guest_frames::Close(ctx, base, kSampleFrame, 4);
}

// sub_82150590 CameraAnims::SampleTransform(r3 chunk, r5 matrix, r6 frame):
// the matrix := identity; tx, ty, tz, rx, ry, rz from K34 (channels 0..5, tz
// and rz negated); W := identity, RotateY(W, W, K(1FB4)), RotateX by -rx k,
// RotateY by -ry k, RotateZ by -rz k (k = K(2948), each angle from the
// frame); matrix := matrix x W; its row 3 := (tx, ty, tz).
PPC_FUNC_IMPL(__imp__sub_82150590) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kTransformFrame, 3, 6);
    ctx.r31 = U32(ctx.r5);                     // mr r31,r5: matrix
    ctx.r30 = U32(ctx.r3);                     // mr r30,r3: chunk
    ctx.r29 = U32(ctx.r6);                     // mr r29,r6: frame
    ctx.r3 = ctx.r31;
    ctx.r4 = k::kIdentity;                     // lis r4; addi r4: the identity
    ctx.r5 = 64;                               // li r5,64
    Call(ctx, base, &sub_825A7410, kTransformAfterIdentity);  // memcpy
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = K(ctx, base, k::kZero);
    ctx.f31 = ctx.f0;  // tx
    ctx.f30 = ctx.f0;  // ty
    ctx.f29 = ctx.f0;  // tz
    ctx.f28 = ctx.f0;  // rx
    ctx.f27 = ctx.f0;  // ry
    ctx.f26 = ctx.f0;  // rz
    ctx.r3 = ctx.r30;
    ctx.r6 = ctx.r29;
    ForChannels(ctx, base, [&](uint32_t channel_id, uint32_t channel) {
        switch (channel_id) {
            case id::kX: ctx.f31 = ChannelSample(ctx, base, channel); break;
            case id::kY: ctx.f30 = ChannelSample(ctx, base, channel); break;
            case id::kZ: ctx.f29 = Fneg(ChannelSample(ctx, base, channel)); break;
            case id::kRotateX: ctx.f28 = ChannelSample(ctx, base, channel); break;
            case id::kRotateY: ctx.f27 = ChannelSample(ctx, base, channel); break;
            case id::kRotateZ: ctx.f26 = Fneg(ChannelSample(ctx, base, channel)); break;
            default: break;
        }
    });
    ctx.r3 = U32(ctx.r1) + kTransformWork;     // addi r3,r1,96: W
    ctx.r4 = k::kIdentity;
    ctx.r5 = 64;
    Call(ctx, base, &sub_825A7410, kTransformAfterWork);  // memcpy
    const uint32_t work = U32(ctx.r1) + kTransformWork, angle = U32(ctx.r1) + kTransformAngle;
    // Each turn: the angle stored at +80, Rotate(W, W, &angle).
    auto turn = [&](PPCFunc* rotate, double value, uint32_t return_address) {
        Stfs(base, angle, value);  // stfs f0,80(r1)
        ctx.r3 = work;
        ctx.r4 = work;
        ctx.r5 = angle;            // addi r5,r1,80
        Call(ctx, base, rotate, return_address);
        EnterScalar(ctx);
        ctx.r11 = kConstantsHigh;
    };
    ctx.r11 = kConstantsHigh;
    turn(&sub_820A67F8, K(ctx, base, k::kBaseTurn), kTransformAfterTurn);  // Matrix::RotateY
    ctx.f0 = Fmuls(Fneg(ctx.f28), K(ctx, base, k::kRotationUnit));          // fneg; fmuls: -rx k
    turn(&sub_820A65F0, ctx.f0, kTransformAfterX);                          // Matrix::RotateX
    ctx.f0 = Fmuls(Fneg(ctx.f27), K(ctx, base, k::kRotationUnit));
    turn(&sub_820A67F8, ctx.f0, kTransformAfterY);                          // Matrix::RotateY
    ctx.f0 = Fmuls(Fneg(ctx.f26), K(ctx, base, k::kRotationUnit));
    turn(&sub_820A2D30, ctx.f0, kTransformAfterZ);                          // Matrix::RotateZ
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r31;
    ctx.r5 = work;
    Call(ctx, base, &sub_8209BD50, kTransformAfterMultiply);                // Matrix::Multiply
    EnterScalar(ctx);
    Stfs(base, U32(ctx.r31) + 48, ctx.f31);   // stfs f31,48(r31)
    Stfs(base, U32(ctx.r31) + 52, ctx.f30);
    Stfs(base, U32(ctx.r31) + 56, ctx.f29);
    guest_frames::Close(ctx, base, kTransformFrame, 3, 6);
}

// sub_82150A98 CameraAnims::Length(r3 id) -> f1: at the first chunk of type
// 1 or 6 the f32 at +16 of its first channel record; K34 at a type-14 chunk
// or without such a chunk.
// qel-fix: the title walks a null entry for an id that is not loaded, and
// reads an unset channel pointer for a chunk without channels; both answer
// K34 here.
PPC_FUNC_IMPL(__imp__sub_82150A98) {
    guest_frames::Open(ctx, base, kLengthFrame, 0);
    Call(ctx, base, &sub_82150300, kLengthAfterFind);  // CameraAnims::Find
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f1 = K(ctx, base, k::kZero);                    // lfs f1,K34(r11)
    const uint32_t chunks = U32(ctx.r3);
    if (chunks != 0) {
        const uint32_t count = PPC_LOAD_U32(chunks + ca::entry::kCountFromChunks);
        for (uint32_t n = 0; n < count; ++n) {
            ctx.r10 = PPC_LOAD_U32(chunks + 4 * n);                       // lwzx r10
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + ca::file::kChunkType);   // lwz r9,0(r10)
            if (U32(ctx.r9) == ca::chunk_type::kEnd) break;               // cmpwi r9,14; beq
            if (U32(ctx.r9) != ca::chunk_type::kTransform && U32(ctx.r9) != ca::chunk_type::kCamera) continue;
            if (PPC_LOAD_U32(U32(ctx.r10) + ca::chunk::kChannelCount) == 0) break;
            ctx.r8 = PPC_LOAD_U32(U32(ctx.r10) + ca::chunk::kChannels);   // lwz r8,80(r10)
            ctx.f1 = Lfs(base, U32(ctx.r8) + ca::file::kChannelLength);   // lfs f1,16(r8)
            break;
        }
    }
    guest_frames::Close(ctx, base, kLengthFrame, 0);
}

// sub_82150040 CameraAnims::SetParams(r3 frame A, r4 frame B, f1 duration,
// r5 id): the blend's words, its elapsed ticks K34. A leaf.
PPC_FUNC_IMPL(__imp__sub_82150040) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;                           // lis r11,-32256
    ctx.r10 = Lis(ca::blend::kFrameA);                  // lis r10,-32148
    PPC_STORE_U32(Join(ctx.r10, Low(ca::blend::kFrameA)), U32(ctx.r3));  // stw r3,frame A(r10)
    PPC_STORE_U32(Join(ctx.r10, Low(ca::blend::kFrameB)), U32(ctx.r4));  // stw r4
    Stfs(base, Join(ctx.r10, Low(ca::blend::kDuration)), ctx.f1);        // stfs f1
    PPC_STORE_U32(Join(ctx.r10, Low(ca::blend::kId)), U32(ctx.r5));      // stw r5
    ctx.f0 = K(ctx, base, k::kZero);                                     // lfs f0,K34(r11)
    Stfs(base, Join(ctx.r10, Low(ca::blend::kElapsed)), ctx.f0);         // stfs f0
    static_assert(High(ca::blend::kFrameA) == High(ca::blend::kId));
}

// sub_82150B80 CameraAnims::Update(r3 pose) -> r3: poses PA and PB in the
// frame (w components K30) sampled at frames A and B; u = elapsed /
// duration, t = (1 - u) K(92B0) + u, s = t u u + K(92AC) u (1 - u) (1 - u);
// each of target and eye x, y, z = (1 - s) PA + s PB, both w K30, roll and
// zoom PB's; elapsed += K30; r3 = 1 when duration <= elapsed.
// qel-fix: for an id that is not loaded the title blends frame bytes that
// were never sampled; here nothing is written to the pose, but the blend
// still advances and answers as above.
PPC_FUNC_IMPL(__imp__sub_82150B80) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kUpdateFrame, 1);
    ctx.r31 = U32(ctx.r3);                                    // mr r31,r3: pose
    ctx.r11 = kConstantsHigh;
    const uint32_t pa = U32(ctx.r1) + kPoseA, pb = U32(ctx.r1) + kPoseB;
    StoreK(ctx, base, pa + ca::pose::kTargetW, k::kOne);
    StoreK(ctx, base, pa + ca::pose::kEyeW, k::kOne);
    StoreK(ctx, base, pb + ca::pose::kTargetW, k::kOne);
    StoreK(ctx, base, pb + ca::pose::kEyeW, k::kOne);
    ctx.r3 = PPC_LOAD_U32(ca::blend::kId);
    Call(ctx, base, &sub_82150300, kUpdateAfterFind);         // CameraAnims::Find
    const bool loaded = U32(ctx.r3) != 0;
    if (loaded) {
        ctx.r3 = pa;
        ctx.r4 = PPC_LOAD_U32(ca::blend::kId);
        ctx.r5 = PPC_LOAD_U32(ca::blend::kFrameA);
        Call(ctx, base, &sub_82150960, kUpdateAfterFirst);    // CameraAnims::Sample
        ctx.r3 = pb;
        ctx.r4 = PPC_LOAD_U32(ca::blend::kId);
        ctx.r5 = PPC_LOAD_U32(ca::blend::kFrameB);
        Call(ctx, base, &sub_82150960, kUpdateAfterSecond);   // CameraAnims::Sample
    }
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ca::blend::kElapsed);                 // lfs f13,elapsed
    ctx.f12 = Lfs(base, ca::blend::kDuration);                // lfs f12,duration
    if (loaded) {
        ctx.f11 = K(ctx, base, k::kOne);                      // lfs f11,K30(r11)
        ctx.f0 = Fdivs(ctx.f13, ctx.f12);                     // fdivs f0,f13,f12: u
        ctx.f10 = Fsubs(ctx.f11, ctx.f0);                     // fsubs f10,f11,f0: 1 - u
        ctx.f9 = Lfs(base, Join(Lis(k::kBlendB), Low(k::kBlendB)));  // lfs f9,K(92B0)
        ctx.f8 = Lfs(base, Join(Lis(k::kBlendA), Low(k::kBlendA)));  // lfs f8,K(92AC)
        ctx.f9 = Fmadds(ctx.f10, ctx.f9, ctx.f0);             // fmadds f9,f10,f9,f0: t
        ctx.f8 = Fmuls(ctx.f8, ctx.f0);                       // fmuls f8,f8,f0: K u
        ctx.f8 = Fmuls(ctx.f8, ctx.f10);                      // fmuls f8,f8,f10
        ctx.f8 = Fmuls(ctx.f8, ctx.f10);                      // fmuls f8,f8,f10
        ctx.f9 = Fmuls(ctx.f9, ctx.f0);                       // fmuls f9,f9,f0: t u
        ctx.f0 = Fmadds(ctx.f9, ctx.f0, ctx.f8);              // fmadds f0,f9,f0,f8: s
        ctx.f7 = Fsubs(ctx.f11, ctx.f0);                      // fsubs f7,f11,f0: 1 - s
        const uint32_t out = U32(ctx.r31);
        for (uint32_t at : {ca::pose::kTarget + 0, ca::pose::kTarget + 4, ca::pose::kTarget + 8,
                            ca::pose::kEye + 0, ca::pose::kEye + 4, ca::pose::kEye + 8}) {
            ctx.f6 = Fmuls(ctx.f0, Lfs(base, pb + at));                  // fmuls f6,f0,PB
            Stfs(base, out + at, Fmadds(ctx.f7, Lfs(base, pa + at), ctx.f6));  // fmadds f6,f7,PA,f6
        }
        StoreK(ctx, base, out + ca::pose::kTargetW, k::kOne);
        StoreK(ctx, base, out + ca::pose::kEyeW, k::kOne);
        ctx.r10 = PPC_LOAD_U32(pb + ca::pose::kRoll);         // lwz r10,PB roll
        PPC_STORE_U32(out + ca::pose::kRoll, U32(ctx.r10));
        ctx.r10 = PPC_LOAD_U32(pb + ca::pose::kZoom);
        PPC_STORE_U32(out + ca::pose::kZoom, U32(ctx.r10));
    }
    ctx.f11 = K(ctx, base, k::kOne);
    ctx.f13 = Fadds(ctx.f13, ctx.f11);                        // fadds f13,f13,f11
    Stfs(base, ca::blend::kElapsed, ctx.f13);                 // stfs f13,elapsed
    ctx.r3 = ctx.f12 <= ctx.f13 ? 1 : 0;                      // fcmpu f12,f13; cror; mfcr
    guest_frames::Close(ctx, base, kUpdateFrame, 1);
}
