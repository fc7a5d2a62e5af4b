// The overrides of the action mappers' set-up, binding and setters, switched
// by native_action_mappers.
#include <array>

#include "action_mappers/flags.h"
#include "action_mappers/mapper_bind.h"
#include "action_mappers/mapper_setup.h"
#include "guest/fp_mode.h"
#include "guest/override.h"
#include "qel_pch.h"

namespace action_mappers {
namespace {

// r3 = mapper, r4 = id, f1 = on, f2 = off, r7 = lockout: every argument takes
// a register position in the title's convention, so the lockout is in r7.
void AdaptSetThreshold(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = SetThreshold(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), ctx.f1, ctx.f2,
                          static_cast<uint32_t>(ctx.r7));
}

// clang-format off
constexpr std::array<guest::OverrideRow, 5> kSetupOverrides{{
    {0x8209F430, "sub_8209F430 ActionMappers::Init",          &__imp__sub_8209F430, &Init,                           &FLAGS_native_action_mappers_storage_},
    {0x8210AF08, "sub_8210AF08 InputClientList::BindAll",     &__imp__sub_8210AF08, &BindAll,                        &FLAGS_native_action_mappers_storage_},
    {0x8210B698, "sub_8210B698 ActionMapper::SetThreshold",   &__imp__sub_8210B698, &AdaptSetThreshold,              &FLAGS_native_action_mappers_storage_},
    {0x8210BDF0, "sub_8210BDF0 ActionMapper::SetRepeat",      &__imp__sub_8210BDF0, &guest::Adapt<&SetRepeat>,       &FLAGS_native_action_mappers_storage_},
    {0x8210BE30, "sub_8210BE30 ActionMapper::SetCurve",       &__imp__sub_8210BE30, &guest::Adapt<&SetCurve>,        &FLAGS_native_action_mappers_storage_},
}};
// clang-format on
static_assert(guest::AddressesUnique(kSetupOverrides));

}  // namespace
}  // namespace action_mappers

QEL_OVERRIDE(sub_8209F430, native_action_mappers, (&action_mappers::Init))
QEL_OVERRIDE(sub_8210AF08, native_action_mappers, (&action_mappers::BindAll))
QEL_OVERRIDE(sub_8210B698, native_action_mappers, (&action_mappers::AdaptSetThreshold))
QEL_OVERRIDE(sub_8210BDF0, native_action_mappers, (&guest::Adapt<&action_mappers::SetRepeat>))
QEL_OVERRIDE(sub_8210BE30, native_action_mappers, (&guest::Adapt<&action_mappers::SetCurve>))
