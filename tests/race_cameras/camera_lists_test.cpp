// The race cameras' small lists (the fade events', shots' and cars' 16-slot
// lists, the trackside cameras' 40-slot one) against a host model of a list
// written from their rules: every word of the nodes, both heads and the count,
// and every payload byte, after each insert, with List16::Link in both of its
// forms; the payloads read back in order; a reset leaving the payload bytes;
// full lists and positions past the count writing nothing anywhere; a list
// whose payloads cross 2^32; the refusals' error lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "track_zones/flags.h"
#include "track_zones/route_ranges.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
namespace ll = track_zones::link_list;

constexpr uint32_t kListAt = test_support::kScratch + 0x100000;
constexpr uint32_t kSourceAt = test_support::kScratch + 0x10;
// What a refused insert must leave alone: from 64 KiB before the list to
// past node 0xFFFF, 262 KB past it, where the title's link landed.
constexpr uint32_t kWatchFrom = kListAt - 0x10000;
constexpr uint32_t kWatchTo = kListAt + 0x50000;

// One typed insert: its list's shape, its payload size and its function.
struct Shape {
    const char* name;
    uint32_t capacity;
    uint32_t payload;
    PPCFunc* insert;
};
const Shape kFades{"FadeList", 16, 32, &sub_82154378};
const Shape kShots{"ShotList", 16, 608, &sub_821543E8};
const Shape kCars{"CarList", 16, 20, &sub_82154458};
const Shape kList40{"List40", 40, 4, &sub_821544E0};
const Shape kShapes[] = {kFades, kShots, kCars, kList40};

constexpr uint32_t Bytes(const Shape& s) { return ll::Items(s.capacity) + s.capacity * s.payload; }

// The payload word k of the i-th insert of a case.
uint32_t PayloadWord(uint32_t i, uint32_t k) { return 0x51000000u + (i << 12) + k; }

// A list as its rules describe it: node i's next and slot, the two heads'
// first halves, the count, and the payload bytes by slot.
struct ListModel {
    explicit ListModel(const Shape& s) : shape(s), payload(s.capacity, std::vector<uint32_t>(s.payload / 4)) {
        Reset();
    }
    void Reset() {
        next.assign(shape.capacity, 0);
        for (uint32_t i = 0; i < shape.capacity; ++i)
            next[i] = i + 1 < shape.capacity ? static_cast<int16_t>(i + 1) : int16_t{-1};
        free_head = 0;
        used_head = -1;
        count = 0;
    }
    // Link then copy; false (nothing changed) on a full list or a position
    // outside 0 to the count.
    bool Insert(uint32_t position, const std::vector<uint32_t>& words) {
        if (free_head == -1 || position > count) return false;
        int16_t* s = &used_head;
        for (uint32_t k = 0; k < position; ++k) s = &next[static_cast<size_t>(*s)];
        const int16_t f = free_head;
        free_head = next[static_cast<size_t>(f)];
        next[static_cast<size_t>(f)] = *s;
        *s = f;
        ++count;
        payload[static_cast<size_t>(f)] = words;  // node f's slot is f
        return true;
    }
    std::vector<int16_t> Used() const {
        std::vector<int16_t> order;
        for (int16_t n = used_head; n != -1; n = next[static_cast<size_t>(n)]) order.push_back(n);
        return order;
    }
    void ExpectIn(const GuestImage& image, uint32_t list, const std::string& what) const {
        for (uint32_t i = 0; i < shape.capacity; ++i) {
            EXPECT_EQ(static_cast<int16_t>(image.Read<uint16_t>(list + 4 * i)), next[i]) << what << " node " << i;
            EXPECT_EQ(image.Read<uint16_t>(list + 4 * i + 2), i) << what << " node " << i << "'s slot";
        }
        EXPECT_EQ(static_cast<int16_t>(image.Read<uint16_t>(list + ll::FreeHead(shape.capacity))), free_head) << what;
        EXPECT_EQ(image.Read<uint16_t>(list + ll::FreeHead(shape.capacity) + 2), 0xFFFFu) << what;
        EXPECT_EQ(static_cast<int16_t>(image.Read<uint16_t>(list + ll::UsedHead(shape.capacity))), used_head) << what;
        EXPECT_EQ(image.Read<uint16_t>(list + ll::UsedHead(shape.capacity) + 2), 0xFFFFu) << what;
        EXPECT_EQ(image.Read<uint16_t>(list + ll::Count(shape.capacity)), count) << what;
        for (uint32_t i = 0; i < shape.capacity; ++i)
            for (uint32_t k = 0; k < shape.payload / 4; ++k)
                EXPECT_EQ(image.Read<uint32_t>(list + ll::Items(shape.capacity) + i * shape.payload + 4 * k),
                          payload[i][k])
                    << what << " payload " << i << " word " << k;
    }
    Shape shape;
    std::vector<int16_t> next;
    int16_t free_head = 0, used_head = -1;
    uint16_t count = 0;
    std::vector<std::vector<uint32_t>> payload;
};

// The owner's empty layout; the pad word +74 (+170) and the payloads are
// left as they are.
void WriteEmpty(const GuestImage& image, uint32_t list, const Shape& s) {
    track_zones::ResetList(image.base(), list, s.capacity);
}

// A list laid out empty over payloads that hold a pattern, which the model
// starts from too.
ListModel LayOut(const GuestImage& image, uint32_t list, const Shape& s) {
    ListModel model(s);
    for (uint32_t i = 0; i < s.capacity; ++i)
        for (uint32_t k = 0; k < s.payload / 4; ++k) {
            model.payload[i][k] = 0xA0000000u + (i << 16) + k;
            image.Write<uint32_t>(list + ll::Items(s.capacity) + i * s.payload + 4 * k, model.payload[i][k]);
        }
    image.Write<uint16_t>(list + ll::Count(s.capacity) + 2, 0x7E7Eu);  // the pad
    WriteEmpty(image, list, s);
    return model;
}

std::vector<uint32_t> WriteSource(const GuestImage& image, const Shape& s, uint32_t i) {
    std::vector<uint32_t> words(s.payload / 4);
    for (uint32_t k = 0; k < words.size(); ++k) {
        words[k] = PayloadWord(i, k);
        image.Write<uint32_t>(kSourceAt + 4 * k, words[k]);
    }
    return words;
}

void CallInsert(const GuestImage& image, const Shape& s, uint32_t list, uint32_t position) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = list;
    ctx.r4 = kSourceAt;
    ctx.r5 = position;
    ctx.lr = 0x82F80000u;
    s.insert(ctx, image.base());
    EXPECT_EQ(ctx.r1, test_support::kStackTop - 0x100) << s.name << ": the frame closed";
}

// FadeList::Get(destination, list, index) -> the destination.
std::vector<uint32_t> GetFade(const GuestImage& image, uint32_t list, uint32_t index, uint32_t destination) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = destination;
    ctx.r4 = list;
    ctx.r5 = index;
    sub_82154300(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), destination);
    std::vector<uint32_t> words(8);
    for (uint32_t k = 0; k < 8; ++k) words[k] = image.Read<uint32_t>(destination + 4 * k);
    return words;
}

// The payload words of the entry at `index` of the used chain, as the image
// holds them.
std::vector<uint32_t> EntryPayload(const GuestImage& image, uint32_t list, const Shape& s, uint32_t index) {
    int16_t node = static_cast<int16_t>(image.Read<uint16_t>(list + ll::UsedHead(s.capacity)));
    for (uint32_t k = 0; k < index; ++k) node = static_cast<int16_t>(image.Read<uint16_t>(list + 4u * node));
    const uint16_t slot = image.Read<uint16_t>(list + 4u * node + 2);
    std::vector<uint32_t> words(s.payload / 4);
    for (uint32_t k = 0; k < words.size(); ++k)
        words[k] = image.Read<uint32_t>(list + ll::Items(s.capacity) + slot * s.payload + 4 * k);
    return words;
}

// A case: `before` appended first (-1: up to the capacity), then one insert at
// `position` (-1: the count), accepted or not.
struct InsertCase {
    const char* name;
    int before;
    int64_t position;
    bool accepted;
};
constexpr int kFull = -1;
constexpr int64_t kAtCount = -1;
constexpr InsertCase kInsertCases[] = {
    {"AtZeroIntoAnEmptyListTakesNodeZero", 0, 0, true},
    {"AtZeroGoesInFront", 3, 0, true},
    {"InTheMiddleFollowsEntryOne", 3, 2, true},
    {"AtTheCountAppends", 5, kAtCount, true},
    {"PastTheCountWritesNothing", 3, 4, false},
    {"AtMinusOneWritesNothing", 3, 0xFFFFFFFF, false},
    {"AtALowHalfOfZeroAboveTheCountWritesNothing", 2, 0x10000, false},
    {"IntoAFullListWritesNothing", kFull, kAtCount, false},
    {"AtZeroIntoAFullListWritesNothing", kFull, 0, false},
};

struct Form {
    const char* name;
    bool native_link;
};
constexpr Form kForms[] = {{"translated Link", false}, {"native Link", true}};

TEST(CameraLists, InsertsFollowTheModelForEveryShapeAndBothLinkForms) {
    for (const Form& form : kForms) {
        test_support::ScopedSwitch link(FLAGS_native_track_zones_storage_(), form.native_link);
        for (const Shape& s : kShapes) {
            for (const InsertCase& c : kInsertCases) {
                const std::string what = std::string(s.name) + " " + c.name + " (" + form.name + ")";
                GuestImage image;
                ListModel model = LayOut(image, kListAt, s);
                const uint32_t before = c.before == kFull ? s.capacity : static_cast<uint32_t>(c.before);
                for (uint32_t i = 0; i < before; ++i) {
                    const auto words = WriteSource(image, s, i);
                    ASSERT_TRUE(model.Insert(i, words));
                    CallInsert(image, s, kListAt, i);
                }
                const uint32_t position = c.position == kAtCount ? model.count : static_cast<uint32_t>(c.position);
                const auto words = WriteSource(image, s, 99);
                EXPECT_EQ(model.Insert(position, words), c.accepted) << what;
                std::vector<uint32_t> untouched;
                for (uint32_t a = kWatchFrom; a < kWatchTo; a += 4) untouched.push_back(image.Read<uint32_t>(a));
                CallInsert(image, s, kListAt, position);
                model.ExpectIn(image, kListAt, what);
                EXPECT_EQ(image.Read<uint16_t>(kListAt + ll::Count(s.capacity) + 2), 0x7E7Eu) << what << ": the pad";
                if (!c.accepted) {
                    for (uint32_t a = kWatchFrom; a < kWatchTo; a += 4)
                        ASSERT_EQ(image.Read<uint32_t>(a), untouched[(a - kWatchFrom) / 4])
                            << what << " at 0x" << std::hex << a;
                }
            }
        }
    }
}

TEST(CameraLists, FirstInsertIntoAnEmptyListLeavesCountOneAndFreeHeadOne) {
    for (const Shape& s : kShapes) {
        GuestImage image;
        LayOut(image, kListAt, s);
        WriteSource(image, s, 0);
        CallInsert(image, s, kListAt, 0);
        EXPECT_EQ(image.Read<uint16_t>(kListAt + ll::Count(s.capacity)), 1u) << s.name;
        EXPECT_EQ(image.Read<uint16_t>(kListAt + ll::FreeHead(s.capacity)), 1u) << s.name;
        EXPECT_EQ(image.Read<uint16_t>(kListAt + ll::UsedHead(s.capacity)), 0u) << s.name;
        EXPECT_EQ(image.Read<uint16_t>(kListAt + 0), 0xFFFFu) << s.name << ": node 0 ends the used chain";
    }
}

// Appending a list's capacity of payloads and reading them back in order:
// FadeList::Get for the fade events, the used chain for the others.
TEST(CameraLists, AppendedPayloadsReadBackInInsertionOrder) {
    for (const Shape& s : kShapes) {
        GuestImage image;
        LayOut(image, kListAt, s);
        std::vector<std::vector<uint32_t>> appended;
        for (uint32_t i = 0; i < s.capacity; ++i) {
            appended.push_back(WriteSource(image, s, i));
            CallInsert(image, s, kListAt, i);
        }
        for (uint32_t i = 0; i < s.capacity; ++i) {
            EXPECT_EQ(EntryPayload(image, kListAt, s, i), appended[i]) << s.name << " entry " << i;
            if (&s == &kShapes[0]) {
                EXPECT_EQ(GetFade(image, kListAt, i, kSourceAt + 0x1000), appended[i]) << i;
            }
        }
    }
}

// The owner's reset rewrites the empty layout; the payloads keep their bytes
// until an insert takes their slot again.
TEST(CameraLists, AResetLeavesThePayloadBytes) {
    for (const Shape& s : kShapes) {
        GuestImage image;
        ListModel model = LayOut(image, kListAt, s);
        for (uint32_t i = 0; i < 5; ++i) {
            model.Insert(i, WriteSource(image, s, i));
            CallInsert(image, s, kListAt, i);
        }
        WriteEmpty(image, kListAt, s);
        model.Reset();
        model.ExpectIn(image, kListAt, std::string(s.name) + " after the reset");
        model.Insert(0, WriteSource(image, s, 50));
        CallInsert(image, s, kListAt, 0);
        model.ExpectIn(image, kListAt, std::string(s.name) + " after one more insert");
    }
}

// A list placed so that its payloads run over the top of the 4 GiB window:
// every address wraps, as the guest's own do.
TEST(CameraLists, PayloadsCrossingTheTopOfTheWindowWrap) {
    for (const Shape& s : kShapes) {
        const uint32_t list = 0u - (ll::Items(s.capacity) + s.capacity * s.payload / 2);
        GuestImage image;
        ListModel model = LayOut(image, list, s);
        for (uint32_t i = 0; i < s.capacity; ++i) {
            model.Insert(i, WriteSource(image, s, i));
            CallInsert(image, s, list, i);
        }
        model.ExpectIn(image, list, std::string(s.name) + " across 2^32");
        EXPECT_EQ(image.Read<uint32_t>(list + ll::Items(s.capacity) + (s.capacity - 1) * s.payload),
                  PayloadWord(s.capacity - 1, 0))
            << s.name << ": the last payload sits low in the window";
        if (&s == &kShapes[0]) {
            for (uint32_t i = 0; i < s.capacity; ++i)
                EXPECT_EQ(GetFade(image, list, i, kSourceAt + 0x1000), model.payload[static_cast<size_t>(i)]) << i;
        }
    }
}

// Each refusing function writes one error line, however often it refuses,
// and an insert refuses before List16::Link sees the call.
TEST(CameraLists, RefusalsLogOneErrorLineEach) {
    const std::string text = test_support::LogOfAChild("QEL_CAMERA_LIST_REFUSALS_LOG", "camera-list-refusals", [] {
        for (const Shape& s : kShapes) {
            GuestImage image;
            LayOut(image, kListAt, s);
            for (uint32_t i = 0; i < s.capacity; ++i) {
                WriteSource(image, s, i);
                CallInsert(image, s, kListAt, i);
            }
            for (int k = 0; k < 3; ++k) CallInsert(image, s, kListAt, s.capacity);
        }
        GuestImage image;
        LayOut(image, kListAt, kList40);
        for (int k = 0; k < 2; ++k) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kListAt;
            ctx.r4 = 1;
            sub_82153228(ctx, image.base());
        }
    });
    for (const char* label : {"sub_82154378 FadeList::Insert", "sub_821543E8 ShotList::Insert",
                              "sub_82154458 CarList::Insert", "sub_821544E0 List40::Insert"}) {
        const uint32_t capacity = std::string(label).find("List40") != std::string::npos ? 40 : 16;
        EXPECT_EQ(test_support::Occurrences(text, std::string(label) + ": the list at 0x40100000 is full (count " +
                                                      std::to_string(capacity) + "); no item written"),
                  size_t{1})
            << text;
    }
    EXPECT_EQ(test_support::Occurrences(text, "sub_82153228 List40::Link: position 1 is outside 0 to the list's "
                                              "count 0 (list at 0x40100000); nothing linked"),
              size_t{1})
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "List16::Link:"), size_t{0}) << "the inserts refuse before they link";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
