// A guest world for the data tables: a fake operator new and delete, a fake
// archive that answers resource sizes and requests from tables the test
// builds (copying the bytes in and running the load callback as the streaming
// thread would), the title's table of 56-byte table ids, and the log.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data_tables/flags.h"
#include "qel_pch.h"
#include "records/data_tables.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/temp_folder.h"

namespace data_tables_test {

// Ids of the eight 56-byte tables as the title image would hold them: no
// pattern, so a copy of them in the code would not pass.
inline constexpr uint32_t kShippedTable56Ids[8] = {310, 77, 1203, 45, 999, 52, 600, 13};

// The fake heap hands out blocks from here; its next free address is a guest
// word, so two copies of one image allocate alike.
inline constexpr uint32_t kArenaNext = test_support::kScratch + 0xFFF0;
inline constexpr uint32_t kArena = test_support::kScratch + 0x10000;

// The ticket the fake archive answers for a resource.
inline uint32_t TicketFor(uint32_t id) { return 2 * id + 1; }

// A run of words as the archive stores them: little-endian.
std::vector<uint8_t> LittleEndian(const std::vector<uint32_t>& words);

// One entry of `words` words, word w = seed + w, with `end_word` set to -1
// when `end` is true.
std::vector<uint32_t> EntryWords(uint32_t words, uint32_t seed, bool end = false, uint32_t end_word = 0);

// The archive's resources for a whole load: items, 84, eight 56-byte tables
// (table t with t + 1 entries before its end entry), the 20-byte table of
// Twenty() and the 40-byte table of Forty().
std::map<uint32_t, std::vector<uint8_t>> ShippedResources();
// The 20-byte entries (code +0, value +4, item +8): (10, 0xA1, 7), (11, 0xB2, 7),
// (12, 0xC3, 9), (10, 0xD4, 9), then the end entry.
std::vector<uint32_t> Twenty();
// The 40-byte entries: one with word +0 = -1 but word +4 = 2, one ordinary,
// then the end entry (word +4 = -1).
std::vector<uint32_t> Forty();

// native_data_tables set for its lifetime.
class FormSwitch {
public:
    explicit FormSwitch(bool native) : saved_(FLAGS_native_data_tables_storage_().get()) {
        FLAGS_native_data_tables_storage_().set(native);
    }
    ~FormSwitch() { FLAGS_native_data_tables_storage_().set(saved_); }

private:
    bool saved_;
};

// The lines logged while it lives.
using LogCapture = test_support::LogFileCapture;

class TablesWorld {
public:
    TablesWorld();

    uint8_t* base() const { return image.base(); }
    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }
    uint32_t Object() const { return Word(data_tables::kTablesWord); }
    uint32_t Field(uint32_t offset) const { return Word(Object() + offset); }

    // Runs a guest function with r3 to r6 set; answers r3.
    uint64_t Call(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0);
    // DataTables::Create, then DataTables::RequestLoads.
    void CreateAndLoad();

    // A DataTables object at a fixed address in the pointer word, fields zero.
    uint32_t PlaceObject();

    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    PPCContext ctx = test_support::MakeContext();
    // What the fake archive holds, by resource id.
    std::map<uint32_t, std::vector<uint8_t>> archive = ShippedResources();
    // Sizes the fake index answers in place of the stored bytes' size.
    std::map<uint32_t, uint64_t> size_override;
    // Resources the fake archive copies in but never reports as arrived.
    std::set<uint32_t> never_arrive;
    // Blocks the fake operator new refuses from this many bytes on (0: none).
    uint32_t refuse_from = 0;
};

// A host function with the guest signature: Create then RequestLoads, for the
// comparison of both forms over a whole load.
void CreateAndLoad(PPCContext& ctx, uint8_t* base);

}  // namespace data_tables_test
