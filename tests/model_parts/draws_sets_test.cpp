// The set draws against call scripts written from their description: every
// routine over all 32 combinations of the option bits and the selectors 0, 1
// and -1, the mode-0 slot-6/7 routines doing nothing while part 0 is unbound,
// option bits and values re-read between calls, the part indexes from the
// parameter record at the edges of their sets and beyond, an absent camera
// pass, and a set with its draw block at the top of the guest window.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/call_script.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::CallLog;
using test_support::ExpectedCall;
using test_support::FakeCallees;
using test_support::GuestImage;

constexpr uint32_t kPartDraw = 0x820D06F0u;
constexpr uint32_t kValueCall = 0x820D1B38u;
constexpr uint32_t kPart = 240;

// A routine's steps, in the order they are made:
//   Dn     draw part n
//   On:m   option bit n set: draw part m
//   Sa/b   draw part a when the selector is 0, else part b
//   Vl:m   value Ll (1, 2, 3) on part m
//   In:m+w when option bit n (0: always) draw part m + the parameter word w
//          (+12 or +28) of the record the set's parameter word points to
// A leading "G" makes the whole routine depend on part 0 being bound; "M"
// draws with the set's matrix at +6016.
struct Row {
    const char* name;
    PPCFunc* function;
    uint32_t address;
    uint32_t end;          // the next function's address
    const char* script;
    uint32_t set_parts;
    uint32_t params_word;  // the set word of the parameter record's address (0: none)
};

const Row kRows[] = {
    {"DrawSlot0Set", &sub_820DE1C8, 0x820DE1C8u, 0x820DE2C8u, "D0 S1/2 O1:3 O2:4 O4:5 V3:6 D6", 11, 0},
    {"DrawSlot2Set", &sub_820DE3C0, 0x820DE3C0u, 0x820DE498u, "D0 O1:1 O16:2 O2:3 O4:4", 7, 0},
    {"DrawSlot67PartsA", &sub_820DE760, 0x820DE760u, 0x820DE7E8u, "G M V1:2 V1:3 D2 D3", 25, 6084},
    {"DrawSlot67PartsB", &sub_820DE948, 0x820DE948u, 0x820DE9D0u, "G M V2:4 V2:5 D4 D5", 25, 6084},
    {"DrawSlot6Selected", &sub_820DE6E0, 0x820DE6E0u, 0x820DE760u, "G M D6 I2:7+28", 25, 6084},
    {"DrawSlot7Selected", &sub_820DE8C8, 0x820DE8C8u, 0x820DE948u, "G M D6 I4:7+28", 25, 6084},
    {"DrawRaceSlot6Selected", &sub_820DEA88, 0x820DEA88u, 0x820DEAF0u, "D11 I0:12+12", 23, 5520},
    {"DrawRaceSlot6Set", &sub_820DEAF0, 0x820DEAF0u, 0x820DEBF0u, "V2:0 V2:1 D0 D1 D2 I2:3+28 I4:7+28", 23, 5520},
    {"DrawSlot12PartsA", &sub_820DED88, 0x820DED88u, 0x820DEDD8u, "D5 D6", 7, 0},
    {"DrawSlot12PartsB", &sub_820DEDD8, 0x820DEDD8u, 0x820DEE88u, "D0 S1/2 O2:3 O4:4", 7, 0},
    {"DrawSlot13PartsA", &sub_820DEF38, 0x820DEF38u, 0x820DEFA8u, "O8:0 V1:3 D3", 5, 0},
    {"DrawSlot13PartsB", &sub_820DEFA8, 0x820DEFA8u, 0x820DF020u, "V2:2 D2 O8:1", 5, 0},
    {"DrawSlot14Set", &sub_820DF070, 0x820DF070u, 0x820DF0C0u, "D0 D1", 2, 0},
};

constexpr uint32_t kL[] = {628, 632, 636};
constexpr uint32_t kSetMatrix = 6016;

// The world: a set, its parameter record, a draw block and a camera pass.
struct Scene {
    uint32_t set = test_support::kScratch + 0x20000u;
    uint32_t params = test_support::kScratch + 0x10000u;
    uint32_t block = test_support::kScratch + 0x8000u;
    uint32_t pass = test_support::kScratch + 0x4000u;
};

struct Fixture {
    GuestImage image;
    FakeCallees fakes{image};
    CallLog log;
    Scene at;

    Fixture() {
        fakes.BindBody(kPartDraw, log.Recording(kPartDraw));
        fakes.BindBody(kValueCall, log.Recording(kValueCall));
    }
    static uint32_t Model(uint32_t part) { return 0x50000000u + 0x100u * part; }
    static uint32_t Node(uint32_t part) { return 40u + part; }
    // Binds parts [first, first + count) of the set.
    void BindParts(const Row& row, int32_t first, int32_t count) {
        for (int32_t p = first; p < first + count; ++p) {
            const uint32_t part = at.set + static_cast<uint32_t>(p) * kPart;
            image.Write<uint32_t>(part + 4, Model(static_cast<uint32_t>(p)));
            image.Write<uint32_t>(part + 228, Node(static_cast<uint32_t>(p)));
        }
        if (row.params_word != 0) image.Write<uint32_t>(at.set + row.params_word, at.params);
    }
    void Values(float l1, float l2, float l3) {
        image.Write<float>(at.block + kL[0], l1);
        image.Write<float>(at.block + kL[1], l2);
        image.Write<float>(at.block + kL[2], l3);
    }
    void Run(const Row& row, uint64_t flags, int32_t selector) {
        image.Write<uint64_t>(at.block, flags);
        log.Clear();
        test_support::race::Call(image, row.function,
                                 {at.set, at.block, at.pass, static_cast<uint64_t>(static_cast<int64_t>(selector))});
    }
};

uint64_t DoubleBits(float v) { return std::bit_cast<uint64_t>(static_cast<double>(v)); }

// The expected calls of a script for the flags, selector and parameter
// words given; every part lies inside the set here.
std::vector<ExpectedCall> Expected(const Row& row, const Scene& at, uint64_t flags, int32_t selector,
                                   const std::vector<float>& values, uint32_t word12, uint32_t word28) {
    std::vector<ExpectedCall> calls;
    std::istringstream in(row.script);
    std::string t;
    bool own = false;
    const auto draw = [&](uint32_t part, const std::string& step) {
        ExpectedCall c;
        c.step = step;
        c.callee = kPartDraw;
        c.R(3, at.set + part * kPart).R(4, at.pass + 144).R(5, own ? at.set + kSetMatrix : at.block + 16);
        c.R(6, 0).R(7, 0);
        calls.push_back(c);
    };
    while (in >> t) {
        if (t == "G") continue;
        if (t == "M") { own = true; continue; }
        const char op = t[0];
        if (op == 'D') draw(std::stoul(t.substr(1)), t);
        if (op == 'O') {
            const size_t colon = t.find(':');
            if (flags & std::stoul(t.substr(1, colon - 1))) draw(std::stoul(t.substr(colon + 1)), t);
        }
        if (op == 'S') {
            const size_t slash = t.find('/');
            draw(std::stoul(selector == 0 ? t.substr(1, slash - 1) : t.substr(slash + 1)), t);
        }
        if (op == 'V') {
            const size_t colon = t.find(':');
            const uint32_t l = std::stoul(t.substr(1, colon - 1));
            const uint32_t part = std::stoul(t.substr(colon + 1));
            ExpectedCall c;
            c.step = t;
            c.callee = kValueCall;
            c.R(3, Fixture::Model(part)).R(4, Fixture::Node(part)).F(1, DoubleBits(values[l - 1]));
            calls.push_back(c);
        }
        if (op == 'I') {
            const size_t colon = t.find(':'), plus = t.find('+');
            const uint64_t bit = std::stoul(t.substr(1, colon - 1));
            const uint32_t first = std::stoul(t.substr(colon + 1, plus - colon - 1));
            const uint32_t word = std::stoul(t.substr(plus + 1)) == 12 ? word12 : word28;
            if (bit == 0 || (flags & bit)) draw(first + word, t);
        }
    }
    return calls;
}

std::string Case(const Row& row, uint64_t flags, int32_t selector) {
    std::ostringstream s;
    s << row.name << " flags 0x" << std::hex << flags << std::dec << " selector " << selector;
    return s.str();
}

TEST(DrawsSets, EveryRowOverAllOptionsAndSelectors) {
    for (const Row& row : kRows) {
        Fixture f;
        f.BindParts(row, 0, static_cast<int32_t>(row.set_parts));
        f.Values(1.25f, -3.5f, 1e-3f);
        f.image.Write<uint32_t>(f.at.params + 12, 4);
        f.image.Write<uint32_t>(f.at.params + 28, 2);
        for (uint64_t bits = 0; bits < 32; ++bits) {
            for (const int32_t selector : {0, 1, -1}) {
                // The other bits of the flag word never take part.
                const uint64_t flags = bits | (selector < 0 ? 0xA5A5A5A5A5A5A5A0ull : 0);
                f.Run(row, flags, selector);
                EXPECT_EQ(test_support::FirstDifferingCall(f.log.Calls(),
                                                           Expected(row, f.at, flags, selector,
                                                                    {1.25f, -3.5f, 1e-3f}, 4, 2)),
                          "")
                    << Case(row, flags, selector);
                // One return address per call, inside the routine.
                std::vector<uint32_t> seen;
                for (const auto& c : f.log.Calls()) {
                    EXPECT_GT(c.lr, row.address) << Case(row, flags, selector);
                    EXPECT_LT(c.lr, row.end) << Case(row, flags, selector);
                    for (const uint32_t lr : seen) EXPECT_NE(lr, c.lr) << Case(row, flags, selector);
                    seen.push_back(c.lr);
                }
            }
        }
    }
}

TEST(DrawsSets, AllOptionsClearDrawTheFixedParts) {
    Fixture f;
    const Row& slot0 = kRows[0];
    const Row& slot2 = kRows[1];
    f.BindParts(slot0, 0, 11);
    f.Run(slot0, 0, 0x80000000);
    std::vector<uint32_t> parts;
    for (const auto& c : f.log.CallsTo(kPartDraw)) parts.push_back((c.r[0] - f.at.set) / kPart);
    EXPECT_EQ(parts, (std::vector<uint32_t>{0, 2, 6}));
    f.Run(slot2, 0, 0);
    ASSERT_EQ(f.log.Calls().size(), 1u);
    EXPECT_EQ(f.log.Calls()[0].r[0], f.at.set);
}

TEST(DrawsSets, SlotSixAndSevenRoutinesDoNothingWhilePartZeroIsUnbound) {
    for (const Row& row : kRows) {
        if (row.script[0] != 'G') continue;
        Fixture f;
        f.BindParts(row, 1, 24);  // all but part 0
        for (uint64_t bits = 0; bits < 32; ++bits) {
            f.Run(row, bits, 1);
            EXPECT_TRUE(f.log.Calls().empty()) << Case(row, bits, 1);
        }
    }
}

TEST(DrawsSets, OptionsAndValuesAreReadAgainBeforeEachUse) {
    // A draw that sets option 1 makes the slot-2 set's next test see it.
    {
        Fixture f;
        const Row& slot2 = kRows[1];
        f.BindParts(slot2, 0, 7);
        f.fakes.BindBody(kPartDraw, f.log.Recording(kPartDraw, [&f](PPCContext&, uint8_t*) {
            f.image.Write<uint64_t>(f.at.block, 1 | 16);
        }));
        f.Run(slot2, 0, 0);
        std::vector<uint32_t> parts;
        for (const auto& c : f.log.CallsTo(kPartDraw)) parts.push_back((c.r[0] - f.at.set) / kPart);
        EXPECT_EQ(parts, (std::vector<uint32_t>{0, 1, 2}));
    }
    // Each value call hands on the value as the draw block holds it then.
    for (const Row& row : kRows) {
        const std::string script = row.script;
        if (script.find('V') == std::string::npos) continue;
        Fixture f;
        f.BindParts(row, 0, static_cast<int32_t>(row.set_parts));
        f.Values(2.0f, 3.0f, 4.0f);
        float next = 100.0f;
        f.fakes.BindBody(kValueCall, f.log.Recording(kValueCall, [&f, &next](PPCContext&, uint8_t*) {
            for (const uint32_t l : kL) f.image.Write<float>(f.at.block + l, next);
            next += 1.0f;
        }));
        f.Run(row, 0, 0);
        const auto values = f.log.CallsTo(kValueCall);
        ASSERT_FALSE(values.empty()) << row.name;
        for (size_t n = 1; n < values.size(); ++n)
            EXPECT_EQ(values[n].f[0], DoubleBits(100.0f + static_cast<float>(n - 1))) << row.name << " call " << n;
    }
}

// The indexed draws: the parameter word at the first values outside the set
// on both sides and at the extremes draws nothing and touches no part
// outside the set; the last values inside are drawn.
struct IndexCase {
    const Row* row;
    uint64_t flags;
    uint32_t word;  // the parameter word's offset
    uint32_t first; // the first part the word indexes from
};

TEST(DrawsSets, PartIndexesOutsideTheirSetDrawNothing) {
    const IndexCase cases[] = {
        {&kRows[4], 2, 28, 7},   // slot 6, 7 + i of 25
        {&kRows[5], 4, 28, 7},   // slot 7, 7 + i of 25
        {&kRows[6], 0, 12, 12},  // race slot 6, 12 + k of 23
        {&kRows[7], 2, 28, 3},   // race slot 6, 3 + j of 23 (option 4 clear)
        {&kRows[7], 4, 28, 7},   // race slot 6, 7 + j of 23 (option 2 clear)
    };
    for (const IndexCase& c : cases) {
        const Row& row = *c.row;
        const int64_t parts = row.set_parts;
        const int64_t below = -int64_t{c.first} - 1, above = parts - c.first;
        const int64_t values[] = {below, below + 1, above - 1, above, 0x7FFFFFFF, -0x80000000ll};
        for (const int64_t v : values) {
            Fixture f;
            // Canary parts on both sides of the set, bound like real ones.
            f.BindParts(row, -40, static_cast<int32_t>(parts) + 80);
            f.image.Write<uint32_t>(f.at.params + c.word, static_cast<uint32_t>(v));
            f.Run(row, c.flags, 0);
            const int64_t part = c.first + v;
            const bool inside = part >= 0 && part < parts;
            bool drew_it = false;
            for (const auto& call : f.log.CallsTo(kPartDraw)) {
                const int64_t p = (int64_t{call.r[0]} - int64_t{f.at.set}) / kPart;
                EXPECT_TRUE(p >= 0 && p < parts) << row.name << " index " << v << " drew part " << p;
                drew_it = drew_it || p == part;
            }
            EXPECT_EQ(drew_it, inside) << row.name << " index " << v;
        }
    }
}

TEST(DrawsSets, AnAbsentCameraPassDrawsNothing) {
    for (const Row& row : kRows) {
        Fixture f;
        f.BindParts(row, 0, static_cast<int32_t>(row.set_parts));
        f.at.pass = 0;
        f.Run(row, 31, 0);
        EXPECT_TRUE(f.log.Calls().empty()) << row.name;
    }
}

TEST(DrawsSets, SetAndDrawBlockAtTheTopOfTheWindow) {
    // The slot-6 set and the draw block each end at 2^32.
    for (const Row* row : {&kRows[2], &kRows[4]}) {
        Fixture f;
        f.at.set = 0u - 6096u;
        f.at.block = 0u - 736u;
        f.at.params = test_support::kScratch + 0x10000u;
        f.BindParts(*row, 0, 25);
        f.Values(0.5f, 0.25f, 0.125f);
        f.image.Write<uint32_t>(f.at.params + 28, 17);  // part 24, the set's last
        f.Run(*row, 2, 0);
        EXPECT_EQ(test_support::FirstDifferingCall(
                      f.log.Calls(), Expected(*row, f.at, 2, 0, {0.5f, 0.25f, 0.125f}, 0, 17)),
                  "")
            << row->name;
    }
    {
        Fixture f;
        const Row& race = kRows[7];
        f.at.set = 0u - 5536u;  // the set word +5520 ends 12 bytes short of the top
        f.at.block = 0u - 736u;
        f.BindParts(race, 0, 23);
        f.Values(0.5f, 0.25f, 0.125f);
        f.image.Write<uint32_t>(f.at.params + 28, 15);  // 7 + j = 22, the last part
        f.Run(race, 4, 0);
        EXPECT_EQ(test_support::FirstDifferingCall(
                      f.log.Calls(), Expected(race, f.at, 4, 0, {0.5f, 0.25f, 0.125f}, 0, 15)),
                  "");
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
