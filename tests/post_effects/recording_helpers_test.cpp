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
#include "support/title_constants.h"

namespace {

using test_support::physics::ConstantSet;
using test_support::GuestImage;
using test_support::camera::RecordingWorld;

namespace fx = post_effects::effect;
namespace rec = post_effects::recording;
namespace cl = command_list;

constexpr uint32_t kEffect = 0x45400000u;
constexpr uint32_t kData = 0x45404000u;
constexpr uint32_t kSurface = 0x4A10C000u;
constexpr uint32_t kDepth = 0x4A20D000u;
constexpr uint32_t kTexture = 0x4A30E000u;

// The host side of a list: slots handed out one after another while room
// lasts, as the list's requests answer them.
class HostList {
public:
    HostList(const GuestImage& image, uint32_t first, uint32_t room) : image_(image), next_(first), room_(room) {}
    uint32_t Take(uint32_t slots = 1) {
        if (slots > room_) {
            room_ = 0;  // a refused request leaves nothing for the next ones here
            return 0;
        }
        room_ -= slots;
        taken_ += slots;
        const uint32_t at = next_;
        next_ += 16 * slots;
        return at;
    }
    void Words(uint32_t slot, std::initializer_list<uint32_t> words) const {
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

void HostStates(HostList& list, const rec::StatePair (&table)[8]) {
    list.Words(list.Take(), {1, 8, 0});
    for (const rec::StatePair& p : table) list.Words(list.Take(), {p.setter, p.value});
    list.Words(list.Take(), {3, 1, 0});
    list.Words(list.Take(), {0, 0x00010001u});
}

void HostBegin(HostList& list) {
    list.Words(list.Take(), {34, 1, 0});
    list.Take();
    list.Words(list.Take(), {2, 10, 0});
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

void HostTargets(HostList& list, uint32_t surface, uint32_t depth) {
    list.Words(list.Take(), {23, 4, 0});
    for (uint32_t t = 0; t < 4; ++t) list.Words(list.Take(), {t, surface});
    list.Words(list.Take(), {24, 1, 0});
    list.Words(list.Take(), {depth});
}

void HostConstants(HostList& list, const GuestImage& image, uint32_t data, uint32_t first, uint32_t count) {
    list.Words(list.Take(), {7, count, 0x01010000u | (first << 8) | count});
    list.Words(list.Take(), {image.Read<uint32_t>(data), image.Read<uint32_t>(data + 4),
                             image.Read<uint32_t>(data + 8), image.Read<uint32_t>(data + 12)});
}

struct Helper {
    const char* name;
    uint32_t slots;
    std::function<void(PPCContext&)> args;          // r3.. / f1.. past the effect and list
    PPCFunc* function;
    std::function<void(HostList&, const GuestImage&)> host;
};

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
             const uint32_t zero = i.Read<uint32_t>(rec::kZero);
             l.Words(l.Take(), {7, 1, 0x01012001u});
             l.Words(l.Take(), {i.Read<uint32_t>(rec::kOne), i.Read<uint32_t>(rec::kOne), zero, zero});
         }},
    };
}

std::string FirstDifference(const GuestImage& got, const GuestImage& want, uint32_t from, uint32_t bytes) {
    for (uint32_t a = from; a < from + bytes; a += 4)
        if (got.Read<uint32_t>(a) != want.Read<uint32_t>(a))
            return fmt::format("{:#010x}: {:#010x}, want {:#010x}", a, got.Read<uint32_t>(a), want.Read<uint32_t>(a));
    return {};
}

// A world with the helpers' effect and constant data written and a chunk
// open on its list.
struct HelperWorld {
    explicit HelperWorld(ConstantSet constants) : world(constants) {
        world.OpenChunkHere();
        const GuestImage& image = world.image();
        for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(kData + 4 * k, 0xD47A0000u + 0x1111u * k);
        image.Write<uint32_t>(kEffect + fx::kWidth, 640);
        image.Write<uint32_t>(kEffect + fx::kHeight, 360);
        image.Write<uint32_t>(kEffect + fx::kX, 16);
        image.Write<uint32_t>(kEffect + fx::kY, 24);
    }
    uint32_t Used() const { return world.image().Read<uint32_t>(world.list() + cl::kUsed); }

    // Runs `function` from `start` with room for `room` slots; checks the
    // list's buffer against what `host` writes on a copy of the image, the
    // used count and the zero page; the context the function left.
    PPCContext RunWithRoom(const char* name, uint32_t room, PPCFunc* function, const PPCContext& start,
                           const std::function<void(HostList&, const GuestImage&)>& host) {
        world.SetFreeSlots(room + 1);  // a request must leave the used count below the capacity
        const uint32_t used = Used();
        GuestImage want = world.image().Clone();
        HostList list(want, world.SlotAt(0), room);
        host(list, want);
        const PPCContext end = world.Run(function, start);
        const uint32_t storage = test_support::camera::kRecordingStorage;
        EXPECT_EQ(FirstDifference(world.image(), want, storage, test_support::camera::kPatternedSlots * 16), "")
            << name << " with room " << room;
        EXPECT_EQ(Used(), used + list.taken()) << name << " with room " << room;
        EXPECT_TRUE(world.ZeroPageUntouched(world.image())) << name << " with room " << room;
        EXPECT_EQ(static_cast<uint32_t>(end.r1), static_cast<uint32_t>(start.r1)) << name;
        return end;
    }
    PPCContext RunWithRoom(const Helper& helper, uint32_t room) {
        PPCContext start = world.Context(kEffect, world.list());
        helper.args(start);
        return RunWithRoom(helper.name, room, helper.function, start, helper.host);
    }

    RecordingWorld world;
};

class RecordingHelpers : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(RecordingHelpers, EachWritesItsSlotsAndAnswersTheLastWithRoom) {
    for (const Helper& helper : Helpers()) {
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
    int32_t exponent;
    bool area;
};

void HostResolve(HostList& list, const GuestImage& image, const ResolveCase& c) {
    list.Words(list.Take(), {25, 1, 0});
    const uint32_t block = list.Take(5);
    if (block == 0) return;
    const uint32_t exponent = static_cast<uint32_t>(c.exponent);
    list.Words(block, {c.area ? 3u : 2u, c.flags | (exponent << 26)});
    if (c.area) {
        const uint32_t x = image.Read<uint32_t>(kEffect + fx::kX), y = image.Read<uint32_t>(kEffect + fx::kY);
        list.Words(block + 8, {x, y, x + image.Read<uint32_t>(kEffect + fx::kWidth),
                               y + image.Read<uint32_t>(kEffect + fx::kHeight)});
    }
    list.Words(block + 24, {kTexture});
    list.Words(block + 36, {0, 0, 0x000000FFu, image.Read<uint32_t>(rec::kZero), 0, 0x18280186u, exponent,
                            0x1A220197u});
}

PPCContext ResolveStart(const RecordingWorld& world, const ResolveCase& c) {
    PPCContext ctx = world.Context(kEffect, world.list(), kTexture, c.flags, static_cast<uint32_t>(c.exponent));
    ctx.r8 = c.area ? 0xFFFFFF01u : 0xFFFFFF00u;  // a bool: only the low byte counts
    return ctx;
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
                if (exponent == -3 && flags == 0) EXPECT_EQ(w.world.image().Read<uint32_t>(block + 4), 0xF4000000u);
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

INSTANTIATE_TEST_SUITE_P(BothConstantSets, RecordingHelpers,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace
