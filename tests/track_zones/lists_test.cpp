// The link lists in both forms against a plain host model of a list: the
// edge cases of Link and Insert as a table, long sequences of resets, links
// and inserts, the guard words round a list that the mended Link and Insert
// keep, the refusals' error lines and the once-lines.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "list_forms.h"
#include "support/once_log_child.h"
#include "support/text_count.h"
#include "track_zones/route_ranges.h"

namespace track_zones_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

enum class Op { kLink, kInsert };

struct ListCase {
    const char* name;
    Op op;
    int entries;       // appended first; -1: the list's capacity (full)
    int64_t position;  // -2: the count (after the entries)
    bool accepted;
};

constexpr int64_t kAtCount = -2;
constexpr int kFull = -1;

constexpr ListCase kListCases[] = {
    {"FirstLinkOfAnEmptyListTakesSlotZero", Op::kLink, 0, 0, true},
    {"LinkAtZeroPutsTheEntryInFront", Op::kLink, 3, 0, true},
    {"LinkInTheMiddleFollowsEntryOne", Op::kLink, 3, 2, true},
    {"LinkAtTheCountAppends", Op::kLink, 3, kAtCount, true},
    {"LinkPastTheCountIsRefused", Op::kLink, 3, 4, false},
    {"LinkFarPastTheCountIsRefused", Op::kLink, 3, 0x7FFF, false},
    {"LinkAtANegativePositionIsRefused", Op::kLink, 3, -1, false},
    {"LinkOnAnEmptyListPastItsCountIsRefused", Op::kLink, 0, 1, false},
    {"LinkIntoAFullListIsRefused", Op::kLink, kFull, kAtCount, false},
    {"LinkAtZeroIntoAFullListIsRefused", Op::kLink, kFull, 0, false},
    {"InsertAtZeroWritesTheFrontEntrysItem", Op::kInsert, 3, 0, true},
    {"InsertAtTheCountAppendsItsItem", Op::kInsert, 5, kAtCount, true},
    {"InsertPastTheCountWritesNothing", Op::kInsert, 5, 6, false},
    {"InsertAtALowHalfOfZeroAboveTheCountWritesNothing", Op::kInsert, 2, 0x10000, false},
    {"InsertAtMinusOneWritesNothing", Op::kInsert, 2, 0xFFFFFFFF, false},
    {"InsertIntoAFullListWritesNothing", Op::kInsert, kFull, kAtCount, false},
};

constexpr uint32_t kValue = 0x5A17C0DEu;

class ListEdges : public testing::TestWithParam<ListShape> {};

TEST_P(ListEdges, LinkAndInsertFollowTheModelInBothForms) {
    const ListShape& shape = GetParam();
    for (const ListCase& c : kListCases) {
        if (c.op == Op::kInsert && !shape.inserts) continue;
        SCOPED_TRACE(c.name);
        GuestImage image;
        ListModel model(shape);
        LayOutList(image, shape, model);
        image.Write<uint32_t>(kValueAt, kValue);
        // The entries before the case: appended, by the translated Link.
        const int entries = c.entries == kFull ? static_cast<int>(shape.capacity) : c.entries;
        for (int k = 0; k < entries; ++k) {
            // Alternate fronts and ends so that the chain is not the slot order.
            const int64_t at = k % 2 == 0 ? 0 : model.count();
            ASSERT_TRUE(model.Link(at));
            RunListForm(image, LinkCall(at), TranslatedLink(shape));
        }
        const int64_t position = c.position == kAtCount ? model.count() : c.position;
        const bool accepted =
            c.op == Op::kLink ? model.Link(position) : model.Insert(kValue, static_cast<uint32_t>(position));
        EXPECT_EQ(accepted, c.accepted);
        const PPCContext ctx = c.op == Op::kLink ? LinkCall(position) : InsertCall(static_cast<uint32_t>(position));
        const FormCall translated = c.op == Op::kLink ? TranslatedLink(shape) : TranslatedInsert(shape);
        const FormCall native = c.op == Op::kLink ? NativeLink(shape) : NativeInsert(shape);
        const std::pair<const char*, FormCall> forms[] = {{"translated", translated}, {"native", native}};
        for (const auto& [form_name, form] : forms) {
            if (!form) continue;  // List128::Link runs only inside the native Insert
            SCOPED_TRACE(form_name);
            GuestImage run = image.Clone();
            RunListForm(run, ctx, form);
            model.ExpectIn(run, kListAt);
            ExpectGuardsIntact(run, shape);
        }
        if (native) ExpectSameListForms(image, ctx, translated, native);
    }
}

INSTANTIATE_TEST_SUITE_P(Capacities, ListEdges, testing::Values(kList16, kList64, kList128),
                         [](const testing::TestParamInfo<ListShape>& info) { return std::string(info.param.name); });

// A small generator with a fixed seed: the same sequence on every run.
class Sequence {
public:
    explicit Sequence(uint32_t seed) : state_(seed) {}
    uint32_t Next(uint32_t below) {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % below;
    }

private:
    uint32_t state_;
};

class ListSequences : public testing::TestWithParam<ListShape> {};

// One image runs every operation translated, another natively (List128's
// links, which have no native of their own, translated in both); after each
// step both match the model, and the guards stand.
TEST_P(ListSequences, ResetsLinksAndInsertsMatchTheModel) {
    const ListShape& shape = GetParam();
    GuestImage translated_image, native_image;
    ListModel model(shape);
    LayOutList(translated_image, shape, model);
    LayOutList(native_image, shape, model);
    Sequence pick(0x2E51u + shape.capacity);
    const int steps = 3 * static_cast<int>(shape.capacity) + 200;
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step << " count " << model.count());
        const uint32_t roll = pick.Next(100);
        if (roll < 3) {
            model.Reset();
            ResetList(translated_image, shape, kListAt);
            ResetList(native_image, shape, kListAt);
            continue;
        }
        // Mostly a position from 0 to the count, now and then one past it
        // or negative.
        int64_t position = pick.Next(model.count() + 1);
        if (roll < 8) position = model.count() + 1 + pick.Next(3);
        if (roll >= 8 && roll < 10) position = -1;
        const bool insert = shape.inserts && pick.Next(2) == 0;
        const uint32_t value = 0x10000000u + pick.Next(0x0FFFFFFF);
        translated_image.Write<uint32_t>(kValueAt, value);
        native_image.Write<uint32_t>(kValueAt, value);
        if (insert) {
            model.Insert(value, position);
            RunListForm(translated_image, InsertCall(static_cast<uint32_t>(position)), TranslatedInsert(shape));
            RunListForm(native_image, InsertCall(static_cast<uint32_t>(position)), NativeInsert(shape));
        } else {
            model.Link(position);
            const FormCall native = NativeLink(shape);
            RunListForm(translated_image, LinkCall(position), TranslatedLink(shape));
            RunListForm(native_image, LinkCall(position), native ? native : TranslatedLink(shape));
        }
        model.ExpectIn(translated_image, kListAt);
        model.ExpectIn(native_image, kListAt);
        ExpectGuardsIntact(translated_image, shape);
        ExpectGuardsIntact(native_image, shape);
        if (testing::Test::HasFailure()) break;
    }
    // The images' lists agree word for word; one more call in each form
    // from the state the sequence reached.
    const PPCContext last = shape.inserts ? InsertCall(model.count()) : LinkCall(model.count());
    if (shape.inserts) {
        ExpectSameListForms(translated_image, last, TranslatedInsert(shape), NativeInsert(shape));
    } else {
        ExpectSameListForms(translated_image, last, TranslatedLink(shape), NativeLink(shape));
    }
}

INSTANTIATE_TEST_SUITE_P(Capacities, ListSequences, testing::Values(kList16, kList64, kList128),
                         [](const testing::TestParamInfo<ListShape>& info) { return std::string(info.param.name); });

// The 65th insert into a 64-slot list: the title's Link would take slot -1
// (the word before the list) and its Insert write an item through it.
TEST(List64Insert, TheSixtyFifthLeavesTheListAndItsGuardsAsTheyWere) {
    GuestImage image;
    ListModel model(kList64);
    LayOutList(image, kList64, model);
    for (uint32_t k = 0; k < 64; ++k) {
        image.Write<uint32_t>(kValueAt, 0xE0000000u + k);
        ASSERT_TRUE(model.Insert(0xE0000000u + k, k));
        RunListForm(image, InsertCall(k), NativeInsert(kList64));
    }
    image.Write<uint32_t>(kValueAt, 0xDEADDEADu);
    for (const FormCall& form : {TranslatedInsert(kList64), NativeInsert(kList64)}) {
        GuestImage run = image.Clone();
        RunListForm(run, InsertCall(64), form);
        model.ExpectIn(run, kListAt);
        ExpectGuardsIntact(run, kList64);
    }
    ExpectSameListForms(image, InsertCall(64), TranslatedInsert(kList64), NativeInsert(kList64));
}

TEST(ListLink, AboveTheCountLeavesTheListAndItsGuardsAsTheyWere) {
    for (const ListShape& shape : {kList16, kList64, kList128}) {
        SCOPED_TRACE(shape.name);
        GuestImage image;
        ListModel model(shape);
        LayOutList(image, shape, model);
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(model.Link(0));
            RunListForm(image, LinkCall(0), TranslatedLink(shape));
        }
        for (const FormCall& form : {TranslatedLink(shape), NativeLink(shape)}) {
            if (!form) continue;
            GuestImage run = image.Clone();
            RunListForm(run, LinkCall(3), form);
            model.ExpectIn(run, kListAt);
            ExpectGuardsIntact(run, shape);
        }
    }
}

// The refusals' error lines, one per guest function whichever form meets
// them and however often.
TEST(ListRefusals, LogOneErrorLineEach) {
    const std::string text = test_support::LogOfAChild("QEL_ZONE_LIST_REFUSALS_LOG", "zone-list-refusals", [] {
        GuestImage image;
        ListModel model16(kList16);
        LayOutList(image, kList16, model16);
        for (int k = 0; k < 3; ++k) RunListForm(image, LinkCall(k), NativeLink(kList16));
        for (int k = 0; k < 2; ++k) {
            RunListForm(image, LinkCall(4), NativeLink(kList16));
            RunListForm(image, LinkCall(4), TranslatedLink(kList16));
        }
        GuestImage full;
        ListModel model64(kList64);
        LayOutList(full, kList64, model64);
        for (uint32_t k = 0; k < 64; ++k) RunListForm(full, InsertCall(k), TranslatedInsert(kList64));
        for (int k = 0; k < 2; ++k) {
            RunListForm(full, InsertCall(64), TranslatedInsert(kList64));
            RunListForm(full, InsertCall(64), NativeInsert(kList64));
        }
    });
    EXPECT_EQ(test_support::Occurrences(text,
                                        "sub_821531C0 List16::Link: position 4 is outside 0 to the "
                                        "list's count 3 (list at 0x40010000); nothing linked"),
              size_t{1})
        << text;
    EXPECT_EQ(test_support::Occurrences(
                  text, "sub_820FE330 List64::Insert: the list at 0x40010000 is full (count 64); no item written"),
              size_t{1})
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "List64::Link:"), size_t{0}) << "Insert refuses before it links";
}

// Each native's once-line; List128::Insert logs its own label and then the
// Link's inside it.
TEST(ListOnceLines, EachNativeLogsItsLabelOnceAndList128InsertLogsTwoInOrder) {
    const std::string text = test_support::LogOfAChild("QEL_ZONE_LIST_ONCE_LOG", "zone-list-once", [] {
        GuestImage image;
        for (const ListShape& shape : {kList16, kList64, kList128}) {
            ListModel model(shape);
            LayOutList(image, shape, model);
            for (uint32_t k = 0; k < 2; ++k) {
                if (const FormCall link = NativeLink(shape)) RunListForm(image, LinkCall(0), link);
                if (shape.inserts) RunListForm(image, InsertCall(0), NativeInsert(shape));
            }
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_821531C0 List16::Link", "sub_820FE2C8 List64::Link", "sub_820FE330 List64::Insert",
                              "sub_8228BC18 List128::Insert", "sub_8228B5A0 List128::Link"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
    const size_t insert = text.find("native running (game): sub_8228BC18 List128::Insert");
    const size_t link = text.find("native running (game): sub_8228B5A0 List128::Link");
    EXPECT_LT(insert, link);
}

// A native Link logs its label on its first call before it does anything,
// so the label comes before the error line of a first call that is refused.
TEST(ListOnceLines, TheLinksLogTheirLabelBeforeTheirFirstCallsWork) {
    const std::string text = test_support::LogOfAChild("QEL_ZONE_LINK_ONCE_ORDER_LOG", "zone-link-once-order", [] {
        GuestImage image;
        for (const ListShape& shape : {kList16, kList64}) {
            ListModel model(shape);
            LayOutList(image, shape, model);
            RunListForm(image, LinkCall(5), NativeLink(shape));
        }
    });
    for (const char* label : {"sub_821531C0 List16::Link", "sub_820FE2C8 List64::Link"}) {
        SCOPED_TRACE(label);
        const size_t once = text.find(std::string("native running (game): ") + label);
        const size_t refused = text.find(std::string(label) + ": position 5 is outside");
        ASSERT_NE(once, std::string::npos) << text;
        ASSERT_NE(refused, std::string::npos) << text;
        EXPECT_LT(once, refused) << text;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_zones_test
