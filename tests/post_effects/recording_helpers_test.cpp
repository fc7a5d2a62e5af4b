// The recording helpers, translated: each against a host writer of the
// words its steps list, on a list whose buffer holds a pattern so that every
// word a helper must leave alone shows. Every helper runs with room for each
// number of slots from none to all it needs: the slots that fit are written,
// a refused one is not, and nothing lands in guest page 0.
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "command_list/list_record.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "support/camera_recording.h"
#include "support/render_recording.h"
#include "support/title_constants.h"

namespace {

using test_support::physics::ConstantSet;
using test_support::GuestImage;
using test_support::camera::RecordingWorld;

namespace fx = post_effects::effect;
namespace rec = post_effects::recording;
namespace cl = command_list;

// Guest addresses. HelperWorld writes words at kEffect and kData because the helpers read through
// them. The surface, depth and texture values are plain words here: they are passed in registers
// and expected back unchanged in the list, so nothing has to exist at those addresses.
constexpr uint32_t kEffect = 0x45400000u;
constexpr uint32_t kData = 0x45404000u;
constexpr uint32_t kSurface = 0x4A10C000u;
constexpr uint32_t kDepth = 0x4A20D000u;
constexpr uint32_t kTexture = 0x4A30E000u;

// The host side of a list: slots handed out one after another while room
// lasts, as the list's requests answer them.
class HostList {
public:
    // The image is held by reference, so it must outlive the list. RunWithRoom passes a clone of
    // the guest's image, which keeps the expected words apart from the ones the guest code writes.
    HostList(const GuestImage& image, uint32_t first, uint32_t room) : image_(image), next_(first), room_(room) {}
    // Returns the guest address of the first slot taken, or 0 when the request is refused. A
    // request is granted whole or not at all: with room for 3, Take(5) yields 0 and does not count
    // as taken.
    uint32_t Take(uint32_t slots = 1) {
        if (slots > room_) {
            room_ = 0;  // a refused request leaves nothing for the next ones here
            return 0;
        }
        room_ -= slots;
        // Counts granted slots alone, because RunWithRoom expects the guest's used count to grow
        // by exactly this number.
        taken_ += slots;
        const uint32_t at = next_;
        // Unsigned arithmetic lets this wrap: once the last slot of a buffer ending at 2^32 is
        // taken, next_ becomes 0.
        next_ += 16 * slots;
        return at;
    }
    // Writes as many words as it is given and leaves the rest of the slot as it was, so a two-word
    // slot must still show the pattern in its last two words.
    void Words(uint32_t slot, std::initializer_list<uint32_t> words) const {
        // A refused Take hands over 0. Dropping the words here lets the host writers run straight
        // through without checking each slot, and keeps guest page 0 clear in the expected image.
        if (slot == 0) return;
        uint32_t at = slot;
        for (uint32_t w : words) {
            image_.Write<uint32_t>(at, w);
            at += 4;
        }
    }
    uint32_t taken() const { return taken_; }

private:
    const GuestImage& image_;
    uint32_t next_, room_, taken_ = 0;
};

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float FloatAt(const GuestImage& image, uint32_t a) { return std::bit_cast<float>(image.Read<uint32_t>(a)); }

// Takes 11 slots: a header announcing 8 pairs, the 8 pairs, then a header and one word pair that
// are the same for both tables. The table's fixed size keeps the 8 in the header true.
void HostStates(HostList& list, const rec::StatePair (&table)[8]) {
    list.Words(list.Take(), {1, 8, 0});
    for (const rec::StatePair& p : table) list.Words(list.Take(), {p.setter, p.value});
    list.Words(list.Take(), {3, 1, 0});
    list.Words(list.Take(), {0, 0x00010001u});
}

void HostBegin(HostList& list) {
    list.Words(list.Take(), {34, 1, 0});
    // This slot is taken but gets no words. It still counts as used, and its pattern must survive
    // the guest's run.
    list.Take();
    list.Words(list.Take(), {2, 10, 0});
    // Five indices with two entries each make up the 10 announced by the header above.
    for (uint32_t s = 0; s < 5; ++s) {
        list.Words(list.Take(), {s, 0, 2});
        list.Words(list.Take(), {s, 4, 2});
    }
    HostStates(list, rec::kBeginStates);
}

void HostEnd(HostList& list) {
    list.Words(list.Take(), {35, 1, 0});
    list.Take();
    HostStates(list, rec::kEndStates);
}

// Takes 7 slots. The same surface goes to all four indices, and the depth word is written even
// when it is 0.
void HostTargets(HostList& list, uint32_t surface, uint32_t depth) {
    list.Words(list.Take(), {23, 4, 0});
    for (uint32_t t = 0; t < 4; ++t) list.Words(list.Take(), {t, surface});
    list.Words(list.Take(), {24, 1, 0});
    list.Words(list.Take(), {depth});
}

// The command's third word packs the first register and the count: first 0x2A and count 1 give
// 0x01012A01, first 5 and count 3 give 0x01010503. One data slot follows whatever the count, so
// just four words are read from `data`.
void HostConstants(HostList& list, const GuestImage& image, uint32_t data, uint32_t first, uint32_t count) {
    list.Words(list.Take(), {7, count, 0x01010000u | (first << 8) | count});
    list.Words(list.Take(), {image.Read<uint32_t>(data), image.Read<uint32_t>(data + 4),
                             image.Read<uint32_t>(data + 8), image.Read<uint32_t>(data + 12)});
}

struct Helper {
    const char* name;
    // Slots taken when there is room for all of them. The tests rely on it three ways: the answer
    // is the address of slot `slots - 1`, the short-of-room test tries each smaller number, and
    // the top-of-memory test starts the list this many slots below 2^32.
    uint32_t slots;
    std::function<void(PPCContext&)> args;          // r3.. / f1.. past the effect and list
    PPCFunc* function;
    std::function<void(HostList&, const GuestImage&)> host;
};

// The slot counts must agree with the host writers: begin is 1 + 1 + 1 + 10 + 11 = 24, end is 1 +
// 1 + 11 = 13, targets is 1 + 4 + 1 + 1 = 7, and the others take one command slot and one data
// slot.
std::vector<Helper> Helpers() {
    return {
        {"RecordBeginStates", 24, [](PPCContext&) {}, &__imp__sub_82133340,
         [](HostList& l, const GuestImage&) { HostBegin(l); }},
        {"RecordEndStates", 13, [](PPCContext&) {}, &__imp__sub_82133608,
         [](HostList& l, const GuestImage&) { HostEnd(l); }},
        {"RecordTargets", 7,
         [](PPCContext& c) {
             c.r5 = kSurface;
             c.r6 = kDepth;
         },
         &__imp__sub_82133790, [](HostList& l, const GuestImage&) { HostTargets(l, kSurface, kDepth); }},
        {"RecordTargets, depth 0", 7,
         [](PPCContext& c) {
             c.r5 = kSurface;
             c.r6 = 0;
         },
         &__imp__sub_82133790, [](HostList& l, const GuestImage&) { HostTargets(l, kSurface, 0); }},
        {"RecordPixelConstants", 2,
         [](PPCContext& c) {
             c.r5 = kData;
             c.r6 = 0x2A;
             c.r7 = 1;
         },
         &__imp__sub_82133D00, [](HostList& l, const GuestImage& i) { HostConstants(l, i, kData, 0x2A, 1); }},
        {"RecordPixelConstants, count 3", 2,
         [](PPCContext& c) {
             c.r5 = kData;
             c.r6 = 5;
             c.r7 = 3;
         },
         &__imp__sub_82133D00, [](HostList& l, const GuestImage& i) { HostConstants(l, i, kData, 5, 3); }},
        {"RecordPixelBool", 2,
         [](PPCContext& c) {
             // Neither 0 nor 1, so the test shows that the word is recorded as passed and not
             // reduced to a truth value.
             c.r5 = 0x80000001u;
             c.r6 = 0x13;
         },
         &__imp__sub_82133D70,
         [](HostList& l, const GuestImage&) {
             l.Words(l.Take(), {7, 1, 0x01020001u | (0x13u << 8)});
             l.Words(l.Take(), {0x80000001u});
         }},
        {"RecordTexelSize 1280 x 720", 2,
         [](PPCContext& c) {
             c.f1 = 1280.0;
             c.f2 = 720.0;
         },
         &__imp__sub_82133DD8,
         [](HostList& l, const GuestImage& i) {
             // Both title words are read from the image instead of being assumed to be 1 and 0, so
             // the expectation follows whichever constant set the test runs with.
             const float one = FloatAt(i, rec::kOne);
             const uint32_t zero = i.Read<uint32_t>(rec::kZero);
             l.Words(l.Take(), {7, 1, 0x01010000u | (32u << 8) | 1});
             l.Words(l.Take(), {Bits(one / 1280.0f), Bits(one / 720.0f), zero, zero});
         }},
        {"RecordTexelSize 1 x 1", 2,
         [](PPCContext& c) {
             c.f1 = 1.0;
             c.f2 = 1.0;
         },
         &__imp__sub_82133DD8,
         [](HostList& l, const GuestImage& i) {
             // Dividing by 1 gives back the numerator, so the title's own word is expected bit for
             // bit. The literal 0x01012001 in the command is the packing of register 32 and count
             // 1 spelled out.
             const uint32_t zero = i.Read<uint32_t>(rec::kZero);
             l.Words(l.Take(), {7, 1, 0x01012001u});
             l.Words(l.Take(), {i.Read<uint32_t>(rec::kOne), i.Read<uint32_t>(rec::kOne), zero, zero});
         }},
    };
}

// Returns an empty string when the ranges agree, which is why callers compare with "". Addresses
// are 32-bit sums, so a range that runs past 2^32 continues at guest address 0.
std::string FirstDifference(const GuestImage& got, const GuestImage& want, uint32_t from, uint32_t bytes) {
    for (uint32_t offset = 0; offset < bytes; offset += 4)
        if (const uint32_t a = from + offset; got.Read<uint32_t>(a) != want.Read<uint32_t>(a))
            return fmt::format("{:#010x}: {:#010x}, want {:#010x}", a, got.Read<uint32_t>(a), want.Read<uint32_t>(a));
    return {};
}

// A world with the helpers' effect and constant data written and a chunk
// open on its list.
struct HelperWorld {
    // With `top_slots`, the list writes its current buffer's last
    // `top_slots` slots, the buffer ending at 2^32.
    explicit HelperWorld(ConstantSet constants, uint32_t top_slots = 0) : world(constants) {
        // The list is moved first so that the chunk is opened on the list in its final place.
        if (top_slots != 0) MoveListToTop(top_slots);
        world.OpenChunkHere();
        const GuestImage& image = world.image();
        // Four different words, 0xD47A0000, 0xD47A1111, 0xD47A2222 and 0xD47A3333, so that a
        // swapped or repeated word shows in the data slot.
        for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(kData + 4 * k, 0xD47A0000u + 0x1111u * k);
        // With these values a resolve with an area must record 16, 24, 16 + 640 = 656 and 24 + 360
        // = 384.
        image.Write<uint32_t>(kEffect + fx::kWidth, 640);
        image.Write<uint32_t>(kEffect + fx::kHeight, 360);
        image.Write<uint32_t>(kEffect + fx::kX, 16);
        image.Write<uint32_t>(kEffect + fx::kY, 24);
    }
    // Sets up two buffers of 64 slots that together end at 2^32 and makes the second one current.
    // With 16-byte slots the storage starts at 0xFFFFF800 and the current buffer at 0xFFFFFC00.
    void MoveListToTop(uint32_t slots) {
        constexpr uint32_t kCapacity = 64;
        const GuestImage& image = world.image();
        test_support::WriteCommandList(image, world.list(),
                                       {.storage = 0u - 2 * kCapacity * cl::kSlotSize, .capacity = kCapacity,
                                        .buffer_index = 1});
        // The comparison must follow the list to its new buffer; the default range would look at
        // storage the list no longer writes. The loop below then lays the pattern there, since
        // untouched words are recognised by it.
        compare_from = 0u - kCapacity * cl::kSlotSize;
        compare_bytes = kCapacity * cl::kSlotSize;
        for (uint32_t a = 0; a < compare_bytes; a += 4)
            image.Write<uint32_t>(compare_from + a, test_support::camera::ListWordPattern(compare_from + a));
        // Moves the start of writing to the buffer's last slots: for 7 slots it becomes
        // 0xFFFFFF90, and the seventh slot ends exactly at 2^32.
        image.Write<uint32_t>(world.list() + cl::kWriteBase, 0u - slots * cl::kSlotSize);
    }

    uint32_t Used() const { return world.image().Read<uint32_t>(world.list() + cl::kUsed); }

    // Runs `function` from `start` with room for `room` slots; checks the
    // list's buffer against what `host` writes on a copy of the image, the
    // used count and the zero page; the context the function left.
    PPCContext RunWithRoom(const char* name, uint32_t room, PPCFunc* function, const PPCContext& start,
                           const std::function<void(HostList&, const GuestImage&)>& host) {
        // A request must leave the used count below the capacity.
        world.SetUsed(world.image().Read<uint32_t>(world.list() + cl::kCapacity) - room - 1);
        // Read after the count has been set, as the baseline for the check below. With capacity 64
        // and room 40 it is 23: 40 more slots give 63, which is still below 64, and 41 would be
        // refused.
        const uint32_t used = Used();
        // Cloned before the guest code runs, so both sides start from the same pattern and inputs,
        // and a word that neither writes compares equal.
        GuestImage want = world.image().Clone();
        HostList list(want, world.SlotAt(0), room);
        host(list, want);
        const PPCContext end = world.Run(function, start);
        EXPECT_EQ(FirstDifference(world.image(), want, compare_from, compare_bytes), "")
            << name << " with room " << room;
        EXPECT_EQ(Used(), used + list.taken()) << name << " with room " << room;
        EXPECT_TRUE(world.ZeroPageUntouched(world.image())) << name << " with room " << room;
        // The guest stack pointer has to come back as it went in, on refused paths as well.
        EXPECT_EQ(static_cast<uint32_t>(end.r1), static_cast<uint32_t>(start.r1)) << name;
        return end;
    }
    PPCContext RunWithRoom(const Helper& helper, uint32_t room) {
        // The context is built first and the helper's own arguments are laid over it, since
        // Context takes just the effect and the list here.
        PPCContext start = world.Context(kEffect, world.list());
        helper.args(start);
        return RunWithRoom(helper.name, room, helper.function, start, helper.host);
    }

    RecordingWorld world;
    // The default range covers the patterned slots of the ordinary recording storage;
    // MoveListToTop replaces both values.
    uint32_t compare_from = test_support::camera::kRecordingStorage;
    uint32_t compare_bytes = test_support::camera::kPatternedSlots * cl::kSlotSize;
};

class RecordingHelpers : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(RecordingHelpers, EachWritesItsSlotsAndAnswersTheLastWithRoom) {
    for (const Helper& helper : Helpers()) {
        // A new world for each helper, so that words and used counts from one run cannot hide a
        // mistake in the next.
        HelperWorld w(GetParam());
        const PPCContext end = w.RunWithRoom(helper, 200);
        EXPECT_EQ(static_cast<uint32_t>(end.r3), w.world.SlotAt(helper.slots - 1)) << helper.name;
    }
}

// Room for k slots, k from 0 to one short: the first k slots written and
// none of the refused ones; the answer is 0, the last request's.
TEST_P(RecordingHelpers, ShortOfRoomWritesTheSlotsThatFitAndNoRefusedOne) {
    for (const Helper& helper : Helpers()) {
        for (uint32_t room = 0; room < helper.slots; ++room) {
            HelperWorld w(GetParam());
            const PPCContext end = w.RunWithRoom(helper, room);
            EXPECT_EQ(static_cast<uint32_t>(end.r3), 0u) << helper.name << " with room " << room;
        }
    }
}

// The resolve: {25, 1, 0}, then the 80-byte block in five slots at once.
struct ResolveCase {
    uint32_t flags;
    // Signed here, but recorded twice as an unsigned word: its low six bits at the top of the
    // block's second word, and whole at block + 60.
    int32_t exponent;
    bool area;
};

void HostResolve(HostList& list, const GuestImage& image, const ResolveCase& c) {
    list.Words(list.Take(), {25, 1, 0});
    // The block is one request, so it is all or nothing. With room for 1 to 5 slots the command
    // slot is written and the block is refused.
    const uint32_t block = list.Take(5);
    // This return is needed even though Words ignores slot 0: the later writes go to block + 8 and
    // beyond, which are not 0 and would land in guest page 0.
    if (block == 0) return;
    const uint32_t exponent = static_cast<uint32_t>(c.exponent);
    // The shift drops all but the exponent's low six bits: -3 is 0xFFFFFFFD and becomes
    // 0xF4000000, so flags 20 give 0xF4000014. The first word tells a block with an area (3) from
    // one without (2).
    list.Words(block, {c.area ? 3u : 2u, c.flags | (exponent << 26)});
    if (c.area) {
        const uint32_t x = image.Read<uint32_t>(kEffect + fx::kX), y = image.Read<uint32_t>(kEffect + fx::kY);
        list.Words(block + 8, {x, y, x + image.Read<uint32_t>(kEffect + fx::kWidth),
                               y + image.Read<uint32_t>(kEffect + fx::kHeight)});
    }
    // The bytes at +28 and +32 and from +68 to the end at +80 are never written, nor are +8 to +20
    // without an area. They must keep the pattern.
    list.Words(block + 24, {kTexture});
    list.Words(block + 36, {0, 0, 0x000000FFu, image.Read<uint32_t>(rec::kZero), 0, 0x18280186u, exponent,
                            0x1A220197u});
}

PPCContext ResolveStart(const RecordingWorld& world, const ResolveCase& c) {
    PPCContext ctx = world.Context(kEffect, world.list(), kTexture, c.flags, static_cast<uint32_t>(c.exponent));
    // Both values are nonzero as whole registers, so a test of the full word would take the area
    // in either case.
    ctx.r8 = c.area ? 0xFFFFFF01u : 0xFFFFFF00u;  // a bool: only the low byte counts
    return ctx;
}

// A list whose buffer ends at 2^32, each helper's slots its last ones:
// every word where the 32-bit addresses put it.
TEST_P(RecordingHelpers, EachWritesTheLastSlotsOfABufferEndingAtTheTop) {
    for (const Helper& helper : Helpers()) {
        HelperWorld w(GetParam(), helper.slots);
        // Room and position are set separately: the used count allows 40 slots while the write
        // position leaves exactly as many as the helper needs before 2^32.
        const PPCContext end = w.RunWithRoom(helper, 40);
        EXPECT_EQ(static_cast<uint32_t>(end.r3), 0u - cl::kSlotSize) << helper.name;
    }
    HelperWorld w(GetParam(), rec::kResolveSlots);
    const ResolveCase c{16, -3, true};
    const PPCContext end = w.RunWithRoom("resolve", 40, &__imp__sub_82133F58, ResolveStart(w.world, c),
                                         [&](HostList& l, const GuestImage& i) { HostResolve(l, i, c); });
    // The command slot lies at 0xFFFFFFA0, and the answer is the block after it at 0xFFFFFFB0, not
    // the address of the last slot.
    EXPECT_EQ(static_cast<uint32_t>(end.r3), 0u - 5 * cl::kSlotSize);
}

TEST_P(RecordingHelpers, ResolveWritesItsBlockForEachExponentFlagsAndArea) {
    for (int32_t exponent : {0, -3}) {
        for (uint32_t flags : {0u, 16u, 20u, 256u}) {
            for (bool area : {false, true}) {
                const ResolveCase c{flags, exponent, area};
                HelperWorld w(GetParam());
                const std::string name = fmt::format("resolve {} {} {}", flags, exponent, area);
                const PPCContext end = w.RunWithRoom(name.c_str(), 200, &__imp__sub_82133F58,
                                                     ResolveStart(w.world, c),
                                                     [&](HostList& l, const GuestImage& i) { HostResolve(l, i, c); });
                const uint32_t block = w.world.SlotAt(1);
                EXPECT_EQ(static_cast<uint32_t>(end.r3), block) << name;
                // A literal for one case, so that the exponent's place does not rest on the shift
                // in HostResolve alone.
                if (exponent == -3 && flags == 0) { EXPECT_EQ(w.world.image().Read<uint32_t>(block + 4), 0xF4000000u); }
            }
        }
    }
}

TEST_P(RecordingHelpers, ResolveShortOfRoomWritesNoRefusedSlot) {
    const ResolveCase c{20, -3, true};
    for (uint32_t room = 0; room < rec::kResolveSlots; ++room) {
        HelperWorld w(GetParam());
        const PPCContext end =
            w.RunWithRoom("resolve", room, &__imp__sub_82133F58, ResolveStart(w.world, c),
                          [&](HostList& l, const GuestImage& i) { HostResolve(l, i, c); });
        EXPECT_EQ(static_cast<uint32_t>(end.r3), 0u) << "room " << room;
    }
}

// AddQuad: three vertices at +8056 of bank +8060, from the title's steps.
struct QuadCase {
    const char* name;
    // `used` is the vertex count stored in the effect before the call, and `bank` selects one of
    // two runs of 100 vertices.
    uint32_t used, bank;
    uint32_t x, y, width, height;
    bool origin;
    // Passed as a double in f1 and stored as a single, so a value such as 0.1 also checks the
    // rounding.
    double value;
    uint32_t written_at;  // the vertex index the quad lands on
};

void HostQuad(const GuestImage& image, uint32_t effect, const QuadCase& c) {
    // Vertices are 40 bytes each and a bank holds 100, so bank 1 begins 4000 bytes after bank 0.
    const uint32_t first = effect + fx::kVertices + (c.bank * 100 + c.written_at) * fx::kVertexSize;
    // The count follows the place the quad landed, not the old count: a stored 98 puts the quad at
    // 97 and leaves 100.
    image.Write<uint32_t>(effect + fx::kVerticesUsed, c.written_at + 3);
    // The words convert as unsigned and round to single: 0xFFFFFFFF becomes 4294967296, not -1.
    const float x0 = c.origin ? static_cast<float>(c.x) : 0.0f, y0 = c.origin ? static_cast<float>(c.y) : 0.0f;
    // The sum is taken on the rounded singles. With x 0x80000000 and width 3, x1 equals x0,
    // because neighbouring singles at 2^31 are 256 apart.
    const float x1 = x0 + static_cast<float>(c.width), y1 = y0 + static_cast<float>(c.height);
    const uint32_t one = image.Read<uint32_t>(rec::kOne), zero = image.Read<uint32_t>(rec::kZero);
    const uint32_t value = Bits(static_cast<float>(c.value));
    // Three corners are enough to fix the rectangle: the origin, the one a width to the right and
    // the one a height down. The last two words of each run from the title's zero word to its one
    // word along those sides.
    const uint32_t corners[3][4] = {{Bits(x0), Bits(y0), zero, zero},
                                    {Bits(x1), Bits(y0), one, zero},
                                    {Bits(x0), Bits(y1), zero, one}};
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t words[10] = {corners[k][0], corners[k][1], one, one, value, value, value, one,
                                    corners[k][2], corners[k][3]};
        for (uint32_t j = 0; j < 10; ++j) image.Write<uint32_t>(first + 40 * k + 4 * j, words[j]);
    }
}

void PatternEffect(const GuestImage& image, uint32_t effect) {
    // The pattern depends on the offset and runs 16 bytes past the effect's base size, so a write
    // beyond its end also shows.
    for (uint32_t a = 0; a < fx::kBaseSize + 16; a += 4) image.Write<uint32_t>(effect + a, 0xE1000000u ^ (a * 0x9E37u));
}

// The quad for case `c` on an effect at `effect`: the effect's words
// against the host writer's, and the answer.
void CheckQuad(ConstantSet constants, uint32_t effect, const QuadCase& c) {
    RecordingWorld world(constants);
    const GuestImage& image = world.image();
    // The order matters: the pattern goes down first, the fields are set over it, and the copy is
    // taken last so that it holds the same inputs.
    PatternEffect(image, effect);
    image.Write<uint32_t>(effect + fx::kVerticesUsed, c.used);
    image.Write<uint32_t>(effect + fx::kBank, c.bank);
    image.Write<uint32_t>(effect + fx::kX, c.x);
    image.Write<uint32_t>(effect + fx::kY, c.y);
    GuestImage want = image.Clone();
    HostQuad(want, effect, c);
    // The fourth argument has no part in HostQuad's result, so a helper that used it would differ.
    // The flag's word is nonzero in both cases and its low byte alone carries the choice.
    PPCContext start = world.Context(effect, c.width, c.height, 0x5EED5EEDu, c.origin ? 0x101u : 0x100u);
    start.f1 = c.value;
    const PPCContext end = world.Run(&__imp__sub_82133E30, start);
    EXPECT_EQ(FirstDifference(image, want, effect, fx::kBaseSize + 16), "") << c.name;
    EXPECT_EQ(static_cast<uint32_t>(end.r3),
              static_cast<uint32_t>(effect + fx::kVertices + (c.bank * 100 + c.written_at) * fx::kVertexSize))
        << c.name;
}

// The last index that fits is 97, since 97 + 3 = 100. In the last case the count plus 3 wraps to 0
// in 32 bits, and the quad must still land on 97.
constexpr QuadCase kQuadCases[] = {
    {"no origin: (0, 0) whatever x and y", 0, 0, 16, 24, 1280, 720, false, 0.75, 0},
    {"origin at x and y", 0, 0, 16, 24, 640, 360, true, 0.5, 0},
    {"origin words 0x80000000 and 0xFFFFFFFF, unsigned", 0, 0, 0x80000000u, 0xFFFFFFFFu, 3, 0x80000001u, true,
     0.1, 0},
    {"width and height as unsigned words", 6, 1, 7, 9, 0xFFFFFFFFu, 0x80000000u, false, -2.0, 6},
    {"second bank, last quad that fits", 97, 1, 1, 2, 3, 4, true, 1.0, 97},
    // The bank's end: a quad past it lands on the bank's last three vertices.
    {"one vertex past the bank", 98, 0, 1, 2, 3, 4, true, 1.0, 97},
    {"far past the bank", 0xFFFFFFFDu, 1, 1, 2, 3, 4, false, 1.0, 97},
};

TEST_P(RecordingHelpers, AddQuadWritesThreeVerticesOfItsBank) {
    for (const QuadCase& c : kQuadCases) CheckQuad(GetParam(), kEffect, c);
}

TEST_P(RecordingHelpers, AddQuadNearTheTopOfTheWindowWrapsLikeTheGuest) {
    // The store runs past 2^32: bank 1's vertex 96 starts 40 bytes below it
    // and the effect's +8056 lies in guest page 0.
    constexpr uint32_t kHigh = 0xFFFFE100u;
    // Pins the layout the case depends on: vertex 196 overall starts 40 bytes below 2^32, so the
    // quad's first vertex ends at the top and the other two lie at guest 0x00 to 0x4F. The count
    // and bank fall at 0x78 and 0x7C.
    static_assert(kHigh + fx::kVertices + 196 * fx::kVertexSize == 0xFFFFFFD8u);
    CheckQuad(GetParam(), kHigh, {"across 2^32", 96, 1, 5, 6, 7, 8, true, 0.25, 96});
}

TEST_P(RecordingHelpers, SecondQuadOfAFrameStartsAtVertexThree) {
    RecordingWorld world(GetParam());
    PatternEffect(world.image(), kEffect);
    world.image().Write<uint32_t>(kEffect + fx::kVerticesUsed, 0);
    world.image().Write<uint32_t>(kEffect + fx::kBank, 0);
    // The same context serves both calls; the count kept in the guest's effect is what moves the
    // second quad on by three vertices, or 120 bytes.
    const PPCContext start = world.Context(kEffect, 64, 32, 0, 0);
    const uint32_t first = static_cast<uint32_t>(world.Run(&__imp__sub_82133E30, start).r3);
    const uint32_t second = static_cast<uint32_t>(world.Run(&__imp__sub_82133E30, start).r3);
    EXPECT_EQ(first, kEffect + fx::kVertices);
    EXPECT_EQ(second, kEffect + fx::kVertices + 3 * fx::kVertexSize);
    EXPECT_EQ(world.image().Read<uint32_t>(kEffect + fx::kVerticesUsed), 6u);
}

// Expected values come from the title words in each image, so the same tests hold for both sets,
// and a helper that used a built-in 1 or 0 instead could differ under one of them.
INSTANTIATE_TEST_SUITE_P(BothConstantSets, RecordingHelpers,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace
