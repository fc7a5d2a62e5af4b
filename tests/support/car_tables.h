// The car parameter tables as the tests meet them: a fake archive index for
// resources 72 to 83, the tables themselves written little-endian from a
// short description (as the archive file holds them), the records' byte maps
// with the bytes each swap must leave, the bad index sizes and tables that
// the set-up and the wheels' load must survive, and a stand-in for
// Archive::ResourceById that delivers a table at once or when the test says,
// from whichever thread asks, calling the load callback as the archive's
// streaming thread does.
//
// The stand-in replaces a translated function, so a suite that uses it lists
// 8209DE48 in its qel_test_stand_ins line and says QEL_TEST_STAND_IN(8209DE48)
// in one of its sources (support/stand_in.h).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace test_support::car_tables {

// The twelve resources, in the order the tables lie in the one buffer.
inline constexpr uint32_t kFirstId = 72;
inline constexpr uint32_t kTableCount = 12;
inline constexpr uint32_t kLastId = kFirstId + kTableCount - 1;  // 83
inline constexpr uint32_t kCarSpecsId = 72, kWheelsId = 73, kFirstPartId = 74, kTable83Id = 83;

// Record sizes, and the part tables' per-model block sizes (tables 74 to 82).
inline constexpr uint32_t kCarSpecSize = 8432;
inline constexpr uint32_t kWheelSize = 48;
inline constexpr uint32_t kAeroPartSize = 28;
inline constexpr uint32_t kAeroPart36Size = 36;
inline constexpr uint32_t kRecord83Size = 40;
inline constexpr std::array<uint32_t, 9> kPartBlockSizes = {280, 280, 280, 280, 168, 168, 84, 108, 72};
inline constexpr std::array<uint32_t, 9> kPartEntrySizes = {28, 28, 28, 28, 28, 28, 28, 36, 36};
inline constexpr uint32_t kPaints = 13;
inline constexpr uint32_t kPaintBlock = 8108;  // in a CarSpec
inline constexpr uint32_t kOwnWheel = 8380;    // in a CarSpec
inline constexpr uint32_t kWheelModel = 40;    // in a Wheel

// ---- The fake archive index ------------------------------------------------

// The words that hold the index tables' addresses and byte sizes; ids below
// 23011 are in table 1.
inline constexpr uint32_t kIndexTable1Word = 0x826A5120u, kIndexTable1SizeWord = 0x826A5124u;
inline constexpr uint32_t kIndexTable2Word = 0x826A5128u, kIndexTable2SizeWord = 0x826A512Cu;
// Where the fake index's two tables lie: 16-byte entries, resource n at
// table 1 + 16 (n + 1). Table 2 holds other sizes at the same positions, so
// a size read from the wrong table shows.
inline constexpr uint32_t kIndexArea1 = 0x4E000000u;
inline constexpr uint32_t kIndexArea2 = 0x4E010000u;
inline constexpr uint32_t kIndexEntries = 128;  // entries in each fake table (entry 0 is no resource)

struct IndexEntry {
    uint32_t sector = 0;
    uint32_t stored = 0;    // word +4
    uint32_t unpacked = 0;  // word +8: 0 for a resource stored unpacked
    // The size a table takes: the unpacked size when given, else the stored.
    uint32_t Size() const { return unpacked != 0 ? unpacked : stored; }
};
using IndexEntries = std::array<IndexEntry, kTableCount>;  // resources 72 to 83

// Entries of resources stored unpacked with these sizes (72 first).
IndexEntries StoredSizes(const std::array<uint32_t, kTableCount>& sizes);
// The guest address of resource id's entry in the fake index (table 1).
constexpr uint32_t EntryAddress(uint32_t id) { return kIndexArea1 + 16 * (id + 1); }
// The twelve sizes added in 64 bits.
uint64_t SumOfSizes(const IndexEntries& entries);

// Writes the fake index into the image: both tables, their address and size
// words, the twelve entries and distinct sizes for every other resource
// (71 and 84 among them, so an entry read one off shows).
void WriteIndex(const GuestImage& image, const IndexEntries& entries);

// The index sizes of the set-up's faults.
IndexEntries SizesAddingToZero();    // every table empty
IndexEntries SizesAboveTheLimit();   // 0xFFFFF001 in all: 0xFFFFF000 + 1
IndexEntries SizesThatWrap();        // 0xFFFFFF00 + 0x200: 0x100 when added in 32 bits
IndexEntries SizesOfOneTable(uint32_t id, uint32_t size);  // one table, the others empty

// ---- The tables, little-endian as the archive holds them ------------------

struct PaintColour {
    uint16_t hue = 0;
    uint8_t saturation = 0;
    uint8_t value = 0;
};

// The default paint kinds: 0, 1 and others (256 among them: the bytes 00 01,
// only swapped) in turn.
std::array<uint16_t, kPaints> MixedPaintKinds();

struct CarSpecDescription {
    uint8_t seed = 1;                                        // the pattern of every byte not set below
    std::array<uint16_t, kPaints> paint_kinds = MixedPaintKinds();  // colour 0's hue of each paint
    std::array<std::optional<PaintColour>, kPaints> colour1{};       // colour 1 of a paint, else the pattern
    uint32_t own_wheel_model = 3;                            // the file's word at +8380 + 40
};

struct TablesDescription {
    std::vector<CarSpecDescription> car_specs;  // table 72
    std::vector<uint32_t> wheel_models;         // table 73: each wheel's file model number (0-based)
    uint32_t part_models = 2;                   // blocks in each part table 74 to 82
    uint32_t table83_records = 2;               // table 83
    // Bytes of pattern after a table's whole records (a table that is not a
    // whole number of them: 8,431 bytes of specifications, 39 of table 83).
    std::array<uint32_t, kTableCount> trailing{};
    // Bytes of a table cut off its end (after `trailing`).
    std::array<uint32_t, kTableCount> cut{};
};

// Two specifications (every paint kind, one paint of kind 1 with the colour
// {hue bytes 39 E2, 47, 247}), wheels of file models 0, 0, 1, 1, 1, 4, part
// blocks for two models and two table-83 records.
TablesDescription Typical();
// Typical() with a third wheel of file model 0x40000000 (after the +1 it
// would name the first-wheel entry 0x40000001, far outside the record).
TablesDescription BadWheelModel();

struct Tables {
    std::array<std::vector<uint8_t>, kTableCount> files;  // the twelve tables, 72 first

    const std::vector<uint8_t>& File(uint32_t id) const { return files.at(id - kFirstId); }
    // Their index entries, every table stored unpacked.
    IndexEntries Entries() const;
    uint64_t TotalSize() const;
    // Where table id starts in a buffer laid out as the set-up lays it.
    uint32_t OffsetOf(uint32_t id) const;
};

Tables Generate(const TablesDescription& description);

// The pattern byte of a generated record: the byte at `offset` of a record
// whose pattern seed is `seed`. Within any four consecutive offsets the bytes
// differ, so a word or half swapped the wrong way shows.
uint8_t PatternByte(uint32_t seed, uint32_t offset);

// Writes the tables back to back from guest `buffer` on, as the archive
// would once every read is done (still little-endian).
void WriteTables(const GuestImage& image, uint32_t buffer, const Tables& tables);

// ---- Byte maps: what each swap leaves --------------------------------------

enum class Role : uint8_t {
    kByte,  // left as stored
    kWord,  // one of a word's four bytes, reversed
    kHalf,  // one of a half's two bytes, exchanged
    kK30,   // one of a word the swap sets to K30's word (0x82000A30)
    kK34,   // one of a word the swap sets to K34's word (0x82000A34)
};
struct Field {
    uint32_t offset;
    Role role;  // kWord, kHalf, kK30 or kK34: four bytes, or two for kHalf
};

// The fields of each record, from its start (every byte not listed is kept).
std::vector<Field> CarSpecFields();   // 8,432 bytes, its own wheel included
std::vector<Field> WheelFields();     // 48 bytes
std::vector<Field> AeroPartFields();  // 28 bytes
std::vector<Field> AeroPart36Fields();  // 36 bytes
std::vector<Field> Record83Fields();  // 40 bytes
// The role of every byte of a record of `size` bytes.
std::vector<Role> ByteMap(const std::vector<Field>& fields, uint32_t size);

// The record that a swap makes of `file` (its little-endian bytes): words
// reversed, halves exchanged, K30's and K34's big-endian words (as stored in
// the guest image) put in their fields.
std::vector<uint8_t> Swapped(std::span<const uint8_t> file, const std::vector<Field>& fields, uint32_t k30 = 0,
                             uint32_t k34 = 0);
// A CarSpec as CarSpec::Swap leaves it: Swapped() with the paint rule.
std::vector<uint8_t> SwappedCarSpec(std::span<const uint8_t> file, uint32_t k30, uint32_t k34);
// A wheel of table 73 as its load leaves it: swapped, then its model plus 1.
std::vector<uint8_t> LoadedWheel(std::span<const uint8_t> file);

// The paint rule on one swapped paint (20 bytes: five colours).
void ApplyPaintRule(std::span<uint8_t, 20> paint);

// ---- Archive::ResourceById, faked ------------------------------------------

inline constexpr uint32_t kResourceById = 0x8209DE48u;
// Where a delivery's callback runs its stack: a streaming thread's own stack,
// away from the test stack that the forms' comparisons read.
inline constexpr uint32_t kStreamingStackTop = 0x4E200000u;
// The return address the callback sees: the archive completing a request.
inline constexpr uint32_t kCompletionReturn = 0x8209D6E4u;

class FakeArchive {
public:
    enum class Delivery {
        kAtOnce,    // the request's bytes and callback inside the ResourceById call
        kOnDemand,  // held until the test delivers it (from any thread)
    };
    struct Request {
        uint32_t id, destination, callback, context, r7, r8;
        uint32_t ticket;  // what ResourceById returned in r3
        uint32_t size;    // the request's size from the index: unpacked, else r8 or the stored size
    };
    struct Completion {
        Request request;
        PPCContext at_entry;  // the callback's context as it was called
        PPCContext after;     // the context the callback left
    };

    FakeArchive(FakeCallees& fakes, Delivery delivery = Delivery::kOnDemand);
    FakeArchive(const FakeArchive&) = delete;
    FakeArchive& operator=(const FakeArchive&) = delete;

    // The bytes a request for the id delivers (at most the request's size);
    // an id without bytes delivers nothing and still calls the callback, as
    // a read the archive refused.
    void Add(uint32_t id, std::vector<uint8_t> bytes);
    void AddTables(const Tables& tables);
    // Run on each callback's context just before the call (flush bits,
    // garbage in registers the callback must not read, ...).
    void SetPrepare(std::function<void(PPCContext&)> prepare);

    std::vector<Request> Requests() const;  // every ResourceById call, in order
    size_t Held() const;                    // requests not yet delivered
    std::vector<Completion> Completions() const;

    // Delivers the oldest held request that the image made, or its oldest
    // held request for the id: copies the bytes into the destination (wrapping
    // at 2^32) and calls the callback with r3 = ticket, r4 = destination,
    // r5 = size, r6 = context on a context of its own. False when none is held.
    // Deliveries run one after another, as on the one streaming thread.
    bool DeliverNext(const GuestImage& image);
    bool Deliver(const GuestImage& image, uint32_t id);
    // Delivers the image's held requests for these ids in this order on a
    // new thread; the test joins it.
    std::thread DeliverOnThread(const GuestImage& image, std::vector<uint32_t> ids);

private:
    struct HeldRequest {
        Request request;
        uint8_t* base;
    };
    void Deliver(const Request& request, uint8_t* base);

    const Delivery delivery_;
    mutable std::mutex mutex_;
    std::mutex delivery_mutex_;
    std::map<uint32_t, std::vector<uint8_t>> files_;
    std::function<void(PPCContext&)> prepare_;
    std::vector<Request> requests_;
    std::deque<HeldRequest> held_;
    std::vector<Completion> completions_;
    uint32_t next_ticket_ = 1;
};

}  // namespace test_support::car_tables
