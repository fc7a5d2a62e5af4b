// The draw step's suite: the camera passes' disable, enable and recording and
// Stages::Copy answered by the bodies the tests bind (the real functions when
// none is), and the two host steps of the draw, the cars' auxiliary passes
// and light slots, reached through marks of their own so that a test can
// record them in the order of the other calls, or let them run as built.
#include "guest/bound_body.h"
#include "scene/scene_draw_world.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0958)
QEL_TEST_STAND_IN(820AA1A8)
QEL_TEST_STAND_IN(8209F8A0)
QEL_TEST_STAND_IN(8209F900)
QEL_TEST_STAND_IN(820FFD88)

// scene_draw_guest::PrepareCarPasses and FillCarLightSlots.
extern "C" void __real__ZN16scene_draw_guest16PrepareCarPassesER10PPCContextPh(PPCContext& ctx, uint8_t* base);
extern "C" void __wrap__ZN16scene_draw_guest16PrepareCarPassesER10PPCContextPh(PPCContext& ctx, uint8_t* base) {
    if (!::guest::CallBoundBody(ctx, base, scene_draw_test::kCarPassesMark))
        __real__ZN16scene_draw_guest16PrepareCarPassesER10PPCContextPh(ctx, base);
}
extern "C" void __real__ZN16scene_draw_guest17FillCarLightSlotsER10PPCContextPh(PPCContext& ctx, uint8_t* base);
extern "C" void __wrap__ZN16scene_draw_guest17FillCarLightSlotsER10PPCContextPh(PPCContext& ctx, uint8_t* base) {
    if (!::guest::CallBoundBody(ctx, base, scene_draw_test::kLightSlotsMark))
        __real__ZN16scene_draw_guest17FillCarLightSlotsER10PPCContextPh(ctx, base);
}
