/*
 * Fills a guest image with the tables and words the post effects read. Fixed host rows supply the
 * descriptors, glare entries and star entries, so a test can take its expectations from the same
 * data that was written. MakeEffectsImage writes the title constants and then calls
 * WriteEffectsWords, which can also be used alone on an existing image. The colour filter's class
 * table and the stage settings are not part of that path: a test that needs them calls their
 * writers itself.
 */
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

const std::array<GlareEntry, kGlareKinds>& GlareEntries() {
    // Row 0 is kind 3, so a kind's row is kind - kFirstGlareKind. The values are binary fractions
    // that a float holds exactly, so they reach the guest without rounding. The star indices 1, 3
    // and 2 differ from the row numbers, so mixing up the two shows in a test.
    static const std::array<GlareEntry, kGlareKinds> rows = {{
        {{0.8125f, -1.40625f, 2.21875f, 0.34375f, -0.59375f}, 1, 0.2734375f, 0.6171875f,
         {1.15625f, -2.28125f, 0.09375f}},  // kind 3
        {{1.3671875f, -0.4453125f, 0.7265625f, 2.5390625f, -1.8046875f}, kGlowStarIndex, 0.3916015625f,
         0.4580078125f, {-0.2001953125f, 1.6298828125f, 3.0869140625f}},  // kind 4, the glow's
        {{-0.15625f, 0.71875f, -1.03125f, 0.46875f, 1.90625f}, 2, -0.1484375f, 0.8828125f,
         {0.53125f, 2.84375f, -0.65625f}},  // kind 5
    }};
    return rows;
}

const std::array<StarEntry, kStarEntries>& StarEntries() {
    // The row number is the index a glare entry names. Row 0 has no lines, which gives the empty
    // case, and the last word differs in every row, so it tells which entry was read.
    static const std::array<StarEntry, kStarEntries> rows = {{
        {0, 1, 0.25f, 0.5f, 0.75f, 0.0f, 0x11110000u},
        {6, 3, 1.125f, -0.375f, 2.0f, 0.171875f, 0x22220001u},
        {2, 1, 0.6875f, 1.4375f, -0.5f, 0.3046875f, 0x33330002u},
        {4, 2, 0.9072265625f, -1.2314453125f, 0.4208984375f, 0.2587890625f, 0x5A3C0F96u},  // the glow's
        {1, 2, -0.8125f, 0.4375f, 1.5f, -0.21875f, 0x44440004u},
    }};
    return rows;
}

void WriteGlareEntry(const GuestImage& image, uint32_t kind, const GlareEntry& e) {
    namespace gt = pe::glare::table;
    const uint32_t at = gt::Entry(kind);
    for (uint32_t i = 0; i < gt::kValuesACount; ++i) image.Write<float>(at + gt::kValuesA + 4 * i, e.values_a[i]);
    image.Write<uint32_t>(at + gt::kStarIndex, e.star_index);
    // Five floats lie in a row from kValuesB: the angle at +0, the tint at +4 and values_b at +8,
    // +12 and +16.
    image.Write<float>(at + gt::kValuesB, e.star_angle);
    image.Write<float>(at + gt::kValuesB + 4, e.tint);
    for (uint32_t i = 0; i < 3; ++i) image.Write<float>(at + gt::kValuesB + 8 + 4 * i, e.values_b[i]);
}

void WriteStarEntry(const GuestImage& image, uint32_t index, const StarEntry& e) {
    namespace st = pe::star::table;
    const uint32_t at = st::Entry(index);
    image.Write<uint32_t>(at + st::kLines, e.lines);
    image.Write<uint32_t>(at + st::kPasses, e.passes);
    image.Write<float>(at + st::kValueA, e.value_a);
    image.Write<float>(at + st::kValueB, e.value_b);
    image.Write<float>(at + st::kUnused, e.unused);
    image.Write<float>(at + st::kInclination, e.inclination);
    image.Write<uint32_t>(at + st::kWord, e.word);
}

// Writes only the addresses in the table; a slot can be called through the lookup table only once
// its function has been placed there as well.
void WriteGlowClassTable(const GuestImage& image, uint32_t record) {
    namespace gl = pe::glow;
    const auto slot = [&](uint32_t n, uint32_t address) { image.Write<uint32_t>(gl::kClassTable + 4 * n, address); };
    slot(gl::kSlotRecord, record);
    slot(gl::kSlotDelete, gl::fn::kDelete);
    for (uint32_t k = 0; k < gl::kParameterCount; ++k) {
        slot(gl::SetterSlot(k), gl::fn::Setter(k));
        slot(gl::GetterSlot(k), gl::fn::Getter(k));
    }
    slot(gl::kSlotSetFromSpeed, gl::fn::kSetFromSpeed);
}

void WriteElementList(const GuestImage& image) {
    // {stream, offset}, type, {method, usage, usage index, 0}: position,
    // colour and texture coordinates, then the end element.
    constexpr uint32_t kElements[kElementWords] = {
        0x00000000u, 0x001A23A6u, 0x00000000u,  //
        0x00000010u, 0x001A23A6u, 0x00000A00u,  //
        0x00000020u, 0x002C23A5u, 0x00000500u,  //
        0x00FF0000u, 0xFFFFFFFFu, 0x00000000u,
    };
    for (uint32_t i = 0; i < kElementWords; ++i) image.Write<uint32_t>(pe::elements::kList + 4 * i, kElements[i]);
}

// Camera words go in first, because the pass enables further down must land on top of the pattern
// they leave.
void WriteEffectsWords(const GuestImage& image) {
    camera::WriteCameraWords(image);  // the application chain, the passes' pattern
    for (uint32_t slot = 0; slot < pe::descriptor::kCount; ++slot) WriteDescriptor(image, slot, Descriptors()[slot]);
    WriteElementList(image);

    for (uint32_t kind = 0; kind < pe::kDescriptorKinds; ++kind) {
        const pe::EffectClass& cls = pe::kClasses[kind];
        // Slot 0 takes the address of a recording fake, 16 bytes apart by kind: kind 2 gets
        // 0x82F81020. Slot 1 keeps the class's real deleting destructor.
        image.Write<uint32_t>(cls.table + 4 * pe::effect::kSlotRecord, RecordFake(kind));
        image.Write<uint32_t>(cls.table + 4 * pe::effect::kSlotDelete, cls.deleting_destructor);
    }
    // The fake is passed explicitly, since the default argument would put the real Record function
    // in slot 0.
    WriteGlowClassTable(image, RecordFake(static_cast<uint32_t>(pe::DescriptorKind::kGlow)));
    for (uint32_t i = 0; i < kGlareKinds; ++i) WriteGlareEntry(image, kFirstGlareKind + i, GlareEntries()[i]);
    for (uint32_t i = 0; i < kStarEntries; ++i) WriteStarEntry(image, i, StarEntries()[i]);
    image.Write<uint32_t>(pe::effect::kBaseClassTable + 4 * pe::effect::kSlotRecord, RecordFake(6));
    image.Write<uint32_t>(pe::effect::kBaseClassTable + 4 * pe::effect::kSlotDelete, pe::kBaseDeletingDestructor);
    // A class table holds guest addresses, and an indirect call finds its host function through
    // the lookup table, so the destructors need an entry there besides their slot.
    image.PlaceInLookupTable(pe::fn::kScreenCopyDelete, &sub_82133BB0);
    image.PlaceInLookupTable(pe::fn::kPostEffectDelete, &sub_82133C18);
    image.PlaceInLookupTable(pe::fn::kTargetFilterDelete, &sub_82136DC8);
    image.PlaceInLookupTable(pe::fn::kMotionBlurDelete, &sub_821385C0);
    image.PlaceInLookupTable(pe::kClasses[1].deleting_destructor, &sub_82138520);
    image.PlaceInLookupTable(pe::glow::fn::kDelete, &sub_821389C8);

    // Cleared explicitly, because the image may come from another fixture and already hold words
    // here.
    for (uint32_t w = 0; w < pe::table::kWords; ++w) image.Write<uint32_t>(pe::table::Slot(w), 0);
    // The index counts bytes, not entries: it covers all shared records, one word at a time.
    for (uint32_t i = 0; i < pe::render_texture::kSharedCount * pe::render_texture::kSize; i += 4)
        image.Write<uint32_t>(pe::render_texture::kSharedTable + i, 0);
    image.Write<uint32_t>(pe::kEdramBase, kEdramBaseValue);

    // The descriptors' camera_pass values run from 0 to 3, so every pass they name is enabled.
    for (uint32_t n = 0; n < 4; ++n) image.Write<uint32_t>(camera_pass::Pass(n) + camera_pass::kEnabled, 1);
    image.Write<uint32_t>(kSceneWord, kScene);
    image.Write<uint32_t>(kSceneryWord, kScenery);
}

void WriteColorFilterClassTable(const GuestImage& image) {
    namespace cf = pe::color_filter;
    // Runs parallel to kSlotFunctions: entry n must be the host function of the guest address in
    // slot n. Too few entries would still compile and leave null pointers at the end, so change
    // both lists together.
    static constexpr PPCFunc* kFunctions[cf::kSlots] = {
        &sub_821351F0, &sub_82138570, &sub_821350E8, &sub_821350F0, &sub_821350F8, &sub_82135118, &sub_82135138,
        &sub_82135140, &sub_82135148, &sub_82135150, &sub_82135170, &sub_82135190, &sub_82135198, &sub_821351A0,
    };
    for (uint32_t slot = 0; slot < cf::kSlots; ++slot) {
        image.Write<uint32_t>(cf::kTable + 4 * slot, cf::kSlotFunctions[slot]);
        image.PlaceInLookupTable(cf::kSlotFunctions[slot], kFunctions[slot]);
    }
}

// Entry 2, setting 3 gives 3 + 3/16 = 3.1875. Values stay distinct only while the setting is below
// 16: setting 16 of entry 0 would equal setting 0 of entry 1, both 2.0.
float StageSetting(uint32_t entry, uint32_t setting) {
    return static_cast<float>(entry + 1) + static_cast<float>(setting) / 16.0f;
}

void WriteStageSettings(const GuestImage& image) {
    namespace se = pe::stage_effects;
    // The bound is inclusive because the last index, 24, stands for the default entry, which has
    // its own address outside the table.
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
