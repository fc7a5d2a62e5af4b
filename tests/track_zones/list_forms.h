// What the link list tests share: a list laid out in guest memory between
// two guard words, a plain host model of a list (a free queue and a used
// sequence of slot numbers) rendered into the words a list of that state
// holds, and the two forms of each list operation.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <ostream>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"

namespace track_zones_test {

inline constexpr uint32_t kListAt = test_support::kScratch + 0x10000;
inline constexpr uint32_t kValueAt = test_support::kScratch + 0x100;
inline constexpr uint32_t kListCallR1 = test_support::kStackTop - 0x400;
inline constexpr uint32_t kGuardWord = 0x6A5D1C0Bu;
// The flush bits and masks a caller in vector code leaves set: both forms
// must leave them as they came.
inline constexpr uint32_t kFlushingFpControl = 0x9FC0u;
// Garbage a caller leaves in the upper halves of the address registers.
inline constexpr uint64_t kUpperGarbage = 0xC0DE5EED00000000ull;

// One capacity of list and its guest functions.
struct ListShape {
    const char* name;
    uint32_t capacity;
    uint32_t item_bytes;  // the item area's size (List16's items are the owner's records)
    bool inserts;         // has an Insert
};
inline void PrintTo(const ListShape& shape, std::ostream* out) { *out << shape.name; }
inline constexpr ListShape kList16{"List16", 16, 16 * 1064, false};
inline constexpr ListShape kList64{"List64", 64, 64 * 4, true};
inline constexpr ListShape kList128{"List128", 128, 128 * 4, true};

constexpr uint32_t HeaderBytes(const ListShape& shape) { return 4 * shape.capacity + 12; }
constexpr uint32_t ListBytes(const ListShape& shape) { return HeaderBytes(shape) + shape.item_bytes; }
// The guard words just before and just after the list.
constexpr uint32_t GuardBefore() { return kListAt - 4; }
constexpr uint32_t GuardAfter(const ListShape& shape) { return kListAt + ListBytes(shape); }

// The list as a plain model: the slots still free in chain order, the used
// slots in list order, and the item area's words (64- and 128-slot lists).
class ListModel {
public:
    explicit ListModel(const ListShape& shape);

    // The owner's reset; the item words stay.
    void Reset();
    // Link and Insert as the mended lists do them: false, and nothing
    // changed, on a full list or a position outside 0 to the count.
    bool Link(int64_t position);
    bool Insert(uint32_t value, int64_t position);

    uint32_t count() const { return static_cast<uint32_t>(used_.size()); }
    const std::vector<int16_t>& used() const { return used_; }

    // Every word of the list's header and item area the model knows
    // (List16's item area is not the list's to write: left out).
    void ExpectIn(const test_support::GuestImage& image, uint32_t list) const;

    std::vector<uint32_t> items;

private:
    ListShape shape_;
    std::deque<int16_t> free_;
    std::vector<int16_t> used_;
};

// Writes the guard words, fills the list's pad and item area with a
// pattern, writes `items` (when given) and resets the list as its owner does.
void LayOutList(const test_support::GuestImage& image, const ListShape& shape, const ListModel& model);
// The owner's reset alone.
void ResetList(const test_support::GuestImage& image, const ListShape& shape, uint32_t list);
void ExpectGuardsIntact(const test_support::GuestImage& image, const ListShape& shape);

using FormCall = std::function<void(PPCContext&, uint8_t*)>;
// The translated Link / Insert, and the native: List16::Link's and
// List64::Insert's overrides with the switch on, List64::Link and
// List128::Insert through a test adapter as a native caller calls them.
// List128::Link has no native of its own (it runs inside List128::Insert):
// NativeLink answers an empty function for it.
FormCall TranslatedLink(const ListShape& shape);
FormCall NativeLink(const ListShape& shape);
FormCall TranslatedInsert(const ListShape& shape);
FormCall NativeInsert(const ListShape& shape);

// The context of a call: r3 the list (garbage above it), r4 the position
// or the value's address, r5 the position.
PPCContext LinkCall(int64_t position);
PPCContext InsertCall(uint32_t position);

// Runs one form on the image, checking that it leaves r3 and the flush
// bits as they came; answers the context it left.
PPCContext RunListForm(const test_support::GuestImage& image, const PPCContext& ctx, const FormCall& form);

// Runs both forms on copies of the image and reports every difference; the
// translated Insert's frame (its back chain, LR and saved registers) is
// masked.
void ExpectSameListForms(const test_support::GuestImage& image, const PPCContext& ctx, const FormCall& translated,
                         const FormCall& native);

}  // namespace track_zones_test
