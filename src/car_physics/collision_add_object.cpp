// The native of CollisionWorld::AddObject with its override under
// native_car_physics. The object's set-up has no native: the adapter takes
// the free object natively, runs the translated set-up in the frame the
// translated AddObject would give it, and makes the pairs natively.
#include "car_physics/collision_add_object.h"

#include "car_physics/collision_pairs.h"
#include "car_physics/collision_world.h"
#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "qel_pch.h"
#include "vehicle_accessors/collision_members.h"

namespace car_physics {
namespace {

using namespace world;
namespace va = vehicle_accessors;

using guest_singles::PutWord;
using guest_singles::Word;

}  // namespace

uint32_t CollisionWorldTakeFreeObject(uint8_t* base) {
    QEL_LOG_ONCE("sub_820B9570 CollisionWorld::AddObject");
    const uint32_t w = Word(base, kWorldGlobal);
    if (w == 0) {
        // qel-fix: see the translated form; nothing is added without a world.
        ReportNoWorld(NoWorld::kAddObject);
        return 0;
    }
    const uint32_t object = Word(base, w + kFreeObjects);
    // qel-fix: every object in use ends the title (the title would set up an
    // object at guest 0, or past the header of an empty array).
    if (object == 0 || Word(base, w + kActiveCount) >= Word(base, w + kObjectCount))
        FailNoFreeObject(Word(base, w + kObjectCount));
    va::CollisionObjectUnlink(base, object, w + kFreeObjects);
    va::CollisionObjectLink(base, object, w + kActiveObjects);
    PutWord(base, w + kActiveCount, Word(base, w + kActiveCount) + 1);
    return object;
}

namespace {

using guest::Low;

void AdaptAddObject(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t body = Low(ctx.r3), shape = Low(ctx.r4), groups = Low(ctx.r5);
    const uint32_t object = CollisionWorldTakeFreeObject(base);
    if (object == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r3 = object;
    ctx.r4 = body;
    ctx.r5 = shape;
    ctx.r6 = groups;
    ctx.r7 = Word(base, Word(base, kWorldGlobal) + kStorage);
    ctx.r1 = Low(ctx.r1) - kAddObjectFrame;
    __imp__sub_820B7A00(ctx, base);  // CollisionObject::Attach, translated only
    ctx.r1 = Low(ctx.r1) + kAddObjectFrame;
    CollisionWorldAddPairs(base, object, Word(base, object + pair::kCollideMask));
    ctx.r3 = object;
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B9570, native_car_physics, (&car_physics::AdaptAddObject))
