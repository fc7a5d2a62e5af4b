// The post effects' override: sub_82133AE8 reads --native_post_effects on
// every call; with it off the translated function runs.
#include "guest/override.h"
#include "post_effects/flags.h"
#include "post_effects/get.h"
#include "post_effects/overrides.h"
#include "qel_pch.h"

QEL_OVERRIDE(sub_82133AE8, native_post_effects, (guest::Adapt<&post_effects::Get>))

namespace post_effects {

namespace {
constexpr std::array<guest::OverrideRow, 1> kRows = {{
    {0x82133AE8, "sub_82133AE8 PostEffects::Get", &__imp__sub_82133AE8, &guest::Adapt<&Get>,
     &FLAGS_native_post_effects_storage_},
}};
static_assert(guest::AddressesUnique(kRows));
}  // namespace

const std::array<guest::OverrideRow, 1> kOverrides = kRows;

}  // namespace post_effects
