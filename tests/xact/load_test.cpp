// XACTGlobalSettings::Load in both forms on fresh heaps, on both title-word
// sets: files the builder wrote load to identical words (the category
// arrays, the volumes copied from the title's table, the variables built
// from their records, the RPC records counted); hostile files are refused in
// both forms with 0x8007000E, nothing kept, nothing allocated and one error
// line naming the first failed check; a settings object ending at 2^32.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory/crt_allocators.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"
#include "support/title_constants.h"
#include "support/xact_settings_file.h"
#include "xact/flags.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

namespace xs = ::xact::settings;
namespace xv = ::xact::variable;
namespace file = ::test_support::xact_file;
using test_support::physics::ConstantSet;

constexpr uint32_t kSettings = test_support::kScratch + 0x2000u;
// This test places nothing at this address. It goes to sub_825C21B0 in r4 and is expected back in
// the engine word of each loaded variable.
constexpr uint32_t kEngine = 0x40999000u;

// The smallest edits turn this description into the refused files below, so its values matter
// there. The fourth value of a category is its parent's index and 0xFFFF means no parent: Engines
// (2) hangs under Music (1), which hangs under Global (0). The fifth is an index into the title's
// volume table, and the set includes 0 and 255, the ends of a byte's range.
file::Description Tree() {
    file::Description d;
    d.categories = {{"Global", 8, 1, 0xFFFF, 180, 1},
                    {"Music", 2, 5, 0, 201, 0},
                    {"Engines", 3, 2, 1, 0, 1},
                    {"Voice", 1, 0, 0xFFFF, 255, 0}};
    d.variables = {{"Speed", 0.0f}, {"Rpm", 1500.0f}, {"Gear", -1.0f}};
    d.rpcs = {{2, 1}, {3, 2}, {7, 0}};
    d.dsp_presets = 1;
    d.buckets = 5;
    return d;
}

// What one form left behind. Both appends an entry per form and never clears the vector, so a
// caller needs a fresh vector for each call if it expects a size of 2.
struct LoadRun {
    uint32_t r3;
    uint32_t probe;  // the block the heap hands out after Load
};

class Load : public XactTest, public testing::WithParamInterface<ConstantSet> {
protected:
    // The title's words, the volume table among them, have to be in the image before Load copies
    // from it. The expected volumes are computed from the same GetParam(), so the two must stay on
    // one set.
    Load() {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        WriteSettingsClassTable(image_);
    }
    // Each form: the file in a heap block of its own size, the settings made
    // (translated), Load, then a probe allocation.
    test_support::DifferentialOutcome Both(const std::vector<uint8_t>& bytes, uint32_t settings,
                                           std::vector<LoadRun>& runs,
                                           const std::function<void(uint8_t*, uint32_t)>& check = {}) {
        test_support::FreshHeap heap(image_);
        const PPCContext ctx = Context(settings);
        return test_support::RunBothFormsOnFreshHeaps(
            heap, image_, ctx,
            [&](PPCContext& c, uint8_t* base) {
                const uint32_t buffer = memory::crt::XMemAlloc(base, static_cast<uint32_t>(bytes.size()), 0x20840001u);
                for (size_t k = 0; k < bytes.size(); ++k) base[buffer + k] = bytes[k];
                // The settings object is constructed before Load. Load's own arguments do not
                // include kEngine, so the engine word the variables end up with has to come
                // through this object.
                c.r3 = settings;
                c.r4 = kEngine;
                sub_825C21B0(c, base);
                c.r3 = settings;
                // kGarbage sits above the low 32 bits, so a form that used the whole 64-bit
                // register as an address or stored value would go wrong. No argument gives the
                // file's size: r5 to r7 are only expected back as three words in the settings.
                c.r4 = kGarbage | buffer;
                c.r5 = kGarbage | 0x11111111u;
                c.r6 = kGarbage | 0x22222222u;
                c.r7 = kGarbage | 0x33333333u;
                sub_825C26E0(c, base);
                const uint32_t r3 = static_cast<uint32_t>(c.r3);
                runs.push_back({r3, memory::crt::XMemAlloc(base, 16, 0x20840001u)});
                // The check runs inside each form's run, on that form's memory. Comparing the two
                // outcomes alone would pass if both forms were wrong in the same way.
                if (check) check(base, buffer);
                // Only the low 32 bits go back into the context, so 0x8007000E counts as the same
                // result whether a form sign-extended it to 64 bits or not.
                c.r3 = r3;
            },
            FLAGS_native_xact_storage_(), Frames(ctx));
    }
};

TEST_P(Load, FilesOfTheBuilderLoadToTheSameWords) {
    struct Case {
        const char* what;
        file::Description d;
        // The expected count is not the number of RPC records: the three in Tree() give 2, and the
        // pair {2, 0}, {3, 1} gives 1.
        uint16_t rpc_objects;
    };
    file::Description no_variables = Tree();
    no_variables.variables.clear();
    file::Description no_rpcs = Tree();
    no_rpcs.rpcs.clear();
    file::Description kinds = Tree();
    kinds.rpcs = {{2, 0}, {3, 1}};
    const Case cases[] = {
        {"the tree", Tree(), 2},
        {"no variables", no_variables, 2},
        {"no RPC records", no_rpcs, 0},
        {"kinds 2 and 3", kinds, 1},
    };
    for (const Case& c : cases) {
        file::Layout layout{};
        const std::vector<uint8_t> bytes = file::Build(c.d, &layout);
        std::vector<LoadRun> runs;
        const auto outcome = Both(bytes, kSettings, runs, [&](uint8_t* base, uint32_t buffer) {
            const auto w = [base](uint32_t a) { return guest::load_be<uint32_t>(base, a); };
            EXPECT_EQ(guest::load_be<uint16_t>(base, kSettings + xs::kRpcObjects), c.rpc_objects) << c.what;
            EXPECT_EQ(w(kSettings + xs::kBuffer), buffer);
            EXPECT_EQ(w(kSettings + xs::kArgument3), 0x11111111u);
            EXPECT_EQ(w(kSettings + xs::kArgument4), 0x22222222u);
            EXPECT_EQ(w(kSettings + xs::kArgument5), 0x33333333u);
            const uint32_t volumes = w(kSettings + xs::kVolumes);
            // Volumes follow the order of the categories, one word each. Global has volume 180, so
            // its word is the one at kVolumeTable + 720; Engines has 0 and takes the first word of
            // the table.
            for (size_t i = 0; i < c.d.categories.size(); ++i) {
                EXPECT_EQ(w(volumes + 4 * static_cast<uint32_t>(i)),
                          test_support::physics::TitleWordValue(xact::kVolumeTable + 4 * c.d.categories[i].volume,
                                                                GetParam()))
                    << c.what << " category " << i;
                EXPECT_EQ(w(w(kSettings + xs::kInstanceCounts) + 4 * static_cast<uint32_t>(i)), 0u);
            }
            const uint32_t vars = w(kSettings + xs::kVariableArray);
            // With no variables the array's address is 0, so the count word in front of it must
            // not be read.
            if (c.d.variables.empty()) {
                EXPECT_EQ(vars, 0u) << c.what;
                return;
            }
            // The word just before the first variable holds the number of elements, 3 for Tree().
            EXPECT_EQ(w(vars - 4), c.d.variables.size());
            for (size_t k = 0; k < c.d.variables.size(); ++k) {
                const uint32_t v = vars + xv::kSize * static_cast<uint32_t>(k);
                EXPECT_EQ(guest::load_be<float>(base, v + xv::kValue), c.d.variables[k].initial) << c.what;
                EXPECT_EQ(guest::load_be<uint16_t>(base, v + xv::kIndex), k);
                EXPECT_EQ(w(v + xv::kEngine), kEngine);
                // A variable keeps the address of its 13-byte record inside the file, variable 2
                // at layout.variables + 26. The buffer therefore has to stay allocated as long as
                // the variables are used.
                EXPECT_EQ(w(v + xv::kRecord), buffer + layout.variables + 13 * static_cast<uint32_t>(k));
            }
        });
        ExpectSame(outcome, c.what);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].r3, 0u) << c.what;
        EXPECT_EQ(runs[1].r3, 0u) << c.what;
    }
}

TEST_P(Load, HostileFilesAreRefusedInBothForms) {
    file::Layout layout{};
    const std::vector<uint8_t> good = file::Build(Tree(), &layout);
    // The file's numbers are big-endian: 0x2000 is written as the bytes 0x20, 0x00.
    const auto put16 = [](std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
        b[at] = static_cast<uint8_t>(v >> 8);
        b[at + 1] = static_cast<uint8_t>(v);
    };
    const auto put32 = [&](std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
        put16(b, at, v >> 16);
        put16(b, at + 2, v & 0xFFFFu);
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* line;
    };
    // Each case changes one field and keeps the file's size. Category records are 10 bytes with
    // the parent at +6: parent 2 in record 1 closes a cycle because record 2 already has parent 1,
    // and parent 4 is one past the last of four categories. A variable table 20 bytes before the
    // end has room for one 13-byte record, not for three.
    const Case cases[] = {
        {"a name entry outside the buffer", [&](std::vector<uint8_t>& b) { put16(b, layout.buckets, 0x4000); },
         "a name entry lies outside the file"},
        {"a name outside the buffer", [&](std::vector<uint8_t>& b) { put32(b, layout.names, 0x00FFFFF0u); },
         "a name runs past the file"},
        {"more categories than records", [&](std::vector<uint8_t>& b) { put16(b, 9, 0x2000); },
         "the category records run past the file"},
        {"a parent cycle 1 -> 2 -> 1", [&](std::vector<uint8_t>& b) { put16(b, layout.categories + 10 + 6, 2); },
         "a category's parents form a cycle"},
        {"a parent beyond the count", [&](std::vector<uint8_t>& b) { put16(b, layout.categories + 20 + 6, 4); },
         "a category's parent is not a category"},
        {"a variable table past the end",
         [&](std::vector<uint8_t>& b) { put32(b, 27, static_cast<uint32_t>(b.size()) - 20); },
         "the variable records run past the file"},
        {"an RPC offset of 0xFFFFFFFF", [&](std::vector<uint8_t>& b) { put32(b, 55, 0xFFFFFFFFu); },
         "an RPC record lies outside the file"},
        {"an RPC record's points past the end", [&](std::vector<uint8_t>& b) { b[layout.rpcs + 5 + 9 + 2] = 200; },
         "an RPC record runs past the file"},
    };
    // Where the heap's next block goes when Load allocates nothing.
    std::vector<LoadRun> baseline;
    {
        test_support::FreshHeap heap(image_);
        // The same block size as in Both, left allocated as it is there. A case that changed the
        // file's length would need its own baseline.
        const uint32_t buffer = memory::crt::XMemAlloc(image_.base(), static_cast<uint32_t>(good.size()), 0x20840001u);
        static_cast<void>(buffer);
        // The settings' construction is left out here, so a matching probe also requires that
        // sub_825C21B0 leaves the heap's next block where it was.
        baseline.push_back({0, memory::crt::XMemAlloc(image_.base(), 16, 0x20840001u)});
    }
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        // Made anew for each case and before the forms run, so the text holds the lines of this
        // case's two refusals and none from an earlier case.
        test_support::LogFileCapture log;
        std::vector<LoadRun> runs;
        const auto outcome = Both(bytes, kSettings, runs, [&](uint8_t* base, uint32_t) {
            for (const uint32_t at : {xs::kBuffer, xs::kArgument3, xs::kInstanceCounts, xs::kVolumes, xs::kVariableArray}) {
                EXPECT_EQ(guest::load_be<uint32_t>(base, kSettings + at), 0u) << c.what << ": +" << at << " kept";
            }
        });
        ExpectSame(outcome, c.what);
        ASSERT_EQ(runs.size(), 2u);
        for (const LoadRun& run : runs) {
            EXPECT_EQ(run.r3, 0x8007000Eu) << c.what;
            EXPECT_EQ(run.probe, baseline[0].probe) << c.what << ": something was allocated";
        }
        ExpectOneRefusalPerForm(log.Text(), c.what, c.line);
    }
}

TEST_P(Load, ASettingsObjectEndingAtTheTopOfTheWindow) {
    const std::vector<uint8_t> bytes = file::Build(Tree());
    std::vector<LoadRun> runs;
    // The start address wraps below zero, so the object's last byte is at 0xFFFFFFFF and its end,
    // computed in 32 bits, is 0. Code that compares against such an end would misjudge this
    // object.
    ExpectSame(Both(bytes, 0u - xs::kSize, runs), "at 2^32");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].r3, 0u);
}

// Each test above runs once per set. The fixture and the expected volumes both read the set
// through GetParam(), so another set needs only a new value here.
INSTANTIATE_TEST_SUITE_P(Sets, Load, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test
