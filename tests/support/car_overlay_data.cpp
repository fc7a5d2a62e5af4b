#include "support/car_overlay_data.h"

#include <bit>
#include <string>
#include <utility>

#include "guest/indirect_call.h"
#include "guest/byte_order.h"
#include "records/car_overlays.h"
#include "records/overlay_sprites.h"
#include "records/particle_lists.h"
#include "records/smoke.h"
#include "records/sparks.h"
#include "records/trail_marker.h"

namespace test_support::car_overlay_data {

namespace co = ::car_overlays;

std::vector<ClassTable> ClassTables(const Unnamed& unnamed) {
    // {table, {slot 0, 1, 2, 3, 4, 5, 6, 7}}: the deleting destructor, the
    // reset, the per-tick update, (the car overlays object only) the sprite
    // recording, the Init and the draw for one camera pass.
    return {
        {co::kClassTable, {0x821261C0u, 0, 0, 0x82123880u, 0x82126220u, 0x82122958u, 0x821256B8u, 0}},
        {co::Info(co::Family::kTrail).class_table,
         {0x8212A1C0u, 0, 0, 0x82129498u, 0x821292E8u, 0, 0x821292C8u, 0x82129A08u}},
        {co::Info(co::Family::kSmoke).class_table,
         {0x8212B358u, 0, 0, 0x8212A9E0u, 0x8212AA78u, 0, unnamed.smoke_init, 0x8212ACF0u}},
        {co::Info(co::Family::kLightSprite).class_table,
         {0x8211F0C0u, 0, 0, 0x8211E9F0u, 0x8211E8C0u, 0, 0x8211E8A8u, 0x8211EC18u}},
        {co::Info(co::Family::kSparks).class_table,
         {0x8212EA40u, 0, 0, 0x8212D6E0u, 0x8212DDC8u, 0, 0x821292C8u, 0x8212DFB8u}},
        {co::Info(co::Family::kParticlesB).class_table,
         {0x8212C070u, 0, 0, 0x8212BA98u, 0x8212B748u, 0, 0x8212B3A8u, 0x8212BB20u}},
        {co::Info(co::Family::kModelSprite).class_table,
         {0x82122900u, 0, 0, 0x8211F430u, 0x82121CC0u, 0, 0x8211F178u, 0x821225D8u}},
        {co::Info(co::Family::kMarker).class_table,
         {0x8212D680u, 0, 0, 0x8212CC38u, 0x8212CBE0u, 0, 0x8212CBC8u, 0x8212CE40u}},
        {co::Info(co::Family::kParticlesC).class_table,
         {0x8212CB70u, 0, 0, 0x8212C0E8u, 0x8212C2F0u, 0, 0x8212C0C0u, 0x8212C6D0u}},
        {kViewClassTable, {unnamed.view_destructor, 0, 0, 0, 0, 0, 0, 0}},
    };
}

void WriteClassTables(const GuestImage& image, const Unnamed& unnamed) {
    for (const ClassTable& t : ClassTables(unnamed))
        for (uint32_t slot = 0; slot < t.slots.size(); ++slot)
            if (t.slots[slot] != 0) image.Write<uint32_t>(t.table + 4 * slot, t.slots[slot]);
}

void WriteSettings(const GuestImage& image) {
    namespace tm = ::trail_marker;
    namespace pl = ::particle_lists;
    namespace ls = ::overlay_sprites::light_sprite;
    namespace ms = ::overlay_sprites::model_sprite;
    const auto f = [](float v) { return std::bit_cast<uint32_t>(v); };
    // Each family's record: {offset, word}, the floats' words their bits.
    struct Word {
        uint32_t offset, word;
    };
    const std::vector<std::pair<co::Family, std::vector<Word>>> records = {
        // The tyre marks: 90 ticks, a peak alpha of 0.6 fading over the last 30.
        {co::Family::kTrail,
         {{tm::trail_settings::kLife, 90}, {tm::trail_settings::kAlphaBase, f(0.6f)}, {tm::trail_settings::kFade, 30}}},
        // The smoke's puffs: 40 ticks, alpha 0.5, the last 12 fading.
        {co::Family::kSmoke, {{::smoke::params::kLife, 40}, {::smoke::params::kAlpha, f(0.5f)}, {::smoke::params::kFade, 12}}},
        // The light sprites: 7 ticks (within the nine texture slots), 0.4 in
        // size, full alpha 0.9, the last 3 fading.
        {co::Family::kLightSprite,
         {{ls::params::kLifetime, 7}, {ls::params::kSize, f(0.4f)}, {ls::params::kAlpha, f(0.9f)}, {ls::params::kFade, 3}}},
        // The sparks: 18 ticks, 0.15 at most, fade 0.8 over the last 6.
        {co::Family::kSparks,
         {{::sparks::params::kLife, 18}, {::sparks::params::kSize, f(0.15f)}, {::sparks::params::kFade, f(0.8f)},
          {::sparks::params::kFadeTicks, 6}}},
        // The particle lists B (grey puffs) and C (the red chain).
        {co::Family::kParticlesB,
         {{pl::params::kLife, 14}, {pl::params::kSize, f(0.35f)}, {pl::params::kAlpha, f(0.45f)}, {pl::params::kFade, 5}}},
        {co::Family::kParticlesC,
         {{pl::params::kLife, 19}, {pl::params::kSize, f(0.25f)}, {pl::params::kAlpha, f(0.7f)}, {pl::params::kFade, 4}}},
        // The marker: age 0, 1.5 in world mode, alpha 0.95.
        {co::Family::kMarker,
         {{tm::marker_settings::kAge, 0}, {tm::marker_settings::kSize, f(1.5f)}, {tm::marker_settings::kAlpha, f(0.95f)}}},
        // The model sprites' burst levels.
        {co::Family::kModelSprite, {{ms::params::kBurst30Level, f(160.0f)}, {ms::params::kBurst20Level, f(96.0f)}}},
    };
    for (const auto& [family, words] : records)
        for (const Word& w : words) image.Write<uint32_t>(co::Info(family).parameters + w.offset, w.word);
}

void SmokeInitStandIn(PPCContext& ctx, uint8_t* base) {
    const uint32_t smoke = static_cast<uint32_t>(ctx.r3);
    const uint32_t descriptor = static_cast<uint32_t>(ctx.r4);
    guest::store_be<uint32_t>(base, smoke + ::smoke::kCount, static_cast<uint32_t>(ctx.r5));
    guest::store_be<uint32_t>(base, smoke + ::smoke::kParams, guest::load_be<uint32_t>(base, descriptor + 4));
    const uint32_t table = guest::load_be<uint32_t>(base, smoke);
    guest::CallIndirect(ctx, base, guest::load_be<uint32_t>(base, table + 4 * kSlotReset));
}

PackageBytes TexturePackage() {
    std::vector<PackageEntry> entries;
    for (uint32_t i = 0; i < kTextureEntries; ++i)
        entries.push_back({"TX2D", "fx" + std::to_string(i), TextureDescriptor(TextureBaseWord(i), 1, 0)});
    return BuildPackageFile(entries, 256);
}

}  // namespace test_support::car_overlay_data
