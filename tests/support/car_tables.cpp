/*
 * Generates car data files with known bytes, works out the bytes expected after loading, and
 * stands in for the archive that delivers them. Generate turns a TablesDescription into one file
 * per table; Entries gives the matching index for WriteIndex, and AddTables hands the files to a
 * FakeArchive. A request takes its size from the index in guest memory, so the index has to be
 * written first. The field lists drive Swapped, which yields the expected big-endian bytes. One
 * mutex guards the archive's records and another lets one delivery run at a time.
 */
#include "support/car_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "guest/byte_order.h"
#include "guest/indirect_call.h"

namespace test_support::car_tables {
namespace {

inline constexpr uint32_t kSplitId = 23011;  // ids from here on are in index table 2

// Stores the low byte first: 0x11 gives 11 00 00 00. The checked at() throws if the word runs past
// the end.
void PutLittle32(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}
void PutLittle16(std::vector<uint8_t>& bytes, uint32_t at, uint16_t value) {
    bytes.at(at) = static_cast<uint8_t>(value);
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

// Equal offsets of two records hold different bytes as long as their seeds differ modulo 256.
std::vector<uint8_t> PatternRecord(uint32_t seed, uint32_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i) bytes[i] = PatternByte(seed, i);
    return bytes;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& from) { to.insert(to.end(), from.begin(), from.end()); }

std::vector<uint8_t> CarSpecFile(const CarSpecDescription& spec) {
    // The pattern covers the entire record and the chosen fields go over it, so bytes that no line
    // below sets are still predictable.
    std::vector<uint8_t> bytes = PatternRecord(spec.seed, kCarSpecSize);
    // Raw bits the swap must carry unchanged: signalling NaNs, one negative.
    PutLittle32(bytes, 96, 0x7F800001u);
    PutLittle32(bytes, 4244 + 8, 0xFF800001u);
    for (uint32_t p = 0; p < kPaints; ++p) {
        const uint32_t paint = kPaintBlock + 8 + 20 * p;
        PutLittle16(bytes, paint, spec.paint_kinds[p]);
        // A paint without a colour keeps its pattern bytes at +4 to +7.
        if (const auto& colour = spec.colour1[p]) {
            PutLittle16(bytes, paint + 4, colour->hue);
            bytes[paint + 6] = colour->saturation;
            bytes[paint + 7] = colour->value;
        }
    }
    PutLittle32(bytes, kOwnWheel + kWheelModel, spec.own_wheel_model);
    return bytes;
}

void Words(std::vector<Field>& fields, uint32_t at, uint32_t count, Role role = Role::kWord) {
    for (uint32_t i = 0; i < count; ++i) fields.push_back({at + 4 * i, role});
}

// Entry 0 of each table is skipped: id 23010 uses entry 23011 of table 1, and id 23011 uses entry
// 1 of table 2, at byte 16. A non-zero unpacked size wins, then a non-zero r8, then the stored
// size.
uint32_t IndexSize(uint8_t* base, uint32_t id, uint32_t r8) {
    const uint32_t table = guest::load_be<uint32_t>(base, id < kSplitId ? kIndexTable1Word : kIndexTable2Word);
    const uint32_t entry = table + 16 * (id < kSplitId ? id + 1 : id - kSplitId + 1);
    const uint32_t unpacked = guest::load_be<uint32_t>(base, entry + 8);
    const uint32_t stored = guest::load_be<uint32_t>(base, entry + 4);
    return unpacked != 0 ? unpacked : (r8 != 0 ? r8 : stored);
}

}  // namespace

// ---- The index ------------------------------------------------------------------

IndexEntries StoredSizes(const std::array<uint32_t, kTableCount>& sizes) {
    IndexEntries entries{};
    uint32_t sector = 1;
    for (uint32_t k = 0; k < kTableCount; ++k) {
        entries[k] = {sector, sizes[k], 0};
        // 5000 bytes at sector 1 take 5000 / 2048 + 1 = 3 sectors and put the next file at sector
        // 4. A size of 0 still takes one sector, so no two tables share a start.
        sector += sizes[k] / 2048 + 1;
    }
    return entries;
}

uint64_t SumOfSizes(const IndexEntries& entries) {
    // The sum is 64 bits wide so that sizes adding up past 32 bits keep their true total.
    uint64_t sum = 0;
    for (const IndexEntry& entry : entries) sum += entry.Size();
    return sum;
}

void WriteIndex(const GuestImage& image, const IndexEntries& entries) {
    image.Write<uint32_t>(kIndexTable1Word, kIndexArea1);
    image.Write<uint32_t>(kIndexTable1SizeWord, kIndexEntries * 16);
    image.Write<uint32_t>(kIndexTable2Word, kIndexArea2);
    image.Write<uint32_t>(kIndexTable2SizeWord, kIndexEntries * 16);
    for (uint32_t n = 0; n < kIndexEntries; ++n) {
        // Every other resource: a size of its own, odd ones packed.
        const uint32_t one = kIndexArea1 + 16 * n, two = kIndexArea2 + 16 * n;
        image.Write<uint32_t>(one, 0x100 + n);
        image.Write<uint32_t>(one + 4, 0x1000 + 16 * n + 3);
        // Table 1's entry 1 gets stored size 0x1013 and unpacked size 0x3015, while entry 2 gets
        // 0x1023 and 0, so both ways of finding a size occur.
        image.Write<uint32_t>(one + 8, n % 2 == 1 ? 0x3000 + 16 * n + 5 : 0);
        image.Write<uint32_t>(one + 12, 0xDEADBEEFu);
        image.Write<uint32_t>(two, 0x200 + n);
        image.Write<uint32_t>(two + 4, 0x5000 + 16 * n + 7);
        image.Write<uint32_t>(two + 8, 0x7000 + 16 * n + 9);
        image.Write<uint32_t>(two + 12, 0xFEEDFACEu);
    }
    // The tables' own entries replace filler, so this loop has to come after the one above.
    for (uint32_t k = 0; k < kTableCount; ++k) {
        const uint32_t entry = EntryAddress(kFirstId + k);
        image.Write<uint32_t>(entry, entries[k].sector);
        image.Write<uint32_t>(entry + 4, entries[k].stored);
        image.Write<uint32_t>(entry + 8, entries[k].unpacked);
    }
}

IndexEntries SizesOfOneTable(uint32_t id, uint32_t size) {
    std::array<uint32_t, kTableCount> sizes{};
    // at() throws for an id outside the tables; one below kFirstId wraps to a large unsigned index
    // and throws too.
    sizes.at(id - kFirstId) = size;
    return StoredSizes(sizes);
}

IndexEntries SizesAddingToZero() { return StoredSizes({}); }

// The total is 0xFFFFF001, which still fits in 32 bits, so this case is large without wrapping.
IndexEntries SizesAboveTheLimit() {
    std::array<uint32_t, kTableCount> sizes{};
    sizes[0] = 0xFFFFF000u;
    sizes[1] = 1;
    return StoredSizes(sizes);
}

// The true total is 0x100000100, which a 32-bit sum would cut to 0x100.
IndexEntries SizesThatWrap() {
    std::array<uint32_t, kTableCount> sizes{};
    sizes[0] = 0xFFFFFF00u;
    sizes[1] = 0x200;
    return StoredSizes(sizes);
}

// ---- The tables -----------------------------------------------------------------

uint8_t PatternByte(uint32_t seed, uint32_t offset) {
    // Steps of 7 (10 across a 256-byte boundary): four consecutive bytes differ.
    return static_cast<uint8_t>(offset * 7 + (offset >> 8) * 3 + seed * 0x35 + 0x11);
}

// Paints 0, 3, 6 get kind 0 and paints 1, 4, 7 kind 1; paint 2 gets 256 and the later ones 0x205,
// 0x208 and so on. Kind 256 has the bytes of kind 1 in reverse order, so a paint rule applied
// before the swap would pick the wrong paint.
std::array<uint16_t, kPaints> MixedPaintKinds() {
    std::array<uint16_t, kPaints> kinds{};
    for (uint32_t p = 0; p < kPaints; ++p)
        kinds[p] = p % 3 == 0 ? 0 : p % 3 == 1 ? 1 : p == 2 ? 256 : static_cast<uint16_t>(0x0200 + p);
    return kinds;
}

TablesDescription Typical() {
    TablesDescription description;
    CarSpecDescription first;
    first.seed = 1;
    first.colour1[1] = PaintColour{0xE239, 47, 247};  // file bytes 39 E2 2F F7
    CarSpecDescription second;
    second.seed = 2;
    second.own_wheel_model = 0x11;
    description.car_specs = {first, second};
    // Models repeat and leave out 2 and 3, so past the first wheel a position never equals its
    // model number.
    description.wheel_models = {0, 0, 1, 1, 1, 4};
    return description;
}

TablesDescription BadWheelModel() {
    TablesDescription description = Typical();
    description.wheel_models = {0, 0, 0x40000000u, 1};
    return description;
}

Tables Generate(const TablesDescription& description) {
    Tables tables;
    auto& specs = tables.files[kCarSpecsId - kFirstId];
    for (const CarSpecDescription& spec : description.car_specs) Append(specs, CarSpecFile(spec));

    auto& wheels = tables.files[kWheelsId - kFirstId];
    for (uint32_t i = 0; i < description.wheel_models.size(); ++i) {
        std::vector<uint8_t> wheel = PatternRecord(0x40 + i, kWheelSize);
        PutLittle32(wheel, kWheelModel, description.wheel_models[i]);
        Append(wheels, wheel);
    }
    // Seeds are spaced by 8 per part table, so records of different part tables stay distinct for
    // up to eight part_models; a ninth would repeat the seed of the next table's first record.
    for (uint32_t t = 0; t < 9; ++t)
        for (uint32_t m = 0; m < description.part_models; ++m)
            Append(tables.files[2 + t], PatternRecord(0x80 + 8 * t + m, kPartBlockSizes[t]));
    auto& table83 = tables.files[kTable83Id - kFirstId];
    for (uint32_t i = 0; i < description.table83_records; ++i) Append(table83, PatternRecord(0xC0 + i, kRecord83Size));

    for (uint32_t k = 0; k < kTableCount; ++k) {
        auto& file = tables.files[k];
        const uint32_t at = static_cast<uint32_t>(file.size());
        // The extra bytes continue the pattern from the file's end. The cut comes second and so
        // removes them first: 4 trailing and 1 cut leave 3 extra bytes. A cut larger than the file
        // empties it.
        for (uint32_t i = 0; i < description.trailing[k]; ++i) file.push_back(PatternByte(0xF0 + k, at + i));
        file.erase(file.end() - static_cast<std::ptrdiff_t>(std::min<size_t>(file.size(), description.cut[k])), file.end());
    }
    return tables;
}

// StoredSizes writes 0 as the unpacked size, so IndexSize falls back to the file's length when r8
// is 0.
IndexEntries Tables::Entries() const {
    std::array<uint32_t, kTableCount> sizes{};
    for (uint32_t k = 0; k < kTableCount; ++k) sizes[k] = static_cast<uint32_t>(files[k].size());
    return StoredSizes(sizes);
}

uint64_t Tables::TotalSize() const { return SumOfSizes(Entries()); }

// Adds up the files before this one: with first files of 100 and 40 bytes the third starts at 140.
// The id must lie between kFirstId and kFirstId + kTableCount, where the upper end gives the total
// length.
uint32_t Tables::OffsetOf(uint32_t id) const {
    uint32_t offset = 0;
    for (uint32_t k = 0; k < id - kFirstId; ++k) offset += static_cast<uint32_t>(files[k].size());
    return offset;
}

void WriteTables(const GuestImage& image, uint32_t buffer, const Tables& tables) {
    for (uint32_t k = 0; k < kTableCount; ++k)
        image.WriteBytes(buffer + tables.OffsetOf(kFirstId + k), tables.files[k]);
}

// ---- Byte maps ------------------------------------------------------------------

std::vector<Field> WheelFields() {
    // A halfword covers only the first two bytes of its four: at offset 8, bytes 8 and 9 are
    // swapped while 10 and 11 stay.
    return {{8, Role::kHalf},  {12, Role::kHalf}, {16, Role::kWord}, {20, Role::kHalf},
            {24, Role::kHalf}, {28, Role::kWord}, {32, Role::kWord}, {36, Role::kWord},
            {40, Role::kWord}, {44, Role::kWord}};
}

std::vector<Field> CarSpecFields() {
    std::vector<Field> fields;
    // Block 1: five vectors (their fourth word K30), two matrices, the runs.
    for (uint32_t v = 0; v < 5; ++v) {
        // For v = 0 the words at 16, 20 and 24 are swapped and the one at 28 becomes the K30
        // value.
        Words(fields, 16 + 16 * v, 3);
        Words(fields, 16 + 16 * v + 12, 1, Role::kK30);
    }
    Words(fields, 96, 16);
    Words(fields, 160, 16);
    Words(fields, 224, 5);
    Words(fields, 244, 5);
    // The runs have holes from here on: the words at 276 and 292 belong to no field and stay as
    // the file has them.
    Words(fields, 264, 3);
    Words(fields, 280, 3);
    Words(fields, 296, 15);
    Words(fields, 356, 3);
    Words(fields, 368, 40);
    Words(fields, 528, 28);
    // Block 2: nine words set to K34 among its runs.
    Words(fields, 648, 5);
    Words(fields, 668, 9, Role::kK34);
    Words(fields, 704, 1);
    Words(fields, 712, 14);
    Words(fields, 772, 10);
    Words(fields, 812, 5);
    Words(fields, 832, 5);
    Words(fields, 852, 5);
    Words(fields, 872, 17);
    Words(fields, 940, 4);
    // In each 204-byte record the first 8 and last 4 bytes stay unswapped. The sixteen records end
    // at 980 + 16 * 204 = 4244, where the next group begins.
    for (uint32_t s = 0; s < 16; ++s) Words(fields, 980 + 204 * s + 8, 48);
    for (uint32_t t = 0; t < 21; ++t) {
        // Each 92-byte record is 8 unswapped bytes and 21 words. The 21 records from 4244 end at
        // 6176, where the second set starts.
        Words(fields, 4244 + 92 * t + 8, 21);
        Words(fields, 6176 + 92 * t + 8, 21);
    }
    for (uint32_t p = 0; p < kPaints; ++p)
        for (uint32_t c = 0; c < 5; ++c) fields.push_back({kPaintBlock + 8 + 20 * p + 4 * c, Role::kHalf});
    Words(fields, kPaintBlock + 268, 1);
    // The embedded wheel has the fields of a wheel record, moved by kOwnWheel. It is only swapped;
    // the model increment of LoadedWheel does not apply to it.
    for (const Field& field : WheelFields()) fields.push_back({kOwnWheel + field.offset, field.role});
    return fields;
}

std::vector<Field> AeroPartFields() {
    std::vector<Field> fields;
    Words(fields, 0, 7);
    return fields;
}

std::vector<Field> AeroPart36Fields() {
    std::vector<Field> fields;
    Words(fields, 0, 9);
    return fields;
}

std::vector<Field> Record83Fields() {
    std::vector<Field> fields;
    Words(fields, 0, 10);
    return fields;
}

std::vector<Role> ByteMap(const std::vector<Field>& fields, uint32_t size) {
    std::vector<Role> map(size, Role::kByte);
    for (const Field& field : fields) {
        const uint32_t width = field.role == Role::kHalf ? 2 : 4;
        for (uint32_t i = 0; i < width; ++i) {
            // Finding a role other than kByte means two fields overlap. The expectation is not
            // fatal, and the later field wins; at() throws for a field past the given size.
            EXPECT_EQ(map.at(field.offset + i), Role::kByte) << "byte " << field.offset + i << " in two fields";
            map.at(field.offset + i) = field.role;
        }
    }
    return map;
}

std::vector<uint8_t> Swapped(std::span<const uint8_t> file, const std::vector<Field>& fields, uint32_t k30,
                             uint32_t k34) {
    // Starting from a copy lets unlisted bytes pass through. Each field has to lie inside the
    // file, since std::reverse works on unchecked iterators.
    std::vector<uint8_t> out(file.begin(), file.end());
    auto put = [&](uint32_t at, uint32_t word) {
        for (uint32_t i = 0; i < 4; ++i) out.at(at + i) = static_cast<uint8_t>(word >> (24 - 8 * i));
    };
    for (const Field& field : fields) {
        const uint32_t at = field.offset;
        switch (field.role) {
            case Role::kWord:
                std::reverse(out.begin() + at, out.begin() + at + 4);
                break;
            case Role::kHalf:
                std::swap(out.at(at), out.at(at + 1));
                break;
            case Role::kK30:
                put(at, k30);
                break;
            case Role::kK34:
                put(at, k34);
                break;
            case Role::kByte:
                break;
        }
    }
    return out;
}

// Expects a paint that is already swapped, since kind 1 in file order would read as 0x0100. Kinds
// other than 0 and 1 leave the paint unchanged.
void ApplyPaintRule(std::span<uint8_t, 20> paint) {
    const uint32_t kind = (uint32_t{paint[0]} << 8) | paint[1];
    if (kind == 0) {
        paint[12] = 0;
        paint[13] = 0;
        paint[14] = 0;
        paint[15] = 25;
    } else if (kind == 1) {
        paint[12] = paint[4];
        paint[13] = paint[5];
        // 314580 / 2^19 is just above 0.6 and the shift truncates: 47 gives 28 and 255 gives 153.
        // The small excess keeps exact results, such as 3 from 5, from dropping by one.
        paint[14] = static_cast<uint8_t>((uint32_t{paint[6]} * 314580u) >> 19);
        paint[15] = 204;
    }
}

std::vector<uint8_t> SwappedCarSpec(std::span<const uint8_t> file, uint32_t k30, uint32_t k34) {
    std::vector<uint8_t> out = Swapped(file, CarSpecFields(), k30, k34);
    for (uint32_t p = 0; p < kPaints; ++p)
        ApplyPaintRule(std::span<uint8_t, 20>(out.data() + kPaintBlock + 8 + 20 * p, 20));
    return out;
}

std::vector<uint8_t> LoadedWheel(std::span<const uint8_t> file) {
    std::vector<uint8_t> out = Swapped(file, WheelFields());
    // Read after the swap, so file bytes 04 00 00 00 are model 4 and end up as 00 00 00 05.
    // 0xFFFFFFFF wraps to 0.
    const uint32_t model = ((uint32_t{out[40]} << 24) | (uint32_t{out[41]} << 16) | (uint32_t{out[42]} << 8) | out[43]) + 1;
    for (uint32_t i = 0; i < 4; ++i) out[40 + i] = static_cast<uint8_t>(model >> (24 - 8 * i));
    return out;
}

// ---- Archive::ResourceById ------------------------------------------------------

FakeArchive::FakeArchive(FakeCallees& fakes, Delivery delivery) : delivery_(delivery) {
    // The fake captures this, so the archive must stay in place for as long as the binding can be
    // called.
    fakes.BindBody(kResourceById, [this](PPCContext& ctx, uint8_t* base) {
        Request request{static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                        static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7), static_cast<uint32_t>(ctx.r8),
                        0, 0};
        request.size = IndexSize(base, request.id, request.r8);
        {
            // Ticket and list position are taken under one lock, so requests_ stays in ticket
            // order when several threads make requests.
            std::lock_guard lock(mutex_);
            request.ticket = next_ticket_++;
            requests_.push_back(request);
            if (delivery_ == Delivery::kOnDemand) held_.push_back(HeldRequest{request, base});
        }
        ctx.r3 = request.ticket;
        // Runs after the lock is released, since Deliver takes mutex_ itself. The callback
        // finishes before the requesting code gets its ticket back.
        if (delivery_ == Delivery::kAtOnce) Deliver(request, base);
    });
}

void FakeArchive::Add(uint32_t id, std::vector<uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    files_[id] = std::move(bytes);
}

void FakeArchive::AddTables(const Tables& tables) {
    for (uint32_t k = 0; k < kTableCount; ++k) Add(kFirstId + k, tables.files[k]);
}

void FakeArchive::SetPrepare(std::function<void(PPCContext&)> prepare) {
    std::lock_guard lock(mutex_);
    prepare_ = std::move(prepare);
}

std::vector<FakeArchive::Request> FakeArchive::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t FakeArchive::Held() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

std::vector<FakeArchive::Completion> FakeArchive::Completions() const {
    std::lock_guard lock(mutex_);
    return completions_;
}

bool FakeArchive::DeliverNext(const GuestImage& image) {
    HeldRequest held;
    {
        std::lock_guard lock(mutex_);
        // held_ is in request order, so this finds the oldest request made on this image; those of
        // other images stay held. Finding and erasing under one lock keeps two threads from
        // delivering the same request.
        const auto it = std::find_if(held_.begin(), held_.end(), [&](const HeldRequest& h) { return h.base == image.base(); });
        if (it == held_.end()) return false;
        held = *it;
        held_.erase(it);
    }
    Deliver(held.request, held.base);
    return true;
}

bool FakeArchive::Deliver(const GuestImage& image, uint32_t id) {
    HeldRequest held;
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(held_.begin(), held_.end(),
                                     [&](const HeldRequest& h) { return h.base == image.base() && h.request.id == id; });
        if (it == held_.end()) return false;
        held = *it;
        held_.erase(it);
    }
    Deliver(held.request, held.base);
    return true;
}

std::thread FakeArchive::DeliverOnThread(const GuestImage& image, std::vector<uint32_t> ids) {
    // The thread owns the ids but refers to the image and the archive, so both must outlive it,
    // and the caller has to join it. It does not wait for requests: an id not held when its turn
    // comes is a test failure, and the thread goes on to the next.
    return std::thread([this, &image, ids = std::move(ids)] {
        for (const uint32_t id : ids)
            if (!Deliver(image, id)) ADD_FAILURE() << "no request for resource " << id << " is held";
    });
}

void FakeArchive::Deliver(const Request& request, uint8_t* base) {
    // Callbacks run on the one stack at kStreamingStackTop, where two at a time would overwrite
    // each other's frames. With mutex_ free during the callback, Requests and Held can still be
    // used.
    std::lock_guard one_at_a_time(delivery_mutex_);
    std::function<void(PPCContext&)> prepare;
    {
        std::lock_guard lock(mutex_);
        // Copied so that it can run outside the lock. The file bytes are copied while the lock is
        // held, because Add may replace the vector.
        prepare = prepare_;
        const auto file = files_.find(request.id);
        // An id without a file copies nothing, yet its callback still runs and is given the
        // indexed size.
        if (file != files_.end()) {
            // At most the request's size, as the archive stops at the indexed
            // size; up to the top of the guest space, the rest from guest 0 on.
            const std::vector<uint8_t>& bytes = file->second;
            const size_t count = std::min<size_t>(bytes.size(), request.size);
            // For destination 0xFFFFFFF0 and 0x20 bytes the room is 0x10: 16 bytes go to the top
            // of guest space and the other 16 to address 0.
            const uint64_t room = (uint64_t{1} << 32) - request.destination;
            const size_t first = static_cast<size_t>(std::min<uint64_t>(room, count));
            if (first) std::memcpy(base + request.destination, bytes.data(), first);
            if (count > first) std::memcpy(base, bytes.data() + first, count - first);
        }
    }
    if (request.callback == 0) return;
    // The callback runs as the streaming thread completes a read: a context
    // and a stack of its own.
    PPCContext ctx = MakeContext(kStreamingStackTop - 0x100);
    ctx.r3 = request.ticket;
    ctx.r4 = request.destination;
    ctx.r5 = request.size;
    ctx.r6 = request.context;
    ctx.ctr = request.callback;
    ctx.lr = kCompletionReturn;
    // Runs before the context is saved in the completion, so the registers it changes are recorded
    // as the callback received them.
    if (prepare) prepare(ctx);
    Completion completion{request, ctx, {}};
    guest::CallIndirect(ctx, base, request.callback);
    completion.after = ctx;
    // Recorded only once the callback has returned, so Completions called from inside it does not
    // list this one yet.
    std::lock_guard lock(mutex_);
    completions_.push_back(completion);
}

}  // namespace test_support::car_tables
