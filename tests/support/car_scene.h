// The car scene as the car models meet it: the race image (the shared title
// words, race data with n cars) with the scene record at the word 0x826C2E44,
// pool A's record at the word 0x826C2E40 with objects of each kind in its
// lists, the 21 camera passes, the vehicle table, the car sound tables with
// their buffers and the title's sound bank table, and the class tables the
// pool-B constructors store.
//
// Pool B is filled by SetUp, as the scene's set-up fills it: for each kind
// the records are constructed one by one through the function table (the
// kind's constructor when the options name one, else only the pool head:
// ListNode::ListNode, +20 = -1, a virtual table of the fixture's, +16 = 0),
// then numbered in list order. A test binds the fakes it wants before
// SetUp, so that a constructor not built yet can be faked.
//
// Pool A's objects are plain guest blocks (pool head, index, a kind word);
// their set-up and release handlers and readiness checks are recording
// fakes, the checks answering by a script (SetReadyAfter). Pool B's
// handlers other than the car model's and the car body's are recorded, run
// as built where the scene constructs the kind's records (kind 1, the model
// parts), recording fakes otherwise.
//
// The scene's CallLog (support/call_script.h) records the calls a test
// routes through it, for comparison with an expected log written from the
// title's behaviour.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/call_script.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::car_scene {

using physics::ConstantSet;

// Where the fixture's records lie (clear of the race image's, the test stack
// and the scratch page).
inline constexpr uint32_t kPoolA = 0x49000000u;          // 140 bytes
inline constexpr uint32_t kScene = 0x49010000u;          // 5,536 bytes
inline constexpr uint32_t kPoolBRecords = 0x49100000u;   // kind k's n-th record at + kKindStride k + kRecordStride n
inline constexpr uint32_t kKindStride = 0x100000u;
inline constexpr uint32_t kRecordStride = 0x4000u;        // 16 KiB: no record shares a page
inline constexpr uint32_t kPartsRecordStride = 0x10000u;  // kind 1's (37,296-byte model parts records)
inline constexpr uint32_t kPartGroupsRecordStride = 0x8000u;  // kind 5's (16,800-byte part groups records)
constexpr uint32_t RecordStride(uint32_t kind) {
    return kind == 1 ? kPartsRecordStride : kind == 5 ? kPartGroupsRecordStride : kRecordStride;
}
inline constexpr uint32_t kPoolAObjects = 0x49900000u;   // kind k's n-th object at + kKindStride k + kObjectStride n
inline constexpr uint32_t kObjectStride = 0x2000u;
inline constexpr uint32_t kFixtureTables = 0x49F00000u;  // the head-only records' and pool-A objects' virtual tables
inline constexpr uint32_t kVehicles = 0x4A100000u;       // the vehicle table: seven records
inline constexpr uint32_t kVehicleSize = 6272;
inline constexpr uint32_t kVehicleCount = 7;
// The car sound buffers, in physical memory as the audio task allocates
// them: slot i's first buffer at + kSoundSlotStride i, its second
// kSecondBufferOffset after it.
inline constexpr uint32_t kSoundBuffers = 0xA0400000u;
inline constexpr uint32_t kSoundSlotStride = 0x100000u;
inline constexpr uint32_t kSecondBufferOffset = 0x80000u;
// The title's sound bank table (0x82616320): rows 0..kBankRows-1, each row's
// P1 and P2 naming a list of five ids at kBankIds, 64 bytes a list.
inline constexpr uint32_t kBankIds = 0x4A200000u;
inline constexpr uint32_t kBankRows = 48;
// The id in row w's list (0 for P1, 1 for P2), entry e.
constexpr uint32_t BankId(uint32_t w, uint32_t list, uint32_t e) { return 0x1D000000u | w << 12 | list << 8 | e; }

// The fixture's own virtual tables: the head-only pool-B records' of kind k
// at + 16k, pool A's objects' of kind k at + 0x100 + 16k; slot 0 of each is
// kFixtureDelete.
inline constexpr uint32_t kFixtureDelete = 0x820DA000u;
constexpr uint32_t HeadOnlyTable(uint32_t kind) { return kFixtureTables + 16 * kind; }
constexpr uint32_t PoolATable(uint32_t kind) { return kFixtureTables + 0x100 + 16 * kind; }

// Pool-A objects' words besides the pool head.
inline constexpr uint32_t kObjectKind = 24;  // the kind, for a test's reading

struct CarSceneOptions {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t mode = 1;  // the scene's mode word (+4): 1 the race scene
    // Pool-B records of each kind, and pool-A objects of each kind: enough
    // for seven cars (two kind-5 records a car).
    std::array<uint32_t, 8> pool_b{7, 7, 7, 7, 7, 14, 7, 7};
    std::array<uint32_t, 7> pool_a{7, 7, 7, 7, 7, 14, 7};
    // The constructor each kind's records are built with (r3 = the record,
    // r4 = the kind's list), reached through the function table; 0 builds
    // the pool head only. The defaults are the car body's, the model parts
    // record's and the car model's. Of kinds 1..6, a kind with a constructor
    // has its pool-B set-up and release handlers run as built (recorded).
    std::array<uint32_t, 8> constructors{0x820DB770u, 0x820E2F18u, 0, 0, 0, 0, 0, 0x820DB330u};
    uint32_t race_cars = 0;  // race data car entries (race::MakeRaceImage)
    bool sound_buffers = true;  // allocate the seven slots' buffers (else the words hold 0)
};

// The call log and its comparison (support/call_script.h), under the names
// the car scene's tests use.
using test_support::CallLog;
using test_support::ExpectedCall;
using test_support::FirstDifferingCall;
using test_support::LoggedCall;

// Links records into an engine list (head first; count = the number of
// records) with the pool head's words: `vtable` at +0, the list at +4, the
// links at +8 and +12, the state at +16 and the list position at +20.
void LinkPoolRecords(const GuestImage& image, uint32_t list, const std::vector<uint32_t>& records,
                     const std::vector<uint32_t>& states, uint32_t vtable);

// A stand-in engine model for the real binders of the model parts
// (support/engine_model_stand_ins.h): node i names part record nodes[i]
// (-1 none), part record i is named parts[i], skeleton bone i bones[i], and
// the words the stand-in does not write hold patterns. Engine model n lies
// at kEngineModels + kEngineModelStride n, its tables after it.
inline constexpr uint32_t kEngineModels = 0x4B000000u;
inline constexpr uint32_t kEngineModelStride = 0x40000u;
struct EngineModelLayout {
    std::vector<std::string> parts;  // part record i's name
    std::vector<int32_t> nodes;      // node i's part index, -1 none
    std::vector<std::string> bones;  // skeleton bone i's name
};
// The skeleton's posing calls of the bone binding (engine functions the
// binding calls before it reads the bones): faked by the scene as recording
// no-ops where the suite gives them stand-ins.
inline constexpr uint32_t kSkeletonPosing[3] = {0x82599AF0u, 0x82599C58u, 0x825998A0u};

class CarScene {
public:
    explicit CarScene(const CarSceneOptions& options = {});
    CarScene(const CarScene&) = delete;
    CarScene& operator=(const CarScene&) = delete;

    // Constructs pool B's records kind by kind and numbers them (see above).
    void SetUp();

    GuestImage image;
    FakeCallees fakes{image};
    CallLog log;

    const CarSceneOptions& options() const { return options_; }
    // Kind k's n-th pool-B record and pool-A object, and their lists.
    static constexpr uint32_t RecordB(uint32_t kind, uint32_t n) {
        return kPoolBRecords + kKindStride * kind + RecordStride(kind) * n;
    }
    static constexpr uint32_t ObjectA(uint32_t kind, uint32_t n) {
        return kPoolAObjects + kKindStride * kind + kObjectStride * n;
    }
    static uint32_t ListB(uint32_t kind);
    static uint32_t ListA(uint32_t kind);
    // Camera pass n (592 bytes from 0x826BAC00).
    static uint32_t Pass(uint32_t n);
    // Car sound slot i's buffers as the fixture allocated them.
    static constexpr uint32_t FirstBuffer(uint32_t i) { return kSoundBuffers + kSoundSlotStride * i; }
    static constexpr uint32_t SecondBuffer(uint32_t i) { return FirstBuffer(i) + kSecondBufferOffset; }

    // Writes engine model n as `layout` says and answers its address.
    uint32_t PlaceEngineModel(uint32_t n, const EngineModelLayout& layout);
    static constexpr uint32_t EngineModel(uint32_t n) { return kEngineModels + kEngineModelStride * n; }

    // Pool-A object readiness: the check of this object answers 0 for its
    // next `calls` calls, then 1 (objects without a script answer 1).
    void SetReadyAfter(uint32_t object, uint32_t calls) { not_ready_calls_[object] = calls; }

    // Runs the guest function at `address` through the function table with
    // r3..r6, LR = `lr` and r1 on the test stack (an address without a row:
    // the fake bound there); answers the context left.
    PPCContext Run(uint32_t address, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0,
                   uint32_t lr = 0x82100004u);
    // The same through the fake bound at `address` (FakeCallees::Bind), as a
    // translated caller's bl to a callee it does not reach directly finds it,
    // whether or not the address has a row by now.
    PPCContext RunBound(uint32_t address, uint64_t r3, uint64_t r4 = 0, uint32_t lr = 0x82100004u);

    // The title word of the scene's set.
    uint32_t TitleWord(uint32_t address) const { return physics::TitleWordValue(address, options_.constants); }

private:
    void WriteScene();
    void WritePoolA();
    void WritePasses();
    void WriteVehicles();
    void WriteSoundTables();
    void BindPoolFakes();

    CarSceneOptions options_;
    std::map<uint32_t, uint32_t> not_ready_calls_;
    bool posing_bound_ = false;
};

// The function table's entry for a guest address (nullptr when it has none).
PPCFunc* FunctionTableEntry(uint32_t address);
// Runs the function at `address` on `image` (its table entry, or a fake
// bound at an unlisted address) with r3-r6 and the return address given.
PPCContext RunAt(const GuestImage& image, uint32_t address, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6,
                 uint32_t lr);

}  // namespace test_support::car_scene
