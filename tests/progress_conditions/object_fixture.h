// The guest world of the progress conditions object's full operations: the
// data tables' 400 items (written from host records), player 0's item records,
// the object with its ten lists and its record array at chosen addresses
// (one world puts them at the top of the 4 GiB window), a recording fake of
// the condition dispatcher (a record holds when its argument 0 is 1), and
// host models of the operations as the title defines them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "progress_fixture.h"
#include "records/progress_conditions.h"
#include "support/caller_context.h"

namespace progress_test {

namespace pco = progress_conditions::object;
namespace pcl = progress_conditions::list;
namespace pcr = progress_conditions::record;
namespace pci = progress_conditions::item;

// Guest address of a word that holds the address of the tables. The constructor builds the chain:
// this word points at kTables, and the word at kTables + 16 points at the item array, kItems.
inline constexpr uint32_t kTablesWord = 0x826C5CA0u;
inline constexpr uint32_t kTables = 0x40300000u;
inline constexpr uint32_t kItems = 0x40400000u;
inline constexpr uint32_t kItemBytes = 3008;
inline constexpr uint32_t kItemRecords = kSave + progress_conditions::save::kItemRecords;

// Where a world puts the object, its record array and its entry blocks.
struct Layout {
    // WriteObject takes blocks in steps of 0x200, one per list with entries, so ten full lists
    // cover 0x1400 bytes from `blocks`. A new layout must keep that span clear of the object and
    // of the record array, which takes 12 bytes per record.
    uint32_t object, records, blocks;
};
inline constexpr Layout kLowLayout{0x41000000u, 0x41001000u, 0x41002000u};
// The object ends at 2^32; the record array and the last list's block end
// just below it.
inline constexpr Layout kTopLayout{static_cast<uint32_t>(0x100000000ull - 160), 0xFFFFE000u, 0xFFFFC000u};

// `holds` is written to guest memory as the condition's argument 0, 1 or 0. The id matters to
// ConditionStateModel only when the condition does not hold.
struct ConditionData {
    int16_t id = 0;
    bool holds = true;
};

struct ItemData {
    int16_t id = 0;
    uint8_t group = 0;
    int8_t unlock_kind = 0, kind = 0, order = 0;
    int16_t tier = 0;
    uint8_t visibility = 0, any_of = 0, challenger = 0;
    uint16_t link_kind = 0;
    // A negative entry means no link. DoneModel looks at all four entries, ItemStateModel at the
    // first three only.
    std::array<int16_t, 4> linked{-1, -1, -1, -1};
    // All three hold by default. With any_of set, failing `first` alone therefore still gives
    // state 1 through `second`; a test that wants the item locked must fail both. `own` is written
    // to the guest, but the host models do not read it.
    ConditionData first{}, second{}, own{};
};

// Mirrors a 4-byte guest entry. `record` is an index into the record array, and an index past its
// end, such as 0xFFFF, counts as no active record.
struct Entry {
    uint16_t item = 0, record = 0;
    bool operator==(const Entry&) const = default;
};
// In the guest both parts share one block, the locked entries directly behind the available ones.
// The order within each part counts for equality.
struct ListState {
    std::vector<Entry> available, locked;
    bool operator==(const ListState&) const = default;
};
struct RecordState {
    int32_t item = 0;
    uint16_t section = 0xFFFF, offset = 0xFFFF;
    uint32_t state = 0;
    bool operator==(const RecordState&) const = default;
};
struct ObjectState {
    uint32_t encounter = 0;
    std::array<uint32_t, 4> route_flags{};
    std::array<ListState, 10> lists{};
    std::vector<RecordState> records;
    bool operator==(const ObjectState&) const = default;
};

// googletest finds these PrintTo overloads by argument-dependent lookup, so they must stay in the
// namespace of the types they print.
inline void PrintTo(const Entry& e, std::ostream* os) { *os << "{" << e.item << ", " << e.record << "}"; }
inline void PrintTo(const RecordState& r, std::ostream* os) {
    *os << "{item " << r.item << " at " << r.section << ":" << r.offset << " state " << r.state << "}";
}
inline void PrintTo(const ListState& l, std::ostream* os) {
    *os << "available " << testing::PrintToString(l.available) << " locked " << testing::PrintToString(l.locked);
}
// Lists without entries are left out, so a list number that does not appear had neither available
// nor locked entries.
inline void PrintTo(const ObjectState& o, std::ostream* os) {
    for (size_t k = 0; k < o.lists.size(); ++k)
        if (!o.lists[k].available.empty() || !o.lists[k].locked.empty())
            *os << "\n  list " << k << ": " << testing::PrintToString(o.lists[k]);
    *os << "\n  records " << testing::PrintToString(o.records);
}

class ObjectWorld : public ProgressWorld {
public:
    explicit ObjectWorld(ConstantSet set = ConstantSet::kPlausible, Layout layout = kLowLayout)
        : ProgressWorld(set), layout_(layout), fakes_(image()) {
        image().Write<uint32_t>(kTablesWord, kTables);
        image().Write<uint32_t>(kTables + 16, kItems);
        for (int16_t i = 0; i < static_cast<int16_t>(pci::kCount); ++i) {
            ItemData data;
            data.id = i;
            data.group = 200;  // a group of its own: no walk meets it
            // Kind 9 is none of the kinds ItemStateModel treats specially: such an item is not
            // blocked itself and does not block an item of kind 2. An item of kind 5 is still
            // blocked by it while its finish counter is 0.
            data.unlock_kind = 9;
            // The append must come before SetItem, which assigns through items_.at(id). Appending
            // in id order also makes the index equal to the id, which ItemOf relies on.
            items_.push_back(data);
            SetItem(data);
            Finish(i, 1);
        }
        // r3 carries the condition's address, and the word at +4 is the argument WriteCondition
        // stores. Exactly 1 counts as holding; other values give 0.
        fakes_.BindBody(progress_conditions::fn::kEvaluate, [](PPCContext& ctx, uint8_t* base) {
            ctx.r3 = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r3) + 4) == 1 ? 1 : 0;
        });
    }

    FakeCallees& fakes() { return fakes_; }
    const Layout& layout() const { return layout_; }
    // Range-checked: a negative id converts to a huge index and throws std::out_of_range, so
    // callers with a possibly negative id must test it first, as Promotable does.
    const ItemData& ItemOf(int16_t id) const { return items_.at(id); }

    static uint32_t ItemAddress(int32_t id) { return kItems + kItemBytes * static_cast<uint32_t>(id); }

    // Updates the host copy and the guest item together. The models read the first and guest code
    // the second, so a change made on one side only would make them disagree. The whole item is
    // replaced, not merged.
    void SetItem(const ItemData& data) {
        items_.at(data.id) = data;
        const uint32_t a = ItemAddress(data.id);
        const GuestImage& m = image();
        m.Write<int16_t>(a + pci::kId, data.id);
        m.Write<uint8_t>(a + pci::kGroup, data.group);
        m.Write<int8_t>(a + pci::kUnlockKind, data.unlock_kind);
        m.Write<int8_t>(a + pci::kKind, data.kind);
        m.Write<int8_t>(a + pci::kOrderKey, data.order);
        m.Write<int16_t>(a + pci::kTier, data.tier);
        m.Write<uint8_t>(a + pci::kVisibility, data.visibility);
        m.Write<uint8_t>(a + pci::kAnyOf, data.any_of);
        m.Write<uint16_t>(a + pci::kLinkKind, data.link_kind);
        m.Write<uint8_t>(a + pci::kChallenger, data.challenger);
        for (uint32_t k = 0; k < 4; ++k) m.Write<int16_t>(a + pci::kLinked + 2 * k, data.linked[k]);
        WriteCondition(a + pci::kUnlockBlock + 8, data.first);
        WriteCondition(a + pci::kUnlockBlock + 28, data.second);
        WriteCondition(a + pci::kOwnCondition, data.own);
    }
    // Player 0's item record of `id`: its three counters.
    void Counters(int16_t id, uint16_t first, uint16_t finish, int16_t third) const {
        // Records are 12 bytes apart, so id 3 starts at +36. The bytes from +6 on are left as they
        // are.
        const uint32_t r = kItemRecords + 12u * static_cast<uint32_t>(id);
        image().Write<uint16_t>(r + 0, first);
        image().Write<uint16_t>(r + 2, finish);
        image().Write<int16_t>(r + 4, third);
    }
    // Reads the middle counter from guest memory, not from a host copy, so the models see the
    // counters as they stand at the time of the call.
    bool Finished(int16_t id) const {
        return image().Read<uint16_t>(kItemRecords + 12u * static_cast<uint32_t>(id) + 2) != 0;
    }

    // Writes the object at the layout's addresses and points the instance
    // word at it; a list without entries gets no block.
    void WriteObject(const ObjectState& o, bool with_records_array = true) const {
        const GuestImage& m = image();
        const uint32_t b = layout_.object;
        // Clearing first leaves null pointers for empty lists and for an omitted record array,
        // even when an earlier object was written at the same address.
        for (uint32_t k = 0; k < pco::kSize; k += 4) m.Write<uint32_t>(b + k, 0);
        m.Write<uint32_t>(b + pco::kEncounterPending, o.encounter);
        for (uint32_t f = 0; f < 4; ++f) m.Write<uint32_t>(b + pco::kRouteFlag1 + 4 * f, o.route_flags[f]);
        // The count is written even when with_records_array is false, which gives an object that
        // counts records but has a null array.
        m.Write<int16_t>(b + pco::kRecordCount, static_cast<int16_t>(o.records.size()));
        uint32_t block = layout_.blocks;
        for (uint32_t k = 0; k < 10; ++k) {
            const ListState& l = o.lists[k];
            const uint32_t list = b + pco::kLists + 12 * k;
            const uint32_t n = static_cast<uint32_t>(l.available.size() + l.locked.size());
            m.Write<int16_t>(list + pcl::kAvailable, static_cast<int16_t>(l.available.size()));
            m.Write<int16_t>(list + pcl::kLocked, static_cast<int16_t>(l.locked.size()));
            // Skips the block step at the end of the loop too, so blocks go to the non-empty lists
            // in sequence and a block's address does not tell the list number.
            if (n == 0) continue;
            m.Write<uint32_t>(list + pcl::kEntries, block);
            // With three available entries the locked part starts at block + 12. With no locked
            // entries this points just past the last available one.
            m.Write<uint32_t>(list + pcl::kLockedPart, block + 4 * static_cast<uint32_t>(l.available.size()));
            uint32_t at = block;
            for (const auto* part : {&l.available, &l.locked})
                for (const Entry& e : *part) {
                    m.Write<uint16_t>(at, e.item);
                    m.Write<uint16_t>(at + 2, e.record);
                    at += 4;
                }
            // 0x200 bytes hold 128 entries; a longer list would run into the next list's block.
            block += 0x200;
        }
        if (with_records_array && !o.records.empty()) {
            m.Write<uint32_t>(b + pco::kRecords, layout_.records);
            for (size_t r = 0; r < o.records.size(); ++r) {
                const uint32_t a = layout_.records + 12 * static_cast<uint32_t>(r);
                m.Write<int32_t>(a + pcr::kItem, o.records[r].item);
                m.Write<uint16_t>(a + pcr::kSection, o.records[r].section);
                m.Write<uint16_t>(a + pcr::kOffset, o.records[r].offset);
                m.Write<uint32_t>(a + pcr::kState, o.records[r].state);
            }
        }
        m.Write<uint32_t>(progress_conditions::kInstance, b);
    }

    // Reads at the layout's address, not through the instance word. Null pointers come back as
    // empty vectors whatever the counts say, so an object written without its record array reads
    // back with no records.
    ObjectState ReadObject() const {
        const GuestImage& m = image();
        const uint32_t b = layout_.object;
        ObjectState o;
        o.encounter = m.Read<uint32_t>(b + pco::kEncounterPending);
        for (uint32_t f = 0; f < 4; ++f) o.route_flags[f] = m.Read<uint32_t>(b + pco::kRouteFlag1 + 4 * f);
        for (uint32_t k = 0; k < 10; ++k) {
            const uint32_t list = b + pco::kLists + 12 * k;
            const int16_t available = m.Read<int16_t>(list + pcl::kAvailable);
            const int16_t locked = m.Read<int16_t>(list + pcl::kLocked);
            const uint32_t entries = m.Read<uint32_t>(list + pcl::kEntries);
            if (entries == 0) continue;
            // A failed expectation is reported but does not stop the read: both parts are still
            // taken from `entries`, split at the available count.
            EXPECT_EQ(m.Read<uint32_t>(list + pcl::kLockedPart), entries + 4u * static_cast<uint32_t>(available))
                << "list " << k << ": the locked part starts behind the available part";
            for (int16_t j = 0; j < available + locked; ++j) {
                const Entry e{m.Read<uint16_t>(entries + 4u * j), m.Read<uint16_t>(entries + 4u * j + 2)};
                (j < available ? o.lists[k].available : o.lists[k].locked).push_back(e);
            }
        }
        const int16_t count = m.Read<int16_t>(b + pco::kRecordCount);
        const uint32_t records = m.Read<uint32_t>(b + pco::kRecords);
        for (int16_t r = 0; records != 0 && r < count; ++r) {
            const uint32_t a = records + 12u * static_cast<uint32_t>(r);
            o.records.push_back({m.Read<int32_t>(a + pcr::kItem), m.Read<uint16_t>(a + pcr::kSection),
                                 m.Read<uint16_t>(a + pcr::kOffset), m.Read<uint32_t>(a + pcr::kState)});
        }
        return o;
    }
    uint32_t ListAddress(uint32_t kind) const { return layout_.object + pco::kLists + 12 * kind; }

    // Host models, from the title's definitions, over the items and records
    // of this world (the dispatcher answering as its fake does).
    uint32_t ConditionStateModel(const ConditionData& c) const {
        // States are 1 for met, 0 for not met and 2 for a third outcome that some ids give when
        // they fail. Failing id 23 gives 2, failing id 22 gives 0, and id 67 counts as met even
        // when it fails.
        if (c.holds) return 1;
        const int32_t id = c.id;
        if ((id >= 6 && id <= 21) || id == 23 || id == 24 || id == 65) return 2;
        return id == 67 ? 1 : 0;
    }
    // Combines the two unlock conditions. With any_of, 1 wins over 2 and 2 over 0; without it, 0
    // wins over 2 and 2 over 1. States 1 and 2 thus give 1 with any_of and 2 without; states 0 and
    // 2 give 2 and 0.
    uint32_t PlainStateModel(const ItemData& item) const {
        const uint32_t a = ConditionStateModel(item.first), b = ConditionStateModel(item.second);
        if (item.any_of != 0) {
            if (a == 1) return 1;
            if (b == 1) return 1;
            return (a == 2 || b == 2) ? 2 : 0;
        }
        if (a == 0) return 0;
        if (b == 0) return 0;
        return (a == 2 || b == 2) ? 2 : 1;
    }
    uint32_t ItemStateModel(int16_t id) const {
        const ItemData& item = ItemOf(id);
        const uint32_t plain = PlainStateModel(item);
        bool blocked = false;
        // `blocked` is assigned afresh for each item, so the loop must stop at the first blocker
        // or the next item would overwrite the result.
        for (int16_t i = 0; i < static_cast<int16_t>(pci::kCount) && !blocked; ++i) {
            const ItemData& other = ItemOf(i);
            if (item.unlock_kind == 2)
                blocked = other.group == item.group && other.unlock_kind == 0 && !Finished(i) &&
                          i != item.linked[0] && i != item.linked[1] && i != item.linked[2];
            else if (item.unlock_kind == 5)
                blocked = !Finished(i) && other.unlock_kind != 5;
        }
        // Blocking only turns state 1 into 2; states 0 and 2 pass through unchanged.
        return blocked && plain == 1 ? 2 : plain;
    }
    bool DoneModel(int16_t id, int depth = 0) const {
        if (!Finished(id)) return false;
        const ItemData& item = ItemOf(id);
        for (int16_t linked : item.linked) {
            if (linked < 0) continue;
            if (!Finished(linked)) return false;
            // Link kind 3 follows the links of linked items as well. The depth limit ends a cycle:
            // two finished items that link to each other count as done once it is reached.
            if (item.link_kind == 3 && depth < 400 && !DoneModel(linked, depth + 1)) return false;
        }
        return true;
    }
    // The first pass swaps entries that are not done to the front and counts them in n; the second
    // orders only those n. The swaps do not keep the order of the done entries: done A, done B,
    // open C becomes C, B, A.
    void SortAvailableModel(ListState& l) const {
        auto& a = l.available;
        size_t n = 0;
        for (size_t j = 0; j < a.size(); ++j) {
            if (!DoneModel(static_cast<int16_t>(a[j].item))) {
                ++n;
                continue;
            }
            for (size_t q = j + 1; q < a.size(); ++q)
                if (!DoneModel(static_cast<int16_t>(a[q].item))) {
                    std::swap(a[j], a[q]);
                    ++n;
                    break;
                }
        }
        for (size_t p = 0; p < n; ++p)
            for (size_t q = p + 1; q < n; ++q) {
                const ItemData &ip = ItemOf(static_cast<int16_t>(a[p].item)), &iq = ItemOf(static_cast<int16_t>(a[q].item));
                // Higher unlock_kind comes first, then lower order, then lower item id. The final
                // <= also swaps entries of the same item, so records 0 and 1 of one item come out
                // as 1, 0. That is not a strict ordering, so std::sort cannot replace these loops.
                const bool first = iq.unlock_kind != ip.unlock_kind ? iq.unlock_kind > ip.unlock_kind
                                   : iq.order != ip.order       ? iq.order < ip.order
                                                                : a[q].item <= a[p].item;
                if (first) std::swap(a[p], a[q]);
            }
    }
    // Moves the first m locked entries into the available part.
    static void Join(ListState& l, size_t m) {
        // The copy must come before the erase, which removes the entries it reads. m must not
        // exceed the locked count.
        l.available.insert(l.available.end(), l.locked.begin(), l.locked.begin() + static_cast<std::ptrdiff_t>(m));
        l.locked.erase(l.locked.begin(), l.locked.begin() + static_cast<std::ptrdiff_t>(m));
    }
    static void PromoteActiveModel(ListState& l, const std::vector<RecordState>& records) {
        // The bounds test comes first so that a record index of 0xFFFF is treated as inactive
        // instead of reading past the vector.
        auto active = [&](const Entry& e) { return e.record < records.size() && records[e.record].state != 0; };
        auto& k = l.locked;
        size_t m = 0;
        for (size_t j = 0; j < k.size(); ++j) {
            if (active(k[j])) {
                ++m;
                continue;
            }
            // Swaps the next active entry into place, so the m active ones end up in front, where
            // Join expects them. Locked A, B, C with only C active becomes C, B, A; C then joins
            // the available part and B, A stay locked.
            for (size_t q = j + 1; q < k.size(); ++q)
                if (active(k[q])) {
                    std::swap(k[j], k[q]);
                    ++m;
                    break;
                }
        }
        Join(l, m);
    }
    bool Promotable(const Entry& e) const {
        const int16_t id = static_cast<int16_t>(e.item);
        return id >= 0 && ItemOf(id).visibility == 1 && ItemStateModel(id) == 1;
    }
    void PromoteUnlockedModel(ListState& l) const {
        auto& k = l.locked;
        // Both parts are joined into one sequence, as they lie in the guest block, so a promotion
        // only moves the boundary between them.
        std::vector<Entry> all = l.available;
        const size_t a0 = all.size();
        all.insert(all.end(), k.begin(), k.end());
        size_t available = a0, m = 0, e = 0;
        for (size_t i = 0; i < k.size(); ++i) {
            const Entry entry = all[a0 + i];
            if (!Promotable(entry)) continue;
            // While fewer than six are available, the entry moves to the end of the available
            // part. Erasing at a0 + i and inserting at a0 + m, with m <= i, shifts only what lies
            // between, so later locked entries keep their index.
            if (available < 6) {
                all.erase(all.begin() + static_cast<std::ptrdiff_t>(a0 + i));
                all.insert(all.begin() + static_cast<std::ptrdiff_t>(a0 + m), entry);
                ++available;
                ++m;
            } else if (e < available) {
                // With no room left, the entry trades places with an available one, from the last
                // slot backwards: with six available the first trade uses index 5, the second
                // index 4. The displaced entry becomes locked and loses its record index. Once
                // each slot has been traded, further entries stay locked.
                ++e;
                std::swap(all[a0 + i], all[available - e]);
                all[a0 + i].record = 0xFFFF;
            }
        }
        l.available.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(available));
        l.locked.assign(all.begin() + static_cast<std::ptrdiff_t>(available), all.end());
        // Only trades cause a sort; entries that were merely added stay in the order they were
        // found.
        if (e != 0) SortAvailableModel(l);
    }
    int32_t ScanModel(const ObjectState& o) const {
        for (const RecordState& r : o.records) {
            if (r.state == 0) continue;
            const ItemData& item = ItemOf(static_cast<int16_t>(r.item));
            if (item.challenger != 1) continue;
            const uint32_t rec = kItemRecords + 12u * static_cast<uint32_t>(item.id);
            // The sum is cut to 16 signed bits, so large counters can count as not positive: a
            // first counter of 40000 with the others 0 gives -25536, and the item is returned.
            const int16_t sum = static_cast<int16_t>(image().Read<uint16_t>(rec) + image().Read<int16_t>(rec + 4) +
                                                     image().Read<int16_t>(rec + 2));
            if (sum <= 0) return item.id;
        }
        return -1;
    }
    // Changes the given state in place and leaves guest memory alone. Records are activated first
    // because both the promotion and the final scan depend on their state. Record items must be
    // valid ids, since ItemOf throws otherwise.
    int32_t RefreshModel(ObjectState& o) const {
        for (RecordState& r : o.records) {
            const int16_t id = static_cast<int16_t>(r.item);
            if (r.state == 0 && ItemOf(id).visibility == 1 && ItemStateModel(id) == 1) r.state = 1;
        }
        // Only the first four lists are promoted and sorted; lists 4 to 9 stay as given.
        for (uint32_t k = 0; k < 4; ++k) {
            PromoteActiveModel(o.lists[k], o.records);
            SortAvailableModel(o.lists[k]);
        }
        return ScanModel(o);
    }

private:
    void WriteCondition(uint32_t a, const ConditionData& c) const {
        image().Write<int16_t>(a + 0, 1);
        image().Write<int16_t>(a + 2, c.id);
        // Must stay in step with the fake dispatcher, which compares this word with 1.
        image().Write<int32_t>(a + 4, c.holds ? 1 : 0);
    }

    Layout layout_;
    FakeCallees fakes_;
    std::vector<ItemData> items_;
};

// A run of a guest function from a caller with r3..r5.
inline PPCContext RunGuest(const ObjectWorld& w, PPCFunc* f, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
    // Each run starts from a fresh context. The returned one holds the registers as the function
    // left them, with a result in r3; effects on the object are read with ReadObject.
    PPCContext ctx = test_support::CallerContext(r3);
    ctx.r4 = r4;
    ctx.r5 = r5;
    f(ctx, w.base());
    return ctx;
}

}  // namespace progress_test
