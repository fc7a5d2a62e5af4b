/*
 * Builds a guest image in which recorders of camera passes can run, and compares two forms of one
 * recorder on it. A recorder goes from the render owner to the render context, and from there to
 * the command list and the layer queue, through tables whose slots hold fakes. A test sets the
 * list's state first, then calls RunForms, which cuts each form's share out of the one call log
 * the fakes keep and compares only what callees are handed.
 */
#include "support/camera_recording.h"

#include <bit>

#include "command_list/chunks.h"
#include "command_list/list_record.h"
#include "guest/fp_mode.h"
#include "records/camera_recording.h"
#include "support/render_recording.h"

namespace test_support::camera {

namespace cl = command_list;
namespace rec = camera_recording;

namespace {

constexpr uint32_t kOtherStorage = 0x45380000u;

// The object's first word points at its table and slots are 4 bytes apart, so slot 8 lies at table
// + 0x20. A second call for the same object rewrites the same pointer and adds another slot.
void Table(const GuestImage& image, uint32_t object, uint32_t table, uint32_t slot, uint32_t fake) {
    image.Write<uint32_t>(object, table);
    image.Write<uint32_t>(table + 4 * slot, fake);
}

}  // namespace

// The product wraps at 32 bits and is shifted before the XOR, so it fills the low 24 bits only and
// every pattern word keeps 0xC5 as its top byte.
uint32_t ListWordPattern(uint32_t address) { return 0xC5000000u ^ (address * 0x9E3779B1u >> 8); }

std::vector<LoggedCall> ArgumentsOnly(std::vector<LoggedCall> calls) {
    for (LoggedCall& call : calls) {
        const bool fetch = call.callee == kOwnerContextFake || call.callee == kContextListFake ||
                           call.callee == kContextQueueFake;
        // r3 stays for every callee, since it is the object the call is made on.
        if (fetch) {
            call.r4 = call.r5 = 0;
            call.f1_bits = 0;
        }
        if (fetch || call.callee == kQueueSubmitFake) call.r6 = call.r7 = 0;
    }
    return calls;
}

// With caller_r1 0x1000, saved_bytes 0x20, frame_size 0x80 and conversion 0x50, the ranges are
// 0xFE0 to 0xFFF and 0xFD0 to 0xFD7. A conversion of 0 means none, as offset 0 is the back chain,
// which must stay compared.
ScratchMask TranslatedFrameWords(uint32_t caller_r1, uint32_t saved_bytes, uint32_t frame_size, uint32_t conversion) {
    ScratchMask mask{{{caller_r1 - saved_bytes, saved_bytes}}};
    if (conversion != 0) mask.ranges.push_back({caller_r1 - frame_size + conversion, 8});
    return mask;
}

// The fakes are built on image_, so image_ has to stay declared before fakes_ in the class.
RecordingWorld::RecordingWorld(ConstantSet constants)
    : image_(MakeCameraImage({.constants = constants})), fakes_(image_) {
    image_.Write<uint32_t>(rec::kRenderOwner, kRenderOwnerObject);
    Table(image_, kRenderOwnerObject, kRenderOwnerTable, rec::kOwnerContextSlot, kOwnerContextFake);
    Table(image_, kRenderContext, kRenderContextTable, rec::kContextListSlot, kContextListFake);
    Table(image_, kRenderContext, kRenderContextTable, rec::kContextQueueSlot, kContextQueueFake);
    Table(image_, kLayerQueue, kLayerQueueTable, rec::kQueueSubmitSlot, kQueueSubmitFake);
    fakes_.Bind(kOwnerContextFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRenderContext; });
    fakes_.Bind(kContextListFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRecordingList; });
    fakes_.Bind(kContextQueueFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kLayerQueue; });
    // Submit is bound without an answer: SubmitsSince reads the registers at its entry.
    fakes_.Bind(kQueueSubmitFake);

    WriteCommandList(image_, kRecordingList, {.storage = kRecordingStorage, .capacity = kRecordingCapacity});
    WriteCommandList(image_, kOtherList, {.storage = kOtherStorage, .capacity = kRecordingCapacity});
    // Covers the first 256 of the buffer's 1024 slots; a recording placed beyond them has no
    // pattern to show stray writes against.
    for (uint32_t a = kRecordingStorage; a < kRecordingStorage + kPatternedSlots * cl::kSlotSize; a += 4)
        image_.Write<uint32_t>(a, ListWordPattern(a));
    image_.Write<uint32_t>(cl::kOpenChunkCount, 0);
    // A write through a null pointer, or at a small offset from one, lands in these bytes.
    for (uint32_t a = 0; a < kZeroPageBytes; ++a) image_.Write<uint8_t>(a, kZeroPageByte);
}

// For example, 4 free slots give a used count of 1020. More than kRecordingCapacity would wrap
// below zero.
void RecordingWorld::SetFreeSlots(uint32_t free_slots) const { SetUsed(kRecordingCapacity - free_slots); }

void RecordingWorld::SetUsed(uint32_t used) const { image_.Write<uint32_t>(kRecordingList + cl::kUsed, used); }

// Both words move together so that the next recording starts with nothing written yet; the used
// count stays as it was.
void RecordingWorld::SetWriteBase(uint32_t at) const {
    image_.Write<uint32_t>(kRecordingList + cl::kWriteBase, at);
    image_.Write<uint32_t>(kRecordingList + cl::kWritePointer, at);
}

void RecordingWorld::OpenChunkHere() const { cl::OpenChunk(image_.base(), kRecordingList); }

void RecordingWorld::OpenChunkElsewhere() const { cl::OpenChunk(image_.base(), kOtherList); }

// The base is read at each call, so an address taken after a recording follows wherever the base
// then stands.
uint32_t RecordingWorld::SlotAt(uint32_t i) const {
    return image_.Read<uint32_t>(kRecordingList + cl::kWriteBase) + cl::kSlotSize * i;
}

void RecordingWorld::SetPassWord(uint32_t pass_number, uint32_t offset, uint32_t value) const {
    image_.Write<uint32_t>(camera_pass::Pass(pass_number) + offset, value);
}

PPCContext RecordingWorld::Context(uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6, uint32_t r7) const {
    PPCContext ctx = MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.r7 = r7;
    return ctx;
}

// Works on a copy of `start`, but memory writes stay in the world's image and the calls stay in
// the log.
PPCContext RecordingWorld::Run(const std::function<void(PPCContext&, uint8_t*)>& run, const PPCContext& start) {
    PPCContext ctx = start;
    run(ctx, image_.base());
    return ctx;
}

RecordingForms RecordingWorld::RunForms(const PPCContext& start,
                                        const std::function<void(PPCContext&, uint8_t*)>& translated,
                                        const std::function<void(PPCContext&, uint8_t*)>& native,
                                        const ScratchMask& mask) {
    RecordingForms forms;
    auto outcome = RunTwoForms(
        image_, start,
        [&](PPCContext& ctx, uint8_t* base) {
            // Both forms append to the same log, so each notes its length before running and takes
            // only what follows.
            const size_t from = CallsSoFar();
            translated(ctx, base);
            forms.translated_calls = CallsSince(from);
            forms.translated_submits = SubmitsSince(from);
        },
        [&](PPCContext& ctx, uint8_t* base) {
            const size_t from = CallsSoFar();
            native(ctx, base);
            forms.native_calls = CallsSince(from);
            forms.native_submits = SubmitsSince(from);
        },
        mask);
    forms.differences = std::move(outcome.differences);
    forms.translated = outcome.translated;
    forms.native = outcome.native;
    // Only copies are reduced; the logs kept in `forms` hold every register as recorded.
    const std::string calls =
        FirstLogDifference(ArgumentsOnly(forms.translated_calls), ArgumentsOnly(forms.native_calls));
    if (!calls.empty()) forms.differences.push_back("calls: " + calls);
    // Pairs submits by position up to the shorter list, and compares the flush bits alone, leaving
    // other control bits free to differ.
    for (size_t i = 0; i < forms.translated_submits.size() && i < forms.native_submits.size(); ++i) {
        const uint64_t t = forms.translated_submits[i].fp_control & guest::kFlushBits;
        const uint64_t n = forms.native_submits[i].fp_control & guest::kFlushBits;
        if (t != n) forms.differences.push_back("flush bits at submit " + std::to_string(i) + " differ");
    }
    return forms;
}

std::vector<LoggedCall> RecordingWorld::CallsSince(size_t from) const {
    std::vector<LoggedCall> all = CallLogOf(fakes_);
    // Without this, a `from` past the end would form an iterator outside the vector.
    if (from >= all.size()) return {};
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

// `from` counts calls of all fakes, not submits, so a value from CallsSoFar fits here as well as
// in CallsSince.
std::vector<Submitted> RecordingWorld::SubmitsSince(size_t from) const {
    const std::vector<RecordedCall> all = fakes_.Calls();
    std::vector<Submitted> submits;
    for (size_t i = from; i < all.size(); ++i) {
        if (all[i].address != kQueueSubmitFake) continue;
        // Registers are narrowed to the guest's 32-bit words, while f1 is kept as bits so that
        // equality tells -0 from 0 and matches identical NaNs.
        const PPCContext& c = all[i].at_entry;
        submits.push_back({static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r5),
                           std::bit_cast<uint64_t>(c.f1), static_cast<uint32_t>(c.lr), static_cast<uint32_t>(c.r1),
                           c.fp_control});
    }
    return submits;
}

bool RecordingWorld::ZeroPageUntouched(const GuestImage& image) const {
    for (uint32_t a = 0; a < kZeroPageBytes; ++a) {
        if (image.Read<uint8_t>(a) != kZeroPageByte) return false;
    }
    return true;
}

}  // namespace test_support::camera
