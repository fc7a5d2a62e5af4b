#include "support/post_effects_image.h"

#include "qel_pch.h"
#include "records/camera_pass.h"
#include "support/camera_image.h"

namespace test_support::post_effects_image {

namespace pe = ::post_effects;

const std::array<Descriptor, pe::descriptor::kCount>& Descriptors() {
    static const std::array<Descriptor, pe::descriptor::kCount> rows = {{
        {3, 10, 11, 1280, 720, 0, 0, 0, 0},            // 0 motion blur
        {0, 20, 21, 640, 360, 0, 0, 3, 0},             // 1 glow
        {2, 30, 31, 1280, 720, 0, 0, 0x04000000u, 0},  // 2 colour filter
        {1, 40, 41, 1280, 720, 0, 0, 0, 0},            // 3 depth blur
        {4, 50, 51, 1280, 720, 0, 0, 0, 0},            // 4 screen copy
        {0, 60, 61, 640, 352, 0, 0, 0, 1},             // 5 glow, the first split view
        {2, 70, 71, 1280, 352, 0, 0, 0, 1},            // 6 colour filter
        {1, 80, 81, 1280, 352, 0, 0, 0, 1},            // 7 depth blur
        {4, 90, 91, 1280, 352, 0, 368, 0, 2},          // 8 screen copy
        {0, 100, 101, 640, 352, 0, 368, 0, 2},         // 9 glow, the second split view
        {2, 110, 111, 1280, 352, 0, 368, 0, 2},        // 10 colour filter
        {1, 120, 121, 1280, 352, 0, 368, 0, 2},        // 11 depth blur
        {5, 130, 131, 1024, 576, 128, 72, 0, 3},       // 12 target filter
        {6, 140, 141, 1280, 720, 0, 0, 0, 0},          // 13 builds nothing
        {4, 150, 151, 1152, 648, 64, 36, 4, 0},        // 14 screen copy, kept
    }};
    return rows;
}

void WriteDescriptor(const GuestImage& image, uint32_t slot, const Descriptor& d) {
    namespace de = pe::descriptor;
    const uint32_t at = de::At(slot);
    image.Write<uint32_t>(at + de::kKind, d.kind);
    image.Write<uint32_t>(at + de::kKeyA, d.key_a);
    image.Write<uint32_t>(at + de::kKeyB, d.key_b);
    image.Write<uint32_t>(at + de::kWidth, d.width);
    image.Write<uint32_t>(at + de::kHeight, d.height);
    image.Write<uint32_t>(at + de::kX, d.x);
    image.Write<uint32_t>(at + de::kY, d.y);
    image.Write<uint32_t>(at + de::kFlags, d.flags);
    image.Write<uint32_t>(at + de::kCameraPass, d.camera_pass);
}

void WriteEffectsWords(const GuestImage& image) {
    camera::WriteCameraWords(image);  // the application chain, the passes' pattern
    for (uint32_t slot = 0; slot < pe::descriptor::kCount; ++slot) WriteDescriptor(image, slot, Descriptors()[slot]);

    // {stream, offset}, type, {method, usage, usage index, 0}: position,
    // colour and texture coordinates, then the end element.
    constexpr uint32_t kElements[kElementWords] = {
        0x00000000u, 0x001A23A6u, 0x00000000u,  //
        0x00000010u, 0x001A23A6u, 0x00000A00u,  //
        0x00000020u, 0x002C23A5u, 0x00000500u,  //
        0x00FF0000u, 0xFFFFFFFFu, 0x00000000u,
    };
    for (uint32_t i = 0; i < kElementWords; ++i) image.Write<uint32_t>(pe::elements::kList + 4 * i, kElements[i]);

    for (uint32_t kind = 0; kind < pe::kDescriptorKinds; ++kind) {
        const pe::EffectClass& cls = pe::kClasses[kind];
        image.Write<uint32_t>(cls.table + 4 * pe::effect::kSlotRecord, RecordFake(kind));
        image.Write<uint32_t>(cls.table + 4 * pe::effect::kSlotDelete, cls.deleting_destructor);
    }
    image.Write<uint32_t>(pe::effect::kBaseClassTable + 4 * pe::effect::kSlotRecord, RecordFake(6));
    image.Write<uint32_t>(pe::effect::kBaseClassTable + 4 * pe::effect::kSlotDelete, pe::kBaseDeletingDestructor);
    image.PlaceInLookupTable(pe::fn::kScreenCopyDelete, &sub_82133BB0);
    image.PlaceInLookupTable(pe::fn::kPostEffectDelete, &sub_82133C18);
    image.PlaceInLookupTable(pe::fn::kTargetFilterDelete, &sub_82136DC8);
    image.PlaceInLookupTable(pe::fn::kMotionBlurDelete, &sub_821385C0);

    for (uint32_t w = 0; w < pe::table::kWords; ++w) image.Write<uint32_t>(pe::table::Slot(w), 0);
    for (uint32_t i = 0; i < pe::render_texture::kSharedCount * pe::render_texture::kSize; i += 4)
        image.Write<uint32_t>(pe::render_texture::kSharedTable + i, 0);
    image.Write<uint32_t>(pe::kEdramBase, kEdramBaseValue);

    for (uint32_t n = 0; n < 4; ++n) image.Write<uint32_t>(camera_pass::Pass(n) + camera_pass::kEnabled, 1);
    image.Write<uint32_t>(kSceneWord, kScene);
    image.Write<uint32_t>(kSceneryWord, kScenery);
}

void WriteColorFilterClassTable(const GuestImage& image) {
    namespace cf = pe::color_filter;
    static constexpr PPCFunc* kFunctions[cf::kSlots] = {
        &sub_821351F0, &sub_82138570, &sub_821350E8, &sub_821350F0, &sub_821350F8, &sub_82135118, &sub_82135138,
        &sub_82135140, &sub_82135148, &sub_82135150, &sub_82135170, &sub_82135190, &sub_82135198, &sub_821351A0,
    };
    for (uint32_t slot = 0; slot < cf::kSlots; ++slot) {
        image.Write<uint32_t>(cf::kTable + 4 * slot, cf::kSlotFunctions[slot]);
        image.PlaceInLookupTable(cf::kSlotFunctions[slot], kFunctions[slot]);
    }
}

float StageSetting(uint32_t entry, uint32_t setting) {
    return static_cast<float>(entry + 1) + static_cast<float>(setting) / 16.0f;
}

void WriteStageSettings(const GuestImage& image) {
    namespace se = pe::stage_effects;
    for (uint32_t entry = 0; entry <= kDefaultStageEntry; ++entry) {
        const uint32_t at = entry == kDefaultStageEntry ? se::kDefaultEntry : se::Entry(entry);
        for (uint32_t i = 0; i < se::kSettings; ++i) image.Write<float>(at + 4 * i, StageSetting(entry, i));
    }
}

GuestImage MakeEffectsImage(const EffectsImageOptions& options) {
    GuestImage image;
    physics::WriteTitleConstants(image, options.constants);
    WriteEffectsWords(image);
    return image;
}

}  // namespace test_support::post_effects_image
