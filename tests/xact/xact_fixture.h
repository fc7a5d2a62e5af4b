// The XACT suites' fixture: a guest image, contexts whose flush bits are set
// and whose argument registers carry garbage in their high words, and the
// comparison of both forms with the translated frames below r1 masked.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/xact_settings_file.h"

namespace xact_test {

// The high word of an argument register, which 32-bit guest code never reads.
inline constexpr uint64_t kGarbage = 0xA5C3E1F700000000ull;

class XactTest : public testing::Test {
protected:
    // r3 stays clean: an override that keeps the object's address writes it
    // back zero-extended. r4 and r5 carry garbage.
    PPCContext Context(uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) const;
    static test_support::ScratchMask Frames(const PPCContext& ctx);
    // Every difference but the flush bits, which only the native path clears.
    static void ExpectSame(const test_support::DifferentialOutcome& outcome, const std::string& what);
    // A reader called with r3 the object and r4 (r5 the same for every
    // case), and the r3 both forms should leave.
    struct ReaderCase {
        const char* what;
        PPCFunc* function;
        uint32_t r4;
        uint64_t r3;
    };
    void ExpectReaders(uint32_t object, std::span<const ReaderCase> cases, uint32_t r5 = 0) const;
    // The captured log holds one "is refused: " line per form, one of them
    // naming `check`.
    static void ExpectOneRefusalPerForm(const std::string& log, const std::string& what, const char* check);
    // A listener list in both forms on fresh heaps, its pool built first:
    // listeners a, b, c and b again added (each a node), then b, one never
    // added and a removed: b goes nearer the head (r3 the pool), the absent
    // one leaves r3 the interface, and c and the later b stay.
    void ExpectListenerList(uint32_t host, uint32_t pool, PPCFunc* add, PPCFunc* remove, const std::string& what) const;
    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void Put(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }

    test_support::GuestImage image_;
};

using test_support::xact_file::ConstructSettings;
using test_support::xact_file::WriteSettingsClassTable;

}  // namespace xact_test
