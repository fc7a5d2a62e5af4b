// The fixture's title data: each string ends before the next one the kinds
// read, the class tables' slot 0 names each kind's deleting destructor, the
// name tables name 45 and 32 strings, and the canary helper finds a stray byte but
// not an allowed one.
#include <gtest/gtest.h>

#include <cstring>

#include "records/pool_a.h"
#include "support/pool_a_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
namespace pa = ::pool_a;

TEST(PoolAFixture, StringsEndBeforeTheNextTitleWord) {
    PoolAImage w;
    namespace t = pa::title;
    struct Slot {
        // `end` is the first address the text must leave alone, taken from the next item the title
        // reads.
        uint32_t at, end;
        const char* text;
    };
    const Slot slots[] = {
        {pa::kinds::kClassTable[0] + 4, t::kVariantFormat, kVariantSuffix},
        {t::kVariantFormat, t::kNodeNames[0], kVariantFormat},
        {t::kTextureFormat, t::kTextureSuffix, kTextureFormat},
        {t::kTextureSuffix, t::kRaceVariantSuffix, kTextureSuffix},
        {t::kRaceVariantSuffix, t::kRaceTextureSuffix, kRaceVariantSuffix},
        {t::kRaceTextureSuffix, t::kStringsEnd, kRaceTextureSuffix},
        {t::kPackedEntrySuffix, pa::kinds::kClassTable[6], kPackedEntrySuffix},
        {t::kPackedSuffix, pa::kinds::kClassTable[5], kPackedSuffix},
    };
    for (const Slot& s : slots) {
        // The added 1 is the NUL. Equality is allowed: a 7-character text takes 8 bytes and may
        // end exactly where the next item starts.
        EXPECT_LE(s.at + std::strlen(s.text) + 1, s.end) << s.text;
        EXPECT_EQ(test_support::TextAt(w.image(), s.at), s.text);
    }
    for (uint32_t i = 0; i < t::kNodeNames.size(); ++i) {
        // The last node name has no successor in the array, so the texture format bounds it.
        const uint32_t end = i + 1 < t::kNodeNames.size() ? t::kNodeNames[i + 1] : t::kTextureFormat;
        EXPECT_LE(t::kNodeNames[i] + std::strlen(kNodeNames[i]) + 1, end) << i;
        EXPECT_EQ(test_support::TextAt(w.image(), t::kNodeNames[i]), kNodeNames[i]);
    }
    // Ties the bound used for the last suffix above to a real neighbour, kind 2's class table.
    EXPECT_EQ(t::kStringsEnd, pa::kinds::kClassTable[2]);
}

TEST(PoolAFixture, ClassTablesAndNames) {
    PoolAImage w;
    for (uint32_t kind = 0; kind < pa::kinds::kCount; ++kind)
        EXPECT_EQ(w.Word(pa::kinds::kClassTable[kind]), kDeleteSlot[kind]) << kind;
    EXPECT_EQ(w.Word(pa::head::kBaseClassTable), kBaseDestructor);
    for (uint32_t n = 0; n < pa::model_number::kSlots; ++n)
        EXPECT_EQ(test_support::TextAt(w.image(), w.Word(pa::title::kModelNames + 4 * n)), ModelName(n));
    EXPECT_LT(pa::title::kModelNames + 4 * pa::model_number::kSlots, 0x82601A00u);  // the car colour table
    for (uint32_t n = 0; n < pa::title::kPackedNameSlots; ++n)
        EXPECT_EQ(test_support::TextAt(w.image(), w.Word(pa::title::kPackedModelNames + 4 * n)), PackedModelName(n));
    // If both helpers gave the same names, the two loops above could not tell one name table from
    // the other.
    EXPECT_NE(PackedModelName(3), ModelName(3));
}

TEST(PoolAFixture, CanariesFindAStrayByteOnly) {
    PoolAImage w;
    // The second region ends at the very top of the window, where start plus size wraps to 0 in 32
    // bits.
    const std::vector<Range> regions{{kObjects, 64}, {0xFFFFFFC0u, 64}};
    w.FillCanaries(regions);
    EXPECT_EQ(w.CanaryBroken(regions, {}), "");
    // The complement differs from the canary in every bit, so the write is a change whatever the
    // pattern is.
    w.image().Write<uint8_t>(kObjects + 8, static_cast<uint8_t>(~CanaryByte(kObjects + 8)));
    EXPECT_EQ(w.CanaryBroken(regions, {{kObjects + 8, 1}}), "");
    // The allowed range starts one byte past the changed one, so a range that is merely close must
    // not excuse it.
    EXPECT_NE(w.CanaryBroken(regions, {{kObjects + 9, 4}}), "");
    w.image().Write<uint8_t>(0xFFFFFFFFu, static_cast<uint8_t>(~CanaryByte(0xFFFFFFFFu)));
    // The allowed range now covers the first changed byte, leaving only the last byte of the
    // window to be reported.
    EXPECT_NE(w.CanaryBroken(regions, {{kObjects, 64}}).find("0xFFFFFFFF"), std::string::npos);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
