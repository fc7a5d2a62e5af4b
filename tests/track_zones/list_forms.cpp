/*
 * Checks a slot list in guest memory, word by word, against a model of it kept on the host. A test
 * lays the list out with LayOutList, applies each operation to both the ListModel and the guest
 * image, then calls ExpectIn and ExpectGuardsIntact. The operations are callables taking a
 * PPCContext from LinkCall or InsertCall, so either form runs from the same registers. Model and
 * guest list must start from the same reset, because the slot each operation took is compared too.
 */
#include "list_forms.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "qel_pch.h"
#include "support/differential.h"
#include "support/scoped_switch.h"
#include "track_zones/flags.h"
#include "track_zones/route_ranges.h"

namespace track_zones_test {

using test_support::GuestImage;
namespace ll = track_zones::link_list;

// Items start with distinct values (item 2 is 0x17E30202), so a write to the wrong slot shows.
// Without an Insert the vector stays empty and ExpectIn compares no items.
ListModel::ListModel(const ListShape& shape) : shape_(shape) {
    if (shape.inserts) {
        items.resize(shape.capacity);
        for (uint32_t i = 0; i < shape.capacity; ++i) items[i] = 0x17E30000u + 0x101u * i;
    }
    Reset();
}

void ListModel::Reset() {
    free_.clear();
    used_.clear();
    for (uint32_t i = 0; i < shape_.capacity; ++i) free_.push_back(static_cast<int16_t>(i));
}

// The slot comes off the front of the free queue whatever the position: after a reset, Link(0),
// Link(0), Link(1) leave used_ as {1, 2, 0}.
bool ListModel::Link(int64_t position) {
    if (free_.empty() || position < 0 || position > static_cast<int64_t>(used_.size())) return false;
    const int16_t slot = free_.front();
    free_.pop_front();
    used_.insert(used_.begin() + position, slot);
    return true;
}

// The item goes by slot, not by position: with used_ {1, 0}, an Insert at 1 takes slot 2 and
// writes items[2]. The shape must have inserts, or items is empty.
bool ListModel::Insert(uint32_t value, int64_t position) {
    if (!Link(position)) return false;
    // A slot's item is its own number, as the reset gave it.
    items[static_cast<size_t>(used_[position])] = value;
    return true;
}

void ListModel::ExpectIn(const GuestImage& image, uint32_t list) const {
    const uint32_t n = shape_.capacity;
    std::vector<int16_t> next(n, 0);
    // Gives each slot its successor and the last one -1: used_ {1, 2, 0} makes next[1] = 2,
    // next[2] = 0 and next[0] = -1. The two chains share no slot, so neither call overwrites the
    // other's entries.
    auto chain = [&](const auto& slots) {
        for (size_t k = 0; k < slots.size(); ++k)
            next[static_cast<size_t>(slots[k])] = k + 1 < slots.size() ? slots[k + 1] : int16_t{-1};
    };
    chain(free_);
    chain(used_);
    // A used slot whose chain ends is -1; a taken slot is always in the used
    // chain, and every free slot is in the free chain.
    for (uint32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(testing::Message() << shape_.name << " slot " << i);
        EXPECT_EQ(image.Read<int16_t>(list + 4 * i + ll::kSlotNext), next[i]);
        EXPECT_EQ(image.Read<int16_t>(list + 4 * i + ll::kSlotItem), static_cast<int16_t>(i));
    }
    EXPECT_EQ(image.Read<int16_t>(list + ll::FreeHead(n)), free_.empty() ? int16_t{-1} : free_.front());
    EXPECT_EQ(image.Read<int16_t>(list + ll::FreeHead(n) + 2), -1);
    EXPECT_EQ(image.Read<int16_t>(list + ll::UsedHead(n)), used_.empty() ? int16_t{-1} : used_.front());
    EXPECT_EQ(image.Read<int16_t>(list + ll::UsedHead(n) + 2), -1);
    EXPECT_EQ(image.Read<uint16_t>(list + ll::Count(n)), used_.size());
    // LayOutList wrote this value and ResetList leaves it, so it shows a store wider than the
    // count's two bytes.
    EXPECT_EQ(image.Read<uint16_t>(list + ll::Count(n) + 2), 0xA55Au) << "the pad";
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(image.Read<uint32_t>(list + ll::Items(n) + 4 * static_cast<uint32_t>(i)), items[i])
            << shape_.name << " item " << i;
}

void ResetList(const GuestImage& image, const ListShape& shape, uint32_t list) {
    const uint32_t n = shape.capacity;
    for (uint32_t i = 0; i < n; ++i) {
        image.Write<int16_t>(list + 4 * i, i + 1 < n ? static_cast<int16_t>(i + 1) : int16_t{-1});
        image.Write<int16_t>(list + 4 * i + 2, static_cast<int16_t>(i));
    }
    image.Write<int16_t>(list + ll::FreeHead(n), 0);
    image.Write<int16_t>(list + ll::FreeHead(n) + 2, -1);
    image.Write<int16_t>(list + ll::UsedHead(n), -1);
    image.Write<int16_t>(list + ll::UsedHead(n) + 2, -1);
    image.Write<uint16_t>(list + ll::Count(n), 0);
}

// Pass a freshly reset model: the guest list is left empty whatever the model has linked. The
// model's items must be written after the pattern, which survives only where there are none, as in
// List16.
void LayOutList(const GuestImage& image, const ListShape& shape, const ListModel& model) {
    image.Write<uint32_t>(GuardBefore(), kGuardWord);
    image.Write<uint32_t>(GuardAfter(shape), kGuardWord);
    image.Write<uint16_t>(kListAt + ll::Count(shape.capacity) + 2, 0xA55Au);
    for (uint32_t at = 0; at < shape.item_bytes; at += 4)
        image.Write<uint32_t>(kListAt + ll::Items(shape.capacity) + at, 0xB0B00000u + at);
    for (size_t i = 0; i < model.items.size(); ++i)
        image.Write<uint32_t>(kListAt + ll::Items(shape.capacity) + 4 * static_cast<uint32_t>(i), model.items[i]);
    ResetList(image, shape, kListAt);
}

void ExpectGuardsIntact(const GuestImage& image, const ListShape& shape) {
    // Slot -1 would lie four bytes before the list, exactly on this word, so using the -1 of an
    // empty chain as an index shows here.
    EXPECT_EQ(image.Read<uint32_t>(GuardBefore()), kGuardWord) << shape.name << ": the word before the list";
    EXPECT_EQ(image.Read<uint32_t>(GuardAfter(shape)), kGuardWord) << shape.name << ": the word after the list";
}

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

FormCall SwitchedOn(PPCFunc* override_call) {
    return [override_call](PPCContext& ctx, uint8_t* base) {
        test_support::ScopedSwitch on(FLAGS_native_track_zones_storage_(), true);
        override_call(ctx, base);
    };
}

// Native callers pass the list and the position; r3 is left as it came.
void List64LinkAdapter(PPCContext& ctx, uint8_t* base) {
    track_zones::List64Link(base, Low(ctx.r3), static_cast<int16_t>(ctx.r4));
}
void List128InsertAdapter(PPCContext& ctx, uint8_t* base) {
    // The guest Insert gets the value's address, the native the value itself. The position keeps
    // all 32 bits, so 0x10000 does not turn into 0.
    track_zones::List128Insert(base, Low(ctx.r3), guest::load_be<uint32_t>(base, Low(ctx.r4)), Low(ctx.r5));
}

}  // namespace

FormCall TranslatedLink(const ListShape& shape) {
    switch (shape.capacity) {
        case 16:
            return &__imp__sub_821531C0;
        case 64:
            return &__imp__sub_820FE2C8;
        default:
            return &__imp__sub_8228B5A0;
    }
}

FormCall NativeLink(const ListShape& shape) {
    switch (shape.capacity) {
        case 16:
            return SwitchedOn(&sub_821531C0);
        case 64:
            return &List64LinkAdapter;
        default:
            return {};
    }
}

FormCall TranslatedInsert(const ListShape& shape) {
    // Every capacity but 64 gets the 128-slot function, so check shape.inserts before asking.
    return shape.capacity == 64 ? FormCall(&__imp__sub_820FE330) : FormCall(&__imp__sub_8228BC18);
}

FormCall NativeInsert(const ListShape& shape) {
    return shape.capacity == 64 ? SwitchedOn(&sub_820FE330) : FormCall(&List128InsertAdapter);
}

// Position -1 becomes 0xFACE0000FFFFFFFF in r4: the mask keeps the sign bits out of the upper
// half.
PPCContext LinkCall(int64_t position) {
    PPCContext ctx = test_support::MakeContext(kListCallR1);
    ctx.r3 = kUpperGarbage | kListAt;
    // Link reads the low half of r4 only.
    ctx.r4 = 0xFACE000000000000ull | (static_cast<uint64_t>(position) & 0xFFFFFFFFull);
    ctx.fp_control = kFlushingFpControl;
    return ctx;
}

PPCContext InsertCall(uint32_t position) {
    PPCContext ctx = test_support::MakeContext(kListCallR1);
    ctx.r3 = kUpperGarbage | kListAt;
    ctx.r4 = kUpperGarbage | kValueAt;
    ctx.r5 = kUpperGarbage | position;
    ctx.fp_control = kFlushingFpControl;
    return ctx;
}

// Only the context is copied. The image changes in place, so clone it to run another form from the
// same state.
PPCContext RunListForm(const GuestImage& image, const PPCContext& ctx, const FormCall& form) {
    PPCContext run = ctx;
    form(run, image.base());
    EXPECT_EQ(run.r3, ctx.r3) << "r3 is left as it came";
    EXPECT_EQ(run.fp_control, ctx.fp_control) << "the flush bits are left as they came";
    EXPECT_EQ(run.r1, ctx.r1);
    return run;
}

void ExpectSameListForms(const GuestImage& image, const PPCContext& ctx, const FormCall& translated,
                         const FormCall& native) {
    // Masks the 112 bytes just below the call's r1, for a Link as well as for an Insert.
    const test_support::ScratchMask insert_frame{{{kListCallR1 - 112, 112}}};
    auto entered = [](FormCall form) {
        return [form](PPCContext& c, uint8_t* base) {
            _mm_setcsr(c.fp_control);
            form(c, base);
        };
    };
    const auto outcome = test_support::RunTwoForms(image, ctx, entered(translated), entered(native), insert_frame);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

}  // namespace track_zones_test
