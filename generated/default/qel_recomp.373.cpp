// Translated function: an object's answer to the hits of one course query.
// The hits are merged; a wall hit the body is climbing along is skipped; the
// summary's push moves the object when its push-out mask takes the hit's
// group; then each merged hit whose group the impulse mask takes gives the
// body a restitution impulse, a turning term, friction and one contact.
// A 416-byte frame keeps r25 to r31 and f26 to f31 below the LR word; S+128
// the summary record, S+80 to S+271 vector temporaries.
#include "qel_pch.h"

#include "car_physics/collision_step.h"
#include "car_physics/collision_world.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

namespace cs = car_physics::step;
namespace cw = car_physics::world;

using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

// Answers the hits in two stages that share one guest register context. The first stage works on
// the summary that Merge leaves in the frame: it decides the skip flag and may push the object
// out. The second walks the merged records in the world's merge buffer, builds an impulse at S+96
// and a turning vector at S+80 for each accepted one, applies both to the body and links a contact
// into the object's list. Merge must run first, because its return value bounds the walk.
constexpr unsigned kGprs = 7, kFprs = 6;
// These are offsets added to kConstantsHigh, not the values themselves. kPBase is read as a 64-bit
// double, the other three as singles.
constexpr int32_t kMid = 0x1BE4, kSpinMax = 0x21F8, kEBias = 0x1FBC, kPBase = 0x2A98;

// Arguments must already be in the context's registers, and results come back there, in r3 or f1.
// This is why the body pointer is loaded again before later calls.
void Call(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t return_address) {
    ctx.lr = return_address;
    function(ctx, base);
}

// r3 = the body (object +16).
void LoadBody(PPCContext& ctx, uint8_t* base) { ctx.r3 = PPC_LOAD_U32(ctx.r31 + cs::kBody); }

}  // namespace

// sub_820B81C8 CollisionObject::RespondToTrack(r3 object, r4 hit buffer, r5
// hits, r6 address of the wall word).
PPC_FUNC_IMPL(__imp__sub_820B81C8) {
    EnterScalar(ctx);
    Open(ctx, base, cs::kRespondFrame, kGprs, kFprs);
    // The arguments move to r28 to r31 because r3 to r6 are refilled for the calls below.
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 140, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 156, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 172, ctx.r10);
    ctx.r11 = 0x826C0000;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + (cw::kWorldGlobal & 0xFFFF));
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + cw::kMergeBuffer);
    ctx.r4 = ctx.r1 + 128;
    ctx.r5 = ctx.r30;
    ctx.r6 = ctx.r29;
    Call(ctx, base, &sub_820B7ED0, 0x820B8210);  // CollisionRecords::Merge
    ctx.r29 = ctx.r3;                             // m
    ctx.r27 = 0;                                  // skip
    if (static_cast<uint32_t>(ctx.r29) != 0) {
        ctx.r11 = PPC_LOAD_U32(ctx.r1 + 128 + cs::kKind);
        // Kept for the push-out test below; r26 becomes the loop index afterwards.
        ctx.r26 = static_cast<uint32_t>(ctx.r11 & cs::kGroupBits);
        ctx.r11 = PPC_LOAD_U32(ctx.r28 + 0);
        if (static_cast<uint32_t>(ctx.r11) != 0) {
            LoadBody(ctx, base);
            Call(ctx, base, &sub_820B6890, 0x820B8248);  // RigidBody::Field144
            ctx.r4 = ctx.r3;
            ctx.r3 = ctx.r1 + 128 + cs::kNormal;
            Call(ctx, base, &sub_82294170, 0x820B8254);  // Vec3::Dot
            // The absolute value makes the test ignore which way the normal points.
            ctx.f31 = std::fabs(ctx.f1);
            LoadBody(ctx, base);
            ctx.r11 = PPC_LOAD_U32(ctx.r3 + 516);
            // Both low bits must be set: a word ending in 3 passes, one ending in 1 or 2 does not.
            if ((static_cast<uint32_t>(ctx.r11) & 3) == 3) {
                Call(ctx, base, &sub_820B6898, 0x820B8274);  // RigidBody::Field160
                ctx.f0 = std::fabs(Lfs(base, ctx.r3 + 0));
                ctx.r11 = kConstantsHigh;
                ctx.f13 = Lfs(base, ctx.r11 + kSpinMax);
                ctx.f12 = Lfs(base, ctx.r11 + kMid);
                // Both comparisons are strict, so a value equal to its limit, or a NaN, leaves the
                // skip flag at 0.
                if (ctx.f0 < ctx.f13 && ctx.f31 > ctx.f12) ctx.r27 = 1;
            }
        }
        // The push does not look at the skip flag, so a skipped wall hit can still move the
        // object. Its mask is the word at +260, separate from the impulse mask at +256.
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 260);
        if ((static_cast<uint32_t>(ctx.r11) & static_cast<uint32_t>(ctx.r26)) != 0) {
            ctx.f1 = Lfs(base, ctx.r1 + 128 + cs::kDepth);
            ctx.r4 = ctx.r1 + 128 + cs::kDirection;
            ctx.r3 = ctx.r1 + 112;
            Call(ctx, base, &sub_822944B0, 0x820B82C0);  // Vec3::ScaledCopy
            ctx.r4 = ctx.r1 + 112;
            ctx.r3 = ctx.r31;
            Call(ctx, base, &sub_820B7B60, 0x820B82CC);  // CollisionObject::Translate
        }
    }
    LoadBody(ctx, base);
    Call(ctx, base, &sub_820B6898, 0x820B82D4);  // RigidBody::Field160
    // Read once, after any push and before the first impulse, so the hits of this query share one
    // v even though ApplyImpulses runs between them.
    ctx.f31 = Lfs(base, ctx.r3 + 0);              // v
    for (ctx.r26 = 0; static_cast<uint32_t>(ctx.r26) < static_cast<uint32_t>(ctx.r29);
         ctx.r26 = static_cast<uint32_t>(ctx.r26 + 1)) {
        ctx.r11 = 0x826C0000;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + (cw::kWorldGlobal & 0xFFFF));
        ctx.r30 = PPC_LOAD_U32(ctx.r11 + cw::kMergeBuffer);
        ctx.r30 = static_cast<uint32_t>(ctx.r30 + ctx.r26 * cw::kRecordSize);  // R
        ctx.r11 = kConstantsHigh;
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
        // The turning vector starts at zero for each hit, so nothing carries over when both the
        // turning term and the friction are left out.
        for (int32_t k = 80; k < 96; k += 4) PPC_STORE_U32(ctx.r1 + k, ctx.r10);
        PPC_STORE_U32(ctx.r1 + 108, ctx.r10);
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + cs::kKind);
        ctx.r25 = static_cast<uint32_t>(ctx.r11 & cs::kGroupBits);  // kind
        ctx.r9 = PPC_LOAD_U32(ctx.r31 + 256);
        // A set skip flag drops all merged hits here, so they give neither impulse nor contact.
        if ((static_cast<uint32_t>(ctx.r9) & static_cast<uint32_t>(ctx.r25)) == 0 || static_cast<uint32_t>(ctx.r27) == 1)
            continue;
        if ((static_cast<uint32_t>(ctx.r11) & 0x01000000u) != 0) {
            LoadBody(ctx, base);
            ctx.r10 = PPC_LOAD_U32(ctx.r3 + 20);
            // This changes the record in the merge buffer itself, before ContactImpulse is given
            // its point and direction.
            PPC_STORE_U32(ctx.r30 + 4, ctx.r10);
        }
        LoadBody(ctx, base);
        ctx.r4 = ctx.r30 + cs::kPoint;
        ctx.r5 = ctx.r30 + cs::kDirection;
        Call(ctx, base, &sub_820B6C78, 0x820B8360);  // RigidBody::ContactImpulse
        ctx.f30 = ctx.f1;                             // j
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kZero);
        // Written as a negated comparison so that a NaN is rejected along with zero and negative
        // values. A rejected hit records no contact.
        if (!(ctx.f30 > ctx.f0)) continue;
        ctx.r3 = ctx.r25;
        Call(ctx, base, &sub_820BC530, 0x820B8378);  // CollisionSurface::OfC
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kEBias);
        ctx.f1 = Fadds(ctx.f1, ctx.f0);
        ctx.f13 = Lfs(base, ctx.r11 + kMid);
        ctx.f1 = Fmuls(ctx.f1, ctx.f13);
        ctx.f0 = Lfs(base, ctx.r11 + kZero);
        ctx.f12 = Lfs(base, ctx.r11 + kOne);
        // The surface value is held between kZero and kOne before one is added, so J lies between
        // j and 2j. A clamped value of 0.25 with j = 8 gives J = 1.25 x 8 = 10.
        if (ctx.f0 > ctx.f1) ctx.f1 = ctx.f0;
        else if (ctx.f1 > ctx.f12) ctx.f1 = ctx.f12;
        ctx.f1 = Fadds(ctx.f1, ctx.f12);
        ctx.f29 = Fmuls(ctx.f1, ctx.f30);  // J
        ctx.f1 = ctx.f29;
        ctx.r4 = ctx.r30 + cs::kDirection;
        ctx.r3 = ctx.r1 + 208;
        Call(ctx, base, &sub_822944B0, 0x820B83C4);  // Vec3::ScaledCopy
        CopyWords(ctx, base, ctx.r1 + 96, ctx.r1 + 208);
        ctx.r3 = ctx.r25;
        Call(ctx, base, &sub_820BC540, 0x820B83E0);  // CollisionSurface::OfA
        ctx.f28 = ctx.f1;
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 20);
        Call(ctx, base, &sub_820B9668, 0x820B83EC);  // Object344::Float28 of the shape
        ctx.f28 = Fadds(ctx.f28, ctx.f1);              // mu
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 280);
        // f1 still holds the shape's value here, so a nonzero word at +280 removes the surface's
        // share. With 0.5 from the surface and 0.25 from the shape, mu is 0.75 normally and 0.25
        // with the word set.
        if (static_cast<uint32_t>(ctx.r11) != 0) ctx.f28 = ctx.f1;
        ctx.r11 = kConstantsHigh;
        ctx.f1 = std::bit_cast<double>(PPC_LOAD_U64(ctx.r11 + kPBase));
        // The exponent is v with its sign, not its magnitude. At v = 0 the power is 1 and the
        // surface's OfD value alone scales the turning term.
        ctx.f2 = ctx.f31;
        Call(ctx, base, &sub_825A8ED0, 0x820B8410);  // pow
        ctx.f27 = Frsp(ctx.f1);
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + cs::kKind);
        // With this bit clear, the turning vector is a scaled copy of S+96, taken before friction
        // is mixed in.
        if ((static_cast<uint32_t>(ctx.r11) & 0x04000000u) == 0) {
            ctx.r3 = ctx.r25;
            Call(ctx, base, &sub_820BC538, 0x820B8428);  // CollisionSurface::OfD
            ctx.f1 = Fmuls(ctx.f27, ctx.f1);
            ctx.r4 = ctx.r1 + 96;
            ctx.r3 = ctx.r1 + 256;
            Call(ctx, base, &sub_822944B0, 0x820B8438);
            CopyWords(ctx, base, ctx.r1 + 80, ctx.r1 + 256);
        }
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kZero);
        if (ctx.f28 > ctx.f0) {
            ctx.f2 = ctx.f28;
            // Friction is computed from J, so it grows with restitution too.
            ctx.f1 = ctx.f29;
            ctx.r6 = ctx.r30 + cs::kDirection;
            ctx.r5 = ctx.r30 + cs::kPoint;
            ctx.r4 = PPC_LOAD_U32(ctx.r31 + cs::kBody);
            ctx.r3 = ctx.r1 + 112;
            Call(ctx, base, &sub_820B6D48, 0x820B8480);  // RigidBody::FrictionImpulse
            ctx.r3 = ctx.r25;
            Call(ctx, base, &sub_820BC548, 0x820B8488);  // CollisionSurface::OfB
            ctx.f26 = ctx.f1;
            ctx.r11 = PPC_LOAD_U32(ctx.r30 + cs::kKind);
            const bool subtract = (static_cast<uint32_t>(ctx.r11) & 0x02000000u) != 0;
            // Each branch keeps its own temporary for the scaled friction.
            const uint32_t scaled = subtract ? 240 : 224;
            ctx.r4 = ctx.r1 + 112;
            ctx.r3 = ctx.r1 + 96;
            if (subtract) Call(ctx, base, &sub_82294330, 0x820B84A0);  // Vec3::SubFrom
            else {
                // r5 must take the friction address before r4 is overwritten; in the other order
                // the impulse would be added to itself.
                ctx.r5 = ctx.r4, ctx.r4 = ctx.r3;
                Call(ctx, base, &sub_82294028, 0x820B84C0);  // Vec3::Add
            }
            // The impulse takes the friction in full, while the turning vector takes it scaled by
            // OfB, with the same choice of adding or subtracting. A friction component of 4 with
            // OfB = 0.5 changes S+96 by 4 and S+80 by 2.
            ctx.f1 = ctx.f26;
            ctx.r4 = ctx.r1 + 112;
            ctx.r3 = ctx.r1 + scaled;
            Call(ctx, base, &sub_822944B0, 0x820B84CC);
            ctx.r4 = ctx.r1 + scaled;
            ctx.r3 = ctx.r1 + 80;
            if (subtract) Call(ctx, base, &sub_82294330, 0x820B84D8);
            else {
                ctx.r5 = ctx.r4, ctx.r4 = ctx.r3;
                Call(ctx, base, &sub_82294028, 0x820B84E4);
            }
        }
        LoadBody(ctx, base);
        ctx.r4 = ctx.r1 + 96;
        Call(ctx, base, &sub_820B6958, 0x820B84F0);  // RigidBody::AddForce
        LoadBody(ctx, base);
        ctx.r5 = ctx.r30 + cs::kPoint;
        ctx.r4 = ctx.r1 + 80;
        Call(ctx, base, &sub_820B69D8, 0x820B84FC);  // RigidBody::AddTorqueAt
        ctx.r11 = kConstantsHigh;
        ctx.f1 = Lfs(base, ctx.r11 + kOne);
        LoadBody(ctx, base);
        // Applied inside the loop, so the next hit's ContactImpulse call comes after this hit's
        // impulses.
        Call(ctx, base, &sub_820B75B8, 0x820B850C);  // RigidBody::ApplyImpulses
        Call(ctx, base, &sub_820B8A48, 0x820B8510);  // CollisionWorld::NewContact
        // By now the body has its impulse; a zero result loses only the contact record, and the
        // loop goes on.
        if (static_cast<uint32_t>(ctx.r3) == 0) {
            car_physics::CountDroppedContact();  // kept: the title drops it silently
            continue;
        }
        // The new contact goes to the head of the list, with the old head saved in its word +68
        // first. After several hits the latest one is therefore first.
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + cs::kFirstContact);
        PPC_STORE_U32(ctx.r3 + 68, ctx.r11);
        PPC_STORE_U32(ctx.r31 + cs::kFirstContact, ctx.r3);
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + cs::kKind);
        // Clears bits 24 to 30, which include the three flags tested above, and keeps the top bit:
        // 0x83000012 becomes 0x80000012. Word +4 keeps the full value.
        ctx.r10 = static_cast<uint32_t>(ctx.r11 & 0x80FFFFFFu);
        PPC_STORE_U32(ctx.r3 + 0, ctx.r10);
        // The contact stores j, the value before restitution, not J.
        Stfs(base, ctx.r3 + 64, ctx.f30);
        PPC_STORE_U32(ctx.r3 + 4, ctx.r11);
        const uint64_t contact = ctx.r3;
        CopyWords(ctx, base, contact + 16, ctx.r30 + cs::kPoint);
        CopyWords(ctx, base, contact + 32, ctx.r30 + cs::kNormal);
        CopyWords(ctx, base, contact + 48, ctx.r30 + cs::kDirection);
    }
    // The size and register counts must match those given to Open.
    Close(ctx, base, cs::kRespondFrame, kGprs, kFprs);
}

