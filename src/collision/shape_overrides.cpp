// The overrides of the shape base class and the box. Each reads
// native_collision on every call; set, it clears the context's flush bits,
// calls the native with the guest registers (and, where the title keeps
// temporaries in its frame, the frame the title would have had below r1) and
// writes r3 or f1 back, with the title's own leftovers; clear, or where the
// native declines, the translated function runs.
#include <bit>

#include "collision/flags.h"
#include "collision/shape_layout.h"
#include "collision/shapes.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "guest/override.h"
#include "memory/override_support.h"
#include "qel_pch.h"

#include "ppc_float_ops.h"

namespace collision {
namespace {

using guest::Low;

// A float the title loads into f1 (lfs): its bits widened, a signalling NaN
// kept signalling.
double Loaded(float value) { return ppc_ops::SingleBitsToDouble(std::bit_cast<uint32_t>(value)); }

void AdaptRadius(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = Loaded(ShapeRadius(base, Low(ctx.r3)));
}
uint32_t Frame(const PPCContext& ctx, uint32_t size) { return Low(ctx.r1) - size; }

// The lifetime natives act only while the game's heap is the native heap.
bool HeapNatives() { return FLAGS_native_collision_storage_().get() && memory::NativeHeapActive(); }

void AdaptDeletingDestructor(PPCContext& ctx, uint8_t* base) {
    if (!ShapeDeletingDestructor(base, Low(ctx.r3), Low(ctx.r4))) __imp__sub_820BB140(ctx, base);
}

void AdaptConstruct(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = BoxConstruct(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Frame(ctx, kBoxConstructFrame));
}

void AdaptClone(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    uint32_t result = 0;
    float f1_left = 0.0f;
    if (!BoxClone(base, Low(ctx.r3), Low(ctx.r4), Frame(ctx, kCloneFrame), result, f1_left)) {
        __imp__sub_820BB218(ctx, base);
        return;
    }
    ctx.r3 = result;
    ctx.f1 = f1_left;
}

void AdaptPlace(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    float f1_left = 0.0f;
    const uint32_t destination = Low(ctx.r3);
    if (!BoxPlace(base, destination, Low(ctx.r4), Low(ctx.r5), Frame(ctx, kPlaceFrame), f1_left)) {
        __imp__sub_820B9C40(ctx, base);
        return;
    }
    ctx.r3 = static_cast<uint32_t>(destination + kShapeRow2);
    ctx.f1 = Loaded(f1_left);
}

void AdaptTranslate(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t box = Low(ctx.r3);
    ctx.f1 = BoxTranslate(base, box, Low(ctx.r4));
    ctx.r3 = static_cast<uint32_t>(box + kShapeCenter);
}

void AdaptFaceDirection(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    float f1_left = 0.0f;
    ctx.r3 = BoxFaceDirection(base, Low(ctx.r3), Low(ctx.r4), Frame(ctx, kFaceDirectionFrame), f1_left);
    ctx.f1 = Loaded(f1_left);
}

void AdaptSetCacheWord(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    BoxSetCacheWord(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}

void AdaptCopyCache(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    BoxCopyCache(base, Low(ctx.r3), Low(ctx.r4));
}

// Integer results: the flush bits are cleared as for every adapter.
template <auto Native>
void AdaptWord(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    guest::Adapt<Native>(ctx, base);
}
uint32_t CornerCount(uint8_t*) { return BoxCornerCount(); }
uint32_t FaceCount(uint8_t*) { return BoxFaceCount(); }
uint32_t EdgeCount(uint8_t*) { return BoxEdgeCount(); }
uint32_t CornerOf(uint8_t*, uint32_t box, uint32_t i) { return BoxCorner(box, i); }
uint32_t FaceOf(uint8_t*, uint32_t box, uint32_t i) { return BoxFace(box, i); }
// EdgeStart and EdgeEnd do not read r3.
uint32_t EdgeStartOf(uint8_t* base, uint32_t, uint32_t i) { return BoxEdgeStart(base, i); }
uint32_t EdgeEndOf(uint8_t* base, uint32_t, uint32_t i) { return BoxEdgeEnd(base, i); }

}  // namespace

// One line per override: guest address, the title's name, the adapter.
#define QEL_SHAPE_OVERRIDES(X)                                                   \
    X(820BAB40, "Shape::Radius", (&AdaptRadius))                  \
    X(820BB188, "BoxShape::BoxShape", (&AdaptConstruct))                         \
    X(820B9C40, "BoxShape::Place", (&AdaptPlace))                                \
    X(820BA2F0, "BoxShape::Translate", (&AdaptTranslate))                        \
    X(820B9EC8, "BoxShape::CornerCount", (&AdaptWord<&CornerCount>))             \
    X(820B9ED0, "BoxShape::Corner", (&AdaptWord<&CornerOf>))                     \
    X(820B9EE0, "BoxShape::FaceCount", (&AdaptWord<&FaceCount>))                 \
    X(820B9EE8, "BoxShape::Face", (&AdaptWord<&FaceOf>))                         \
    X(820B9EF8, "BoxShape::EdgeCount", (&AdaptWord<&EdgeCount>))                 \
    X(820B9F98, "BoxShape::EdgeStart", (&AdaptWord<&EdgeStartOf>))               \
    X(820B9FB0, "BoxShape::EdgeEnd", (&AdaptWord<&EdgeEndOf>))                   \
    X(820B9F00, "BoxShape::FaceDirection", (&AdaptFaceDirection))                \
    X(820BA368, "BoxShape::LowerCorner", (&AdaptWord<&BoxLowerCorner>))          \
    X(820BA668, "BoxShape::SetCacheWord", (&AdaptSetCacheWord))                  \
    X(820BA678, "BoxShape::CacheWord", (&AdaptWord<&BoxCacheWord>))              \
    X(820BAA50, "BoxShape::CopyCache", (&AdaptCopyCache))

// The switch alone decides these; WordAt8 serves every caller of the folded
// getter.
#define QEL_SHAPE_OVERRIDE(address, name, adapter) QEL_OVERRIDE(sub_##address, native_collision, adapter)
QEL_SHAPE_OVERRIDES(QEL_SHAPE_OVERRIDE)
#undef QEL_SHAPE_OVERRIDE

}  // namespace collision

extern "C" void sub_822BE2C8(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_collision_storage_().get()) {
        guest::ClearFlushMode(ctx);
        ctx.r3 = collision::WordAt8(base, static_cast<uint32_t>(ctx.r3));
    } else {
        __imp__sub_822BE2C8(ctx, base);
    }
}

// The lifetime overrides also need the native heap.
extern "C" void sub_820BB140(PPCContext& ctx, uint8_t* base) {
    if (collision::HeapNatives()) {
        collision::AdaptDeletingDestructor(ctx, base);
    } else {
        __imp__sub_820BB140(ctx, base);
    }
}

extern "C" void sub_820BB218(PPCContext& ctx, uint8_t* base) {
    if (collision::HeapNatives()) {
        collision::AdaptClone(ctx, base);
    } else {
        __imp__sub_820BB218(ctx, base);
    }
}
