/*
 * Builds a guest memory image in which light billboard code can run, and reads back the command
 * list it leaves. The constructor writes the constants, a render queue reached through fake calls,
 * a camera pass and a view, then a material with no lights and a ring at its start. A test
 * replaces those defaults through the setters, which overwrite the same addresses in image_, takes
 * its registers from BuilderContext and decodes the result with RecordedSlots.
 */
#include "billboard_world.h"

#include "command_list/list_record.h"

namespace light_billboards_test {

BillboardWorld::BillboardWorld() {
    WriteFloat(lb::kOneWord, kOne);
    WriteFloat(lb::kZeroWord, kZero);
    WriteFloat(lb::kGlowLimit, kGlowLimit);
    WriteFloat(lb::kSizeScale, kSizeScale);
    WriteFloat(lb::kDepthOffset, kDepthOffset);
    image_.Write<uint32_t>(lb::kState208Value, kState208Bits);
    image_.Write<uint32_t>(lb::kVertexShaderWord, kVertexShader);
    image_.Write<uint32_t>(lb::kPixelShaderWord, kPixelShader);
    image_.Write<uint32_t>(lb::kDeclarationWord, kDeclaration);

    test_support::WriteRenderQueue(image_);
    // The global holds the owner's address, the owner's first word its table, and table slot n, 4
    // * n bytes in, the code address a fake answers.
    image_.Write<uint32_t>(lb::kRenderOwner, kOwner);
    image_.Write<uint32_t>(kOwner, kOwnerTable);
    image_.Write<uint32_t>(kOwnerTable + 4 * lb::kOwnerQueueSlot, kOwnerQueueFake);
    image_.Write<uint32_t>(test_support::kRenderQueueClass + 4 * lb::kQueueListSlot, kCurrentListFake);
    image_.Write<uint32_t>(test_support::kRenderQueueClass + 4 * lb::kQueueBucketsSlot, kBucketsFake);
    image_.Write<uint32_t>(kBuckets, kBucketsTable);
    image_.Write<uint32_t>(kBucketsTable + 4 * lb::kBucketsAddSlot, kAddFake);
    fakes_.Bind(kOwnerQueueFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = test_support::kRenderQueue; });
    // The result is an offset from the incoming r3, so it equals kList only if the caller passes
    // the queue itself.
    fakes_.Bind(kCurrentListFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = ctx.r3 + test_support::kQueueList; });
    fakes_.Bind(kBucketsFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = ctx.r3 + test_support::kQueueBuckets; });
    fakes_.Bind(kAddFake);

    for (uint32_t i = 0; i < 3; ++i) WriteFloat(kPass + lb::kEyeX + 4 * i, kEye[i]);
    WriteFloat(kPass + lb::kTargetX, kTarget[0]);
    WriteFloat(kPass + lb::kTargetZ, kTarget[1]);
    WriteFloat(kPass + lb::kGlowDistance, kGlowDistance);
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            // With the diagonal projection, view row 0 of (0.5, 0.25, 2, 0) multiplies out to (1,
            // 0.125, 2, 0).
            WriteFloat(kPass + lb::Element(lb::kViewMatrix, row, column), kViewRows[row][column]);
            WriteFloat(kPass + lb::Element(lb::kProjection, row, column),
                       row == column ? kProjectionDiagonal[row] : 0.0f);
        }
    }
    image_.Write<uint32_t>(kView + lb::kViewPass, kPass);
    image_.Write<uint32_t>(kView + lb::kViewBucket, kBucket);
    SetMaterial(32, 2, 0x7E470000u, 0);
    SetRing(0, 0);
}

// Fields go out one by one to their guest offsets, so the order of members in Light does not
// matter.
void BillboardWorld::WriteLight(uint32_t at, const Light& light) {
    WriteFloat(at + lb::kLightX, light.x);
    WriteFloat(at + lb::kLightY, light.y);
    WriteFloat(at + lb::kLightZ, light.z);
    WriteFloat(at + lb::kRed, light.red);
    WriteFloat(at + lb::kGreen, light.green);
    WriteFloat(at + lb::kBlue, light.blue);
    WriteFloat(at + lb::kAlpha, light.alpha);
    WriteFloat(at + lb::kWidth, light.width);
    WriteFloat(at + lb::kHeight, light.height);
}

// This leaves the material's light count alone; pass the matching count to SetMaterial.
void BillboardWorld::WriteLights(const std::vector<Light>& lights, uint32_t at) {
    for (size_t i = 0; i < lights.size(); ++i) WriteLight(at + lb::kLightSize * static_cast<uint32_t>(i), lights[i]);
}

void BillboardWorld::SetMaterial(uint32_t kind, uint32_t depth_mode, uint32_t texture, uint32_t count,
                                 uint32_t lights) {
    image_.Write<uint32_t>(kMaterial + lb::kKind, kind);
    image_.Write<uint32_t>(kMaterial + lb::kDepthMode, depth_mode);
    image_.Write<uint32_t>(kMaterial + lb::kTexture, texture);
    image_.Write<uint32_t>(kMaterial + lb::kLightCount, count);
    image_.Write<uint32_t>(kMaterial + lb::kLights, lights);
}

// The used count is in vertices, not bytes, as RingVertex scales it by kVertexSize.
void BillboardWorld::SetRing(uint32_t half, uint32_t used) {
    image_.Write<uint32_t>(lb::kRingHalf, half);
    image_.Write<uint32_t>(lb::kRingUsed, used);
}

uint32_t BillboardWorld::ListBase() const {
    // The index picks which base field to read, so the result follows the list's current buffer.
    const uint32_t index = image_.Read<uint32_t>(kList + command_list::kBufferIndex);
    return image_.Read<uint32_t>(kList + command_list::BufferBaseField(index));
}

std::vector<SlotWords> BillboardWorld::RecordedSlots() const {
    std::vector<SlotWords> slots;
    const uint32_t used = image_.Read<uint32_t>(kList + command_list::kUsed);
    for (uint32_t k = 0; k < used; ++k) {
        SlotWords words{};
        // A slot is four words: word 3 of slot 2 lies 16 * 2 + 4 * 3 = 44 bytes past the base.
        for (uint32_t w = 0; w < 4; ++w) words[w] = image_.Read<uint32_t>(ListBase() + 16 * k + 4 * w);
        slots.push_back(words);
    }
    return slots;
}

PPCContext BillboardWorld::BuilderContext() const {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kView;
    ctx.r4 = kList;
    ctx.r5 = kMaterial;
    ctx.lr = 0x8209CCB8u;
    return ctx;
}

}  // namespace light_billboards_test
