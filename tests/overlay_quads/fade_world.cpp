/*
 * Builds a guest image in which the fade functions can run: the constructor writes the data they
 * read and binds fakes for the calls they make. The wrappers then load arguments into the
 * registers of one shared context and call the guest functions on that image. Both recording fakes
 * append to a single log, which keeps the order between an Add and a quad until ForgetCalls. The
 * constructor does not run Init, so a test can fill the fade table itself first.
 */
#include "fade_world.h"

#include <bit>

#include "qel_pch.h"
#include "records/overlay_quads.h"

namespace overlay_quads_test {

namespace oq = overlay_quads;
using test_support::PlatformCall;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

FadeWorld::FadeWorld(float alpha_scale, uint32_t capacity) {
    SetAlphaScale(alpha_scale);
    image.Write<uint32_t>(oq::kBucketTable, kBuckets[0]);
    image.Write<uint32_t>(oq::kBucketTable + 4, kBuckets[1]);
    image.Write<float>(oq::kScissorDepth, kScissorDepth);
    image.Write<float>(oq::kStatesDepth, kStatesDepth);

    // The list's buffers hold a filler, so that every word not written shows.
    for (uint32_t at = 0; at < 2 * capacity * 16; at += 4) {
        image.Write<uint32_t>(test_support::kListStorage + at, test_support::SlotWriter::kFiller);
    }
    test_support::WriteRenderQueue(image, test_support::kRenderQueue, {test_support::kListStorage, capacity, 0});

    // The render owner: slot 8 the queue; the queue's slots 1 and 2 its list
    // and buckets (the queue's class table is the title's, at 0x82000F3C);
    // the buckets' slot 4 Add.
    image.Write<uint32_t>(oq::kRenderOwner, kInterface);
    image.Write<uint32_t>(kInterface, kInterfaceTable);
    image.Write<uint32_t>(kInterfaceTable + 4 * oq::kOwnerSlotQueue, kOwnerQueueFake);
    image.Write<uint32_t>(test_support::kRenderQueueClass + 4 * oq::kQueueSlotList, kCurrentListFake);
    image.Write<uint32_t>(test_support::kRenderQueueClass + 4 * oq::kQueueSlotBuckets, kBucketsFake);
    image.Write<uint32_t>(kRenderBuckets, kBucketsTable);
    image.Write<uint32_t>(kBucketsTable + 4 * oq::kBucketsSlotAdd, kAddFake);

    fakes_.Bind(kOwnerQueueFake, [](PPCContext& c, uint8_t*) { c.r3 = test_support::kRenderQueue; });
    fakes_.Bind(kCurrentListFake, [](PPCContext& c, uint8_t*) { c.r3 = kList; });
    fakes_.Bind(kBucketsFake, [](PPCContext& c, uint8_t*) { c.r3 = kRenderBuckets; });
    // The recording fakes capture this, so the world must stay at the address where it was built.
    // The depth is kept as the bits of the double in f1, which makes the comparison exact.
    fakes_.Bind(kAddFake, [this](PPCContext& c, uint8_t*) {
        calls_.push_back(PlatformCall{kAddFake, {Low(c.r3), Low(c.r4), Low(c.r5), std::bit_cast<uint64_t>(c.f1)}});
    });
    fakes_.Bind(kQuadRecorder, [this](PPCContext& c, uint8_t*) {
        calls_.push_back(PlatformCall{kQuadRecorder, {Low(c.r3), Low(c.r4), Low(c.r5)}});
        RecordedQuad quad{};
        // The batch lies on the caller's stack frame, so its 28 words are copied during the call;
        // the address alone would be no use afterwards.
        for (uint32_t i = 0; i < quad.words.size(); ++i) quad.words[i] = image.Read<uint32_t>(Low(c.r3) + 4 * i);
        quad.unread = Low(c.r4);
        quad.bucket = Low(c.r5);
        quads_.push_back(quad);
    });
}

void FadeWorld::SetAlphaScale(float scale) const { image.Write<float>(oq::kAlphaScale, scale); }

void FadeWorld::Init() { sub_8209CDE8(ctx, image.base()); }

void FadeWorld::Set(int32_t length, uint32_t red, uint32_t green, uint32_t blue, uint32_t slot) {
    // The length is sign-extended to the full register: -3 arrives as 0xFFFFFFFFFFFFFFFD, while
    // the unsigned colour words get a zero upper half.
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(length));
    ctx.r4 = red;
    ctx.r5 = green;
    ctx.r6 = blue;
    ctx.r7 = slot;
    sub_8209D038(ctx, image.base());
}

void FadeWorld::SetToColor(int32_t length, uint32_t red, uint32_t green, uint32_t blue, uint32_t slot) {
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(length));
    ctx.r4 = red;
    ctx.r5 = green;
    ctx.r6 = blue;
    ctx.r7 = slot;
    sub_8209D0C8(ctx, image.base());
}

uint32_t FadeWorld::Update() {
    sub_8209D130(ctx, image.base());
    return Low(ctx.r3);
}

void FadeWorld::RecordStates(uint32_t bucket) {
    ctx.r3 = bucket;
    sub_8209CE68(ctx, image.base());
}

int32_t FadeWorld::Alpha(uint32_t slot) const { return Word(oq::kAlpha + 4 * slot); }

// Empties only the log and the quads; the fade table and the list slots already used stay in the
// image.
void FadeWorld::ForgetCalls() {
    calls_.clear();
    quads_.clear();
}

}  // namespace overlay_quads_test
