/*
 * Lays out a small race in a guest image, runs the two marker index functions on it, and works out
 * the same answers on the host to compare with. The constructor plants the base pointers, the
 * Write methods fill in the records behind them, and Run enters a function and checks the
 * registers it must keep. The host model finds everything by following the pointers in the image,
 * so it also sees bases that a test has moved through the Layout.
 */
#include "marker_world.h"

#include <gtest/gtest.h>

#include "records/scenery_markers.h"
#include "support/marker_kinds_second.h"

extern "C" void __real_sub_82105620(PPCContext& __restrict ctx, uint8_t* base);  // SaveData::Of
extern "C" void __real_sub_82116DA8(PPCContext& __restrict ctx, uint8_t* base);  // ItemRecords::Item
extern "C" void __real_sub_825A7410(PPCContext& __restrict ctx, uint8_t* base);  // memcpy
extern "C" void __real_sub_820F2CA8(PPCContext& __restrict ctx, uint8_t* base);  // SceneryMarker::ChainIndex
extern "C" void sub_820F2CA8(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void sub_820F2D28(PPCContext& __restrict ctx, uint8_t* base);

namespace test_support::marker_world {

namespace sm = ::scenery_markers;

namespace {

constexpr uint32_t kSaveSlots = 0x826C5B58u;
constexpr uint32_t kTablesWord = 0x826C5CA0u;

}  // namespace

MarkerWorld::MarkerWorld(const Layout& layout) : layout_(layout) {
    image.Write<uint32_t>(sm::race::kDataWord, layout_.race_data);
    image.Write<uint32_t>(kSaveSlots, layout_.save);
    image.Write<uint32_t>(kTablesWord, layout_.tables);
    image.Write<uint32_t>(layout_.tables + 16, layout_.items);
    // The count word holds 400, the same bound that the host model's Valid applies to a profile
    // index.
    image.Write<uint32_t>(layout_.tables + 8, static_cast<uint32_t>(host::kProfiles));
    image.Write<uint32_t>(sm::route::kRouteWord, layout_.route);
    image.Write<uint32_t>(layout_.route + sm::route::kSegments, layout_.segment_table);
    // The callees the index makes, recorded and run for real.
    fakes.BindBody(sm::fn::kSaveDataOf, [](PPCContext& ctx, uint8_t* base) { __real_sub_82105620(ctx, base); });
    fakes.BindBody(sm::fn::kRecordsItem, [](PPCContext& ctx, uint8_t* base) { __real_sub_82116DA8(ctx, base); });
    fakes.BindBody(sm::fn::kMemcpy, [](PPCContext& ctx, uint8_t* base) { __real_sub_825A7410(ctx, base); });
    fakes.BindBody(sm::fn::kChainIndex, [](PPCContext& ctx, uint8_t* base) { __real_sub_820F2CA8(ctx, base); });
}

// A profile lives in two places: type and dependency in the tables' record, counters in the save
// record. The unsigned product wraps, so a negative v lands below the array instead of being
// refused.
void MarkerWorld::WriteProfile(int32_t v, const Profile& profile) const {
    const uint32_t record = ProfileRecord(v);
    image.Write<uint16_t>(record + sm::profile::kType, profile.type);
    image.Write<uint16_t>(record + sm::profile::kDependsOn, static_cast<uint16_t>(profile.depends_on));
    const uint32_t counters = layout_.save + sm::counters::kRecords + sm::counters::kSize * static_cast<uint32_t>(v);
    image.Write<uint16_t>(counters + sm::counters::kFirst, profile.counters.first);
    image.Write<uint16_t>(counters + sm::counters::kSecond, profile.counters.second);
    image.Write<uint16_t>(counters + sm::counters::kThird, profile.counters.third);
}

void MarkerWorld::WriteCarProfile(uint32_t i, int32_t profile) const {
    image.Write<uint32_t>(layout_.race_data + sm::race::kCarEntries + sm::race::kCarEntrySize * i + sm::race::kProfile,
                          static_cast<uint32_t>(profile));
}

// A placed address of 0 means not placed: with {0, X}, segment 0 stays at 0x44010000 in the
// default layout and segment 1 goes to X.
uint32_t MarkerWorld::SegmentAddress(uint32_t s) const {
    if (s < placed_.size() && placed_[s] != 0) return placed_[s];
    return layout_.segments + 0x1000u * s;
}

void MarkerWorld::WriteRoute(const std::vector<Segment>& segments, std::vector<uint32_t> at) {
    // Must come before the loop, since SegmentAddress reads it. A call without addresses also
    // drops the placements of the call before.
    placed_ = std::move(at);
    WriteSegmentCount(static_cast<int32_t>(segments.size()));
    for (uint32_t s = 0; s < segments.size(); ++s) {
        const uint32_t record = SegmentAddress(s);
        image.Write<uint32_t>(layout_.segment_table + 4 * s, record);
        image.Write<uint16_t>(record + sm::route::kPointCount, static_cast<uint16_t>(segments[s].points));
        image.Write<uint8_t>(record + sm::route::kKind, segments[s].kind);
    }
}

// Changes the count word alone, so a test can shorten the route while the segment table and its
// records stay in place.
void MarkerWorld::WriteSegmentCount(int32_t count) const {
    image.Write<uint32_t>(layout_.route + sm::route::kSegmentCount, static_cast<uint32_t>(count));
}

// Returns the address so that the call can be passed straight to RacerIndex. A segment or point of
// -1 is stored as 0xFFFF.
uint32_t MarkerWorld::WriteRacerAt(uint32_t address, const Racer& racer) const {
    image.Write<uint32_t>(address + sm::entry::kFlags, racer.flags);
    image.Write<uint16_t>(address + sm::entry::kSegment, static_cast<uint16_t>(racer.segment));
    image.Write<uint16_t>(address + sm::entry::kPoint, static_cast<uint16_t>(racer.point));
    image.Write<uint32_t>(address + sm::entry::kCarEntry, racer.car_entry);
    return address;
}

PPCContext MarkerWorld::Run(uint32_t address, uint64_t r3, uint64_t r4) {
    PPCContext ctx = MakeContext();
    // Garbage in the upper halves: the functions take 32-bit words.
    ctx.r3 = r3 | 0xA5A5A5A500000000ull;
    ctx.r4 = r4;
    ctx.lr = kTestReturn;
    // Registers r14 to r31 belong to the caller. A different value in each one exposes a swapped
    // register as well as one not restored.
    for (unsigned n = 14; n < 32; ++n) ctx.gpr(n) = 0x1111111100000000ull + n;
    PPCContext before = ctx;
    if (address == sm::fn::kRacerIndex)
        sub_820F2D28(ctx, image.base());
    else
        sub_820F2CA8(ctx, image.base());
    EXPECT_EQ(ctx.r1, before.r1);
    EXPECT_EQ(static_cast<uint32_t>(ctx.lr), kTestReturn);
    for (unsigned n = 14; n < 32; ++n) EXPECT_EQ(ctx.gpr(n), before.gpr(n)) << "r" << n;
    // The back chain of the function's frame.
    const uint32_t frame = address == sm::fn::kRacerIndex ? sm::frames::kRacerIndex : sm::frames::kChainIndex;
    // The word stays readable after the return because popping the frame only moves r1. It also
    // pins the size of the frame.
    EXPECT_EQ(image.Read<uint32_t>(static_cast<uint32_t>(before.r1) - frame), static_cast<uint32_t>(before.r1));
    return ctx;
}

int32_t MarkerWorld::RacerIndex(uint32_t entry, int32_t k) {
    const PPCContext ctx = Run(sm::fn::kRacerIndex, entry, static_cast<uint64_t>(static_cast<int64_t>(k)));
    // The index is a word sign-extended into r3, as li and mr leave it.
    EXPECT_EQ(ctx.r3, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(ctx.r3))));
    return static_cast<int32_t>(ctx.r3);
}

int32_t MarkerWorld::ChainIndex(uint32_t record) {
    return static_cast<int32_t>(Run(sm::fn::kChainIndex, record, 0).r3);
}

// ---------------------------------------------------------------------------
namespace host {
namespace {

uint32_t Word(const GuestImage& g, uint32_t at) { return g.Read<uint32_t>(at); }

uint32_t Save(const GuestImage& g) { return Word(g, kSaveSlots); }
uint32_t Item(const GuestImage& g, int32_t v) {
    return Word(g, Word(g, kTablesWord) + 16) + 3008u * static_cast<uint32_t>(v);
}
// The fields at 0, 2 and 4 are the first, second and third counters.
uint16_t Counter(const GuestImage& g, int32_t v, uint32_t field) {
    return g.Read<uint16_t>(Save(g) + 104952u + 12u * static_cast<uint32_t>(v) + field);
}
// A profile index outside the tables names none.
int32_t Valid(int32_t v) { return v >= 0 && v < kProfiles ? v : -1; }

// Gives 3 at the first dependency whose second counter is 0, whatever that profile's type, and -1
// when the chain ends first. The starting record's own counter is not looked at. Steps 0 to 63
// read one dependency each, so a 65th is never read and a loop ends with -1.
int32_t Chain(const GuestImage& g, uint32_t record, int steps) {
    const int32_t d = Valid(static_cast<int16_t>(g.Read<uint16_t>(record + 92)));
    if (d == -1 || steps == kMostChainSteps) return -1;
    if (Counter(g, d, 2) == 0) return 3;
    return Chain(g, Item(g, d), steps + 1);
}

}  // namespace

// The table is indexed by reference kind first: row 5 accepts kinds 1, 4 and 5 but not 2. Outside
// it only equal kinds match, so a k of -1 matches no kind byte.
bool KindGoesWith(int32_t k, int32_t u) {
    namespace second = ::test_support::marker_kinds_second;
    if (k >= 0 && k < second::kKinds && u >= 0 && u < second::kKinds) return second::kAccepts[k][u] != 0;
    return k == u;
}

int32_t ChainIndex(const GuestImage& image, uint32_t record) { return Chain(image, record, 0); }

// Picks a candidate index from the flag, profile and counters, then lets the route position and
// the segment's kind turn it into -1.
int32_t RacerIndex(const GuestImage& g, uint32_t entry, int32_t k) {
    int32_t r = -1;
    if ((Word(g, entry) & 0x10) != 0) {
        r = 1;
    } else {
        const uint32_t car = Word(g, entry + 24);
        // For car 1 the profile word is at 48 + 3936 + 3912 = 7896 bytes into the race data. An
        // index such as -2 or 400 becomes -1 here and is treated as no profile.
        const int32_t v = Valid(static_cast<int32_t>(Word(g, Word(g, 0x826C5B2Cu) + 48 + 3936u * car + 3912)));
        if (v == -1) {
            r = 1;
        } else {
            if (Counter(g, v, 2) != 0) {
                r = 4;
                const uint32_t record = Item(g, v);
                if (g.Read<uint16_t>(record + 88) == 3) {
                    const int32_t c = ChainIndex(g, record);
                    // The walk gives only 3 or -1, so it can lower the 4 to 3 or leave it.
                    if (c != -1) r = c;
                }
            } else {
                r = 3;
            }
            // The sum is cut to 16 bits and read as signed: 0x7FFF + 1 becomes -32768 and 0xFFFF +
            // 1 becomes 0, and both give 2. This test comes last, so it overrides a 3 or 4 chosen
            // above.
            const auto sum =
                static_cast<int16_t>(static_cast<uint16_t>(Counter(g, v, 0) + Counter(g, v, 2) + Counter(g, v, 4)));
            if (sum <= 0) r = 2;
        }
    }
    const int16_t segment = static_cast<int16_t>(g.Read<uint16_t>(entry + 8));
    const int16_t point = static_cast<int16_t>(g.Read<uint16_t>(entry + 10));
    if (segment < 0 || point < 0) return -1;
    const uint32_t route = Word(g, 0x826C5B10u);
    // Has to pass before the segment table is read, or the index could reach past its entries.
    if (segment >= static_cast<int32_t>(Word(g, route))) return -1;
    const uint32_t record = Word(g, Word(g, route + 12) + 4u * static_cast<uint32_t>(segment));
    if (point >= static_cast<int16_t>(g.Read<uint16_t>(record))) return -1;
    // Index 1 skips the kind test but not the position tests above, so even a flagged racer off
    // the route gets -1.
    if (r == 1) return 1;
    return KindGoesWith(k, g.Read<uint8_t>(record + 3)) ? r : -1;
}

}  // namespace host

}  // namespace test_support::marker_world
