// The recording helpers' overrides. On a present answer the native did the
// work and its answer goes to r3; on an absent one (no room, or a slot
// diagnostic on) the translated helper runs from the same registers, so the
// list ends as it leaves it. The two helpers with float arguments clear the
// flush bits first.
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "post_effects/flags.h"
#include "post_effects/recording.h"
#include "post_effects/recording_overrides.h"
#include "qel_pch.h"

namespace post_effects {
namespace {

using guest::Low;

// A guest bool argument: its low byte.
bool Flag(uint64_t reg) { return (reg & 0xFFu) != 0; }

// r3 = the answer when there is one, else the translated helper.
template <PPCFunc* Translated>
void Answer(PPCContext& ctx, uint8_t* base, std::optional<uint32_t> answer) {
    if (answer) {
        ctx.r3 = *answer;
        return;
    }
    Translated(ctx, base);
}

}  // namespace

// r3 = effect (not read), r4 = list.
void AdaptRecordBeginStates(PPCContext& ctx, uint8_t* base) {
    Answer<&__imp__sub_82133340>(ctx, base, RecordBeginStates(base, Low(ctx.r4)));
}

void AdaptRecordEndStates(PPCContext& ctx, uint8_t* base) {
    Answer<&__imp__sub_82133608>(ctx, base, RecordEndStates(base, Low(ctx.r4)));
}

// r5 = surface, r6 = depth surface.
void AdaptRecordTargets(PPCContext& ctx, uint8_t* base) {
    Answer<&__imp__sub_82133790>(ctx, base, RecordTargets(base, Low(ctx.r4), Low(ctx.r5), Low(ctx.r6)));
}

// r5 = data, r6 = first register, r7 = count.
void AdaptRecordPixelConstants(PPCContext& ctx, uint8_t* base) {
    Answer<&__imp__sub_82133D00>(ctx, base,
                                 RecordPixelConstants(base, Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7)));
}

// r5 = value, r6 = register.
void AdaptRecordPixelBool(PPCContext& ctx, uint8_t* base) {
    Answer<&__imp__sub_82133D70>(ctx, base, RecordPixelBool(base, Low(ctx.r4), Low(ctx.r5), Low(ctx.r6)));
}

// f1 = width, f2 = height.
void AdaptRecordTexelSize(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    Answer<&__imp__sub_82133DD8>(ctx, base, RecordTexelSize(base, Low(ctx.r4), ctx.f1, ctx.f2));
}

// r3 = effect, r4 = width, r5 = height, r6 not read, r7 = use-origin, f1 =
// the colour value. Never declines.
void AdaptAddQuad(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = AddQuad(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), ctx.f1, Flag(ctx.r7));
}

// r3 = effect, r4 = list, r5 = destination, r6 = flags, r7 = exponent, r8 =
// use-area.
void AdaptRecordResolve(PPCContext& ctx, uint8_t* base) {
    Answer<&__imp__sub_82133F58>(
        ctx, base,
        RecordResolve(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7), Flag(ctx.r8)));
}

}  // namespace post_effects

QEL_OVERRIDE(sub_82133340, native_post_effects, (&post_effects::AdaptRecordBeginStates))
QEL_OVERRIDE(sub_82133608, native_post_effects, (&post_effects::AdaptRecordEndStates))
QEL_OVERRIDE(sub_82133790, native_post_effects, (&post_effects::AdaptRecordTargets))
QEL_OVERRIDE(sub_82133D00, native_post_effects, (&post_effects::AdaptRecordPixelConstants))
QEL_OVERRIDE(sub_82133D70, native_post_effects, (&post_effects::AdaptRecordPixelBool))
QEL_OVERRIDE(sub_82133DD8, native_post_effects, (&post_effects::AdaptRecordTexelSize))
QEL_OVERRIDE(sub_82133E30, native_post_effects, (&post_effects::AdaptAddQuad))
QEL_OVERRIDE(sub_82133F58, native_post_effects, (&post_effects::AdaptRecordResolve))
