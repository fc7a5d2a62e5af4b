#include "support/race_title_data.h"

#include <iterator>
#include <utility>

#include "graphics_resources/resources_fixture.h"
#include "records/library_camera.h"
#include "records/post_effects.h"
#include "records/race_cameras.h"
#include "records/render_targets.h"
#include "support/post_effects_image.h"

namespace test_support::race_title_data {

namespace {
// The EDRAM colour code (byte 0, bits 0-3, of a format's entry) that the
// title's format table gives each GPU format a colour target can be made in.
// The resources fixture's table gives every format f the code f & 0xF (to
// catch a copy of the table in code), which made the back buffer's 8:8:8:8
// a two-channel 16:16 float target, the main view's 2:10:10:10 float a
// 32:32 float one and the post effects' 32-bit float chain (64 x 64 down to
// 1 x 1) a 16:16 one.
constexpr std::pair<uint32_t, uint8_t> kTargetColourCodes[] = {
    {6, 0},    // 8:8:8:8: the back buffer and the camera passes' colour surfaces
    {7, 2},    // 2:10:10:10
    {25, 4},   // 16:16
    {26, 5},   // 16:16:16:16
    {31, 6},   // 16:16 float
    {32, 7},   // 16:16:16:16 float
    {36, 14},  // 32 float: the post effects' chain
    {37, 15},  // 32:32 float
    {62, 1},   // 8:8:8:8 gamma, the EDRAM-only form
    {63, 3},   // 2:10:10:10 float, the EDRAM-only form: the main view and the effects' small targets
};

// The bits per texel (byte 1) of the formats the race's textures are made in
// where the fixture's table, perturbed to catch a copy, differs from the
// title's: 2:10:10:10 read as 16:16:16:16 (the screen texture's format,
// 0x182801B6) holds 32 bits a texel, not 16.
constexpr std::pair<uint32_t, uint8_t> kTextureBitsPerTexel[] = {{54, 32}};

// The colour codes above over the fixture's entries, their upper bits kept,
// and the bits per texel above. The depth formats' entries (22 and 23, whose
// bit 0 is the depth code) are the fixture's.
void WriteTargetFormats(const GuestImage& image) {
    for (const auto& [format, code] : kTargetColourCodes) {
        const uint32_t entry = graphics::kFormatTable + 2 * format;
        image.Write<uint8_t>(entry, static_cast<uint8_t>((image.Read<uint8_t>(entry) & 0xF0) | code));
    }
    for (const auto& [format, bits] : kTextureBitsPerTexel)
        image.Write<uint8_t>(graphics::kFormatTable + 2 * format + 1, bits);
}
}  // namespace

void WriteSceneTitleData(const GuestImage& image) {
    namespace pei = test_support::post_effects_image;
    for (uint32_t slot = 0; slot < post_effects::descriptor::kCount; ++slot)
        pei::WriteDescriptor(image, slot, pei::Descriptors()[slot]);
    for (uint32_t i = 0; i < pei::kGlareKinds; ++i)
        pei::WriteGlareEntry(image, pei::kFirstGlareKind + i, pei::GlareEntries()[i]);
    for (uint32_t i = 0; i < pei::kStarEntries; ++i) pei::WriteStarEntry(image, i, pei::StarEntries()[i]);
    pei::WriteGlowClassTable(image);
    pei::WriteColorFilterClassTable(image);
    // The depth blur's and the screen copy's tables: their recording and
    // their deleting destructor.
    namespace pe = post_effects;
    for (const auto& [kind, record] : {std::pair{pe::DescriptorKind::kDepthBlur, pe::depth_blur_record::kFunction},
                                       std::pair{pe::DescriptorKind::kScreenCopy, pe::screen_copy_record::kFunction}}) {
        const pe::EffectClass& c = pe::kClasses[static_cast<uint32_t>(kind)];
        image.Write<uint32_t>(c.table + 4 * pe::effect::kSlotRecord, record);
        image.Write<uint32_t>(c.table + 4 * pe::effect::kSlotDelete, c.deleting_destructor);
    }
    pei::WriteStageSettings(image);
    pei::WriteElementList(image);
    image.Write<uint32_t>(post_effects::kEdramBase, pei::kEdramBaseValue);
    resources_test::WriteFormatTable(image);
    WriteTargetFormats(image);
}

namespace {
// The race cameras' view classes: slot 0 each view's per-tick update.
constexpr std::pair<uint32_t, uint32_t> kViewClasses[] = {
    {race_cameras::class_table::kChase, race_cameras::fn::kChaseUpdate},
    {race_cameras::class_table::kFixed, race_cameras::fn::kFixedUpdate},
    {race_cameras::class_table::kCarSized, race_cameras::fn::kCarSizedUpdate},
    {race_cameras::class_table::kDirector, race_cameras::fn::kSequenceTick},
    {race_cameras::class_table::kStageView, race_cameras::fn::kStageViewUpdate},
    {race_cameras::class_table::kTrackside, race_cameras::fn::kTracksideTick},
};
}  // namespace

void WriteCameraViewClasses(const GuestImage& image) {
    for (const auto& [table, update] : kViewClasses) image.Write<uint32_t>(table, update);
    image.Write<uint32_t>(library_camera::kVtable + library_camera::kSetViewportSizeSlotOffset,
                          library_camera::fn::kSetViewportSize);
    image.Write<uint32_t>(library_camera::kVtable + library_camera::kSetFieldOfViewSlotOffset,
                          library_camera::fn::kSetFieldOfView);
}

void WriteTilingLayout(const GuestImage& image, uint32_t layout) {
    namespace rt = render_targets;
    constexpr uint32_t kTwoSamples = 1;
    constexpr uint32_t kTiles[][4] = {{0, 0, 1280, 368}, {0, 368, 1280, 720}};
    static_assert(rt::kLayoutTiles + rt::kTileSize * std::size(kTiles) == kTilingLayoutBytes);
    image.Write<uint32_t>(rt::kTilingLayoutWord, layout);
    image.Write<uint32_t>(layout + rt::kLayoutMultisample, kTwoSamples);
    image.Write<uint32_t>(layout + rt::kLayoutTileCount, static_cast<uint32_t>(std::size(kTiles)));
    for (uint32_t t = 0; t < std::size(kTiles); ++t)
        for (uint32_t w = 0; w < 4; ++w)
            image.Write<uint32_t>(layout + rt::kLayoutTiles + rt::kTileSize * t + 4 * w, kTiles[t][w]);
}

}  // namespace test_support::race_title_data
