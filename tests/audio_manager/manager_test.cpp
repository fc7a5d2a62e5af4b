// The audio manager: creation and construction word for word, the four
// registrations, the per-frame update's steps, messages 5 and 6, the settings
// job's body with and without its file, the forwarders to the engine wrapper,
// the listener and the owner, the one-shot sounds' deletion and destruction.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "records/audio_manager.h"
#include "sound_cues/flags.h"
#include "support/log_file_capture.h"
#include "support/short_string_body.h"
#include "support/scoped_switch.h"

namespace audio_manager_test {
namespace {
namespace QEL_TEST_UNIT {

namespace am = audio_manager;
namespace fn = audio_manager::fn;
using Log = std::vector<std::string>;

// The words a newly built manager holds, offset by offset, as the record's
// description gives them (the list heads and the slot storage checked apart).
std::map<uint32_t, uint32_t> ExpectedWords(uint32_t manager, uint32_t owner) {
    // The record holds three tables at +0, +4 and +8. The words at +1536 and +1548 are the two
    // lists' counts. The job's words start at +1584, and the last four, from +1608, form its
    // delegate in the order table, object, function, adjustment, so the object is the manager
    // itself.
    return {
        {0, 0x82008388u},    {4, 0x82008374u},     {8, 0x82008364u},    {12, owner},
        {1536, 0},           {1548, 0},            {1552, 1},           {1584, 0x820066DCu},
        {1588, 0x82002908u}, {1592, 0},            {1596, 0},           {1604, 0},
        {1608, 0x8200833Cu}, {1612, manager},      {1616, 0x82118638u}, {1620, 0},
    };
}

class Manager : public AudioTest {
protected:
    // The blocks of `of` in the order operator delete got them (the lists'
    // nodes, which go the same way, left out).
    std::vector<uint32_t> DeletedOf(const std::vector<uint32_t>& of) const {
        // A block deleted twice appears twice here, so comparing with the expected list catches a
        // double delete as well as a wrong order.
        std::vector<uint32_t> seen;
        for (uint32_t block : deleted_)
            if (std::find(of.begin(), of.end(), block) != of.end()) seen.push_back(block);
        return seen;
    }
};

// Reads the finished record straight from guest memory at literal offsets, so a moved field shows
// up here even if the shared offset constants moved with it.
TEST_F(Manager, IsBuiltWordForWord) {
    const uint32_t m = NewManager("audio");
    for (const auto& [offset, value] : ExpectedWords(m, owner_)) {
        EXPECT_EQ(Read<uint32_t>(m + offset), value) << "+" << offset;
    }
    // The three flags are single bytes, so they are checked apart from the word map: +1601 alone
    // starts at 1.
    EXPECT_EQ(Read<uint8_t>(m + 1600), 0);
    EXPECT_EQ(Read<uint8_t>(m + 1601), 1);
    EXPECT_EQ(Read<uint8_t>(m + 1602), 0) << "the job is not pending";
    EXPECT_EQ(Slots(m), (std::vector<uint32_t>{0, 0, 0}));
    // The words at +1516 and +1520 are the storage's begin and end: three slots of four bytes give
    // 12.
    EXPECT_EQ(Read<uint32_t>(m + 1520) - Read<uint32_t>(m + 1516), 12u);
    // A list keeps its head pointer at +4 and its count at +8. For 1528 and 1540 that puts the
    // heads at +1532 and +1544 and the counts at +1536 and +1548, which the word map has already
    // checked as 0.
    for (uint32_t list : {1528u, 1540u}) {
        const uint32_t head = Read<uint32_t>(m + list + 4);
        EXPECT_TRUE(Allocated(head)) << "+" << list;
        EXPECT_EQ(Read<uint32_t>(head), head) << "an empty list's head links to itself";
        EXPECT_EQ(Read<uint32_t>(head + 4), head);
    }
    // The name: in place, its length and the in-place capacity.
    EXPECT_EQ(test_support::TextAt(image_, m + 1560), "audio");
    // "audio" has 5 characters. The capacity of 15 marks text stored in place at +1560; a larger
    // capacity makes the first word a pointer instead.
    EXPECT_EQ(Read<uint32_t>(m + 1576), 5u);
    EXPECT_EQ(Read<uint32_t>(m + 1580), 15u);
    // The engine wrapper's settings buffer, size and cue engine words are 0
    // (no engine until the settings job has run, whatever the heap handed
    // out); nothing else of the constructor's own writes the wrapper's bytes
    // or the listener (their fakes write nothing either).
    for (uint32_t offset = 16; offset < 28; offset += 4) EXPECT_EQ(Read<uint32_t>(m + offset), 0u) << "+" << offset;
    // Fresh heap blocks come filled with 0xCD, so a byte the constructor wrote would differ from
    // it. ASSERT stops at the first difference instead of reporting up to 1484 of them.
    for (uint32_t offset = 28; offset < 1512; ++offset) ASSERT_EQ(Read<uint8_t>(m + offset), 0xCD) << "+" << offset;
}

// The log is not cleared after NewManager, so it covers the whole creation. Besides the order,
// this checks each call's receiver and what the job service and the registry were handed.
TEST_F(Manager, ConstructsInOrderAndRegistersFourHandlers) {
    const uint32_t m = NewManager();
    // A registry line names the slot called and the message id, so "registry.4 7" is slot 4 with
    // id 7. The owner is asked for its registry again before each of the four registrations.
    EXPECT_EQ(log_, (Log{"Listener::Listener", "BankSlotVector::Construct", "engine.StartOutput", "engine.Start3D",
                         "owner.jobs", "jobs.add", "owner.registry", "registry.4 7", "owner.registry", "registry.3 1",
                         "owner.registry", "registry.2 6", "owner.registry", "registry.1 8"}));
    // The recorded value starts as 0xDEAD, so 0 also proves that the output's start ran. By the
    // end of construction the same word, at +1612, holds the manager.
    EXPECT_EQ(delegate_object_at_output_, 0u) << "the job's delegate is empty until the output has started";

    const struct {
        uint32_t address;
        uint32_t offset;
    } receivers[] = {{fn::kListenerConstruct, am::kListener},
                     {fn::kSlotVectorConstruct, am::kSlots},
                     {fn::kEngineStartOutput, am::kEngine},
                     {fn::kEngineStart3D, am::kEngine}};
    // Each callee must run exactly once and get the address of its own part of the record, not the
    // record's start.
    for (const auto& [address, offset] : receivers) {
        const auto calls = fakes_.CallsTo(address);
        ASSERT_EQ(calls.size(), 1u) << std::hex << address;
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), m + offset) << std::hex << address;
    }
    const PPCContext vector = fakes_.CallsTo(fn::kSlotVectorConstruct)[0].at_entry;
    EXPECT_EQ(vector.r4, 3u) << "the count read through the pointer";
    // The fill also starts as 0xDEAD in the fixture, so 0 can come only from the recorded call.
    EXPECT_EQ(slot_fill_, 0u) << "the fill";

    ASSERT_EQ(queued_jobs_.size(), 1u);
    EXPECT_EQ(queued_jobs_[0], std::make_pair(m + am::kJob, 0u));
    // Adding a job is slot 1 of the job service's table, hence the word at +4 of that table.
    const auto jobs = fakes_.CallsTo(Read<uint32_t>(Read<uint32_t>(jobs_) + 4));
    EXPECT_EQ(static_cast<uint32_t>(jobs[0].at_entry.r3), jobs_) << "the job service as receiver";

    // Pairs of registry slot and handler, in registration order. Three of the handlers are run by
    // other tests here: 0x82117E88 forwards to the engine's DoWork, 0x82119118 is the per-frame
    // update and 0x82119188 handles messages 5 and 6.
    const std::vector<std::pair<uint32_t, uint32_t>> handlers = {
        {4, 0x82106540u}, {3, 0x82117E88u}, {2, 0x82119118u}, {1, 0x82119188u}};
    ASSERT_EQ(registrations_.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(registrations_[i].slot, handlers[i].first);
        EXPECT_EQ(registrations_[i].table, 0x8200833Cu);
        EXPECT_EQ(registrations_[i].object, m);
        EXPECT_EQ(registrations_[i].function, handlers[i].second);
        EXPECT_EQ(registrations_[i].adjustment, 0u);
    }
    // The stack delegate is left with its base table after each registration.
    const uint32_t slot1 = Read<uint32_t>(Read<uint32_t>(registry_) + 4);
    // r5 still points at the delegate on the guest stack. Its first word is read after creation
    // has returned, so it shows what the teardown left, while the registrations above hold the
    // words as they were during the call.
    const auto last = fakes_.CallsTo(slot1);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(last[0].at_entry.r3), registry_);
    EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(last[0].at_entry.r5)), 0x82000ABCu);
}

// Calls Create directly because NewManager is for a successful creation. The empty log shows that
// neither a part's constructor nor the owner was reached once the allocation had failed.
TEST_F(Manager, CreateWithNoMemoryReturnsZeroAndConstructsNothing) {
    FailAllocationsOf(am::kSize);
    image_.WriteText(kSettingsName, "audio");
    EXPECT_EQ(static_cast<uint32_t>(Run(&sub_82119B38, owner_, kSettingsName, WordHolding(3)).r3), 0u);
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(registrations_.empty());
}

// The per-frame update: the job's state and pending byte decide only step 2.
struct UpdateCase {
    // The job runs only when the state is 3 and the pending byte is set; either one alone is not
    // enough.
    uint32_t state;
    uint8_t pending;
    bool runs_job;
};

class ManagerUpdate : public Manager, public testing::WithParamInterface<UpdateCase> {};

// Checks the update's full call sequence with two sounds in the list. No emitter is reported as
// stopped, so the removal at the end asks both and deletes neither.
TEST_P(ManagerUpdate, RunsItsStepsInOrder) {
    const uint32_t m = NewManager();
    // The emitter addresses are made up. That is enough here because the functions that receive
    // them are recording fakes.
    const uint32_t first = AddOneShot(m, 0x40E00000u), second = AddOneShot(m, 0x40E00400u);
    // The executor's call is slot 1 of its table; slot 0 is left 0 because the update does not use
    // it.
    const uint32_t executor = Object({0, Handler("job.wait")});
    // The job's state is the word at +12, its pending flag the byte at +18 and its executor the
    // word at +20. They are written after creation, which leaves all three 0.
    Write<uint32_t>(m + am::kJob + 12, GetParam().state);
    Write<uint8_t>(m + am::kJob + 18, GetParam().pending);
    Write<uint32_t>(m + am::kJob + 20, executor);
    log_.clear();
    Run(&sub_82119118, m);
    Log expected{"engine.DoWork"};
    if (GetParam().runs_job) expected.push_back("job.wait");
    for (const char* step : {"ReleaseIdleBanks", "ReleaseIdleBanks"}) expected.push_back(step);
    // The sound is logged as a decimal distance from the heap's start, which tells the two apart
    // and fixes their order.
    expected.push_back("Sound::Update " + std::to_string(first - kHeapStart));
    expected.push_back("Sound::Update " + std::to_string(second - kHeapStart));
    expected.push_back("Emitter::IsPlaying");  // the removal asks each sound, in list order
    expected.push_back("Emitter::IsPlaying");
    EXPECT_EQ(log_, expected);
    // Running the job clears the pending byte, so the next update does not run it again. Otherwise
    // the byte keeps its value, as with state 2 and pending 1.
    EXPECT_EQ(Read<uint8_t>(m + am::kJob + 18), GetParam().runs_job ? 0 : GetParam().pending);
    for (uint32_t address : {fn::kEngineDoWork}) {
        EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(address).back().at_entry.r3), m + am::kEngine);
    }
    for (uint32_t address : {fn::kReleaseIdleBanks}) {
        EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(address).back().at_entry.r3), m);
    }
}

// States 2 and 4 with the pending byte set bracket the one that runs, and state 3 without it shows
// that the byte is needed too.
INSTANTIATE_TEST_SUITE_P(ByJobState, ManagerUpdate,
                         testing::Values(UpdateCase{0, 0, false}, UpdateCase{0, 1, false}, UpdateCase{2, 1, false},
                                         UpdateCase{3, 0, false}, UpdateCase{3, 1, true}, UpdateCase{4, 1, false}),
                         [](const testing::TestParamInfo<UpdateCase>& info) {
                             // Builds names such as State3Pending1, since GoogleTest accepts only
                             // letters, digits and underscores here. The pending byte is promoted
                             // to int, so it prints as a number and not as a character.
                             return "State" + std::to_string(info.param.state) + "Pending" +
                                    std::to_string(info.param.pending);
                         });

// State 3 and a set pending byte ask for the call, but the executor word at +20 is still 0 from
// construction. The update must log the refusal and go on with its remaining steps.
TEST_F(Manager, PendingJobWithoutCallableIsRefusedWithOneLine) {
    const uint32_t m = NewManager();
    Write<uint32_t>(m + am::kJob + 12, 3);
    Write<uint8_t>(m + am::kJob + 18, 1);
    // The capture has to exist before the update runs in order to see the line it writes.
    test_support::LogFileCapture capture;
    log_.clear();
    Run(&sub_82119118, m);
    EXPECT_EQ(log_[0], "engine.DoWork");
    EXPECT_EQ(log_[1], "ReleaseIdleBanks") << "nothing is called for the job";
    EXPECT_EQ(Read<uint8_t>(m + am::kJob + 18), 1) << "the call is left as it was";
    EXPECT_NE(capture.Text().find("is pending but has no executor"), std::string::npos);
}

// One sound has an emitter and one has none, so both ways of deleting a sound are covered, and the
// element in the tracked list shows that message 5 empties only the one-shot list.
TEST_F(Manager, MessageFiveDeletesTheOneShotsThenCallsSlot23ThenDeletesTheBanks) {
    const uint32_t m = NewManager();
    // Slot 23 is called through the manager's primary table, so the fake goes into the table in
    // guest memory, not at a function's address.
    Write<uint32_t>(am::kPrimaryTable + 4 * 23, Handler("slot 23"));
    const uint32_t emitter = static_cast<uint32_t>(Run(&sub_825A6880, 300).r3);
    const uint32_t with_emitter = AddOneShot(m, emitter), without = AddOneShot(m, 0);
    const uint32_t tracked = static_cast<uint32_t>(Run(&sub_825A6880, 24).r3);
    // Inserting before the head node appends to the list. The element is passed by pointer, hence
    // the word that holds it.
    Run(&sub_82095958, m + am::kTracked, Read<uint32_t>(m + am::kTracked + 4), WordHolding(tracked));
    log_.clear();
    deleted_.clear();
    Run(&sub_82119188, m, registry_, WordHolding(5));
    // Both DestroyCue calls belong to the one sound with an emitter, as the loop below confirms;
    // the sound whose emitter is 0 causes none.
    EXPECT_EQ(log_, (Log{"Emitter::DestroyCue", "Emitter::DestroyCue", "slot 23", "DeleteAllBanks"}));
    for (const auto& call : fakes_.CallsTo(fn::kEmitterDestroyCue)) {
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), emitter);
    }
    EXPECT_EQ(DeletedOf({emitter, with_emitter, without, tracked}), (std::vector<uint32_t>{emitter, with_emitter, without}))
        << "the emitter before its sound, the sounds in list order";
    EXPECT_TRUE(ListElements(m + am::kOneShots).empty());
    EXPECT_EQ(Read<uint32_t>(m + am::kOneShots + 8), 0u);
    EXPECT_EQ(ListElements(m + am::kTracked), (std::vector<uint32_t>{tracked})) << "tracked sounds stay";
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(fn::kDeleteAllBanks).back().at_entry.r3), m);
}

// The ids go in the order they were registered, each through the slot four above the registering
// one: id 7 went in by slot 4 and leaves by slot 8, id 8 went in by slot 1 and leaves by slot 5.
TEST_F(Manager, MessageSixUnregistersTheFourKeysInOrder) {
    const uint32_t m = NewManager();
    log_.clear();
    const uint32_t dispatcher = registry_;
    // The handler gets the dispatcher in r4 and a pointer to the message id in r5. The
    // unregistering calls must go to that dispatcher.
    Run(&sub_82119188, m, dispatcher, WordHolding(6));
    EXPECT_EQ(unregistrations_, (std::vector<std::pair<uint32_t, uint32_t>>{{8, 7}, {7, 1}, {6, 6}, {5, 8}}));
    for (uint32_t slot = 5; slot <= 8; ++slot) {
        const auto calls = fakes_.CallsTo(Read<uint32_t>(Read<uint32_t>(dispatcher) + 4 * slot));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), dispatcher);
    }
}

// The values include the neighbours of 5 and 6, and 0x105, whose low byte is 5, so a handler
// comparing only the low byte would fail. The one-shot sound gives a wrongly taken deletion
// something to change.
TEST_F(Manager, OtherMessagesChangeNothing) {
    const uint32_t m = NewManager();
    AddOneShot(m, 0);
    std::vector<uint8_t> before(am::kSize);
    for (uint32_t i = 0; i < am::kSize; ++i) before[i] = Read<uint8_t>(m + i);
    log_.clear();
    for (uint32_t message : {0u, 1u, 4u, 7u, 8u, 0x105u, 0xFFFFFFFFu}) Run(&sub_82119188, m, registry_, WordHolding(message));
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(unregistrations_.empty());
    for (uint32_t i = 0; i < am::kSize; ++i) ASSERT_EQ(Read<uint8_t>(m + i), before[i]) << "+" << i;
}

// The settings job's body, with the stream's functions recorded.
class Settings : public Manager {
protected:
    // The job's body reaches the two category functions through slots 29 and 30 of the primary
    // table. The translated forwarders are put there and made findable by address, so the calls
    // run on to the engine's fakes and their log lines.
    Settings() {
        image_.WriteText(am::data::kPathFormat, "game:\\%s.xgs");
        image_.WriteText(am::data::kMusicCategory, "Music");
        const std::pair<uint32_t, PPCFunc*> slots[] = {{fn::kGetCategory, &sub_82117E68},
                                                       {fn::kSetCategoryVolume, &sub_82117E70}};
        Write<uint32_t>(am::kPrimaryTable + 4 * 29, slots[0].first);
        Write<uint32_t>(am::kPrimaryTable + 4 * 30, slots[1].first);
        for (const auto& [address, function] : slots) image_.PlaceInLookupTable(address, function);
        fakes_.BindBody(fn::kFileStreamConstruct, [this](PPCContext&, uint8_t*) { log_.push_back("FileStream"); });
        fakes_.BindBody(fn::kFileStreamDestruct, [this](PPCContext&, uint8_t*) { log_.push_back("~FileStream"); });
        fakes_.BindBody(fn::kFileClose, [this](PPCContext&, uint8_t*) { log_.push_back("File::Close"); });
        fakes_.BindBody(fn::kFileStreamOpen, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("Open " + test_support::TextAt(image_, static_cast<uint32_t>(ctx.r4), 64));
            EXPECT_EQ(Read<uint8_t>(static_cast<uint32_t>(ctx.r5)), 0) << "a pointer to a zero byte";
            // Both answers are nonzero as whole words: 0x101 has low byte 1 and means opened,
            // 0x100 has low byte 0 and means failed. Testing the full register would take the
            // failure for a success.
            ctx.r3 = file_opens_ ? 0x101 : 0x100;  // only the low byte counts
        });
    }
    // The open fake reads this when it is called, so a test may change it after the fixture has
    // been built.
    bool file_opens_ = true;
};

// The file is closed once the engine has been initialised from it, before the category calls,
// while the stream object itself is destroyed last. The open, initialise, close and destroy steps
// all work on that one stream.
TEST_F(Settings, WithTheFileCreatesTheEngineAndSetsTheMusicVolume) {
    const uint32_t m = NewManager("audio");
    category_answer_ = 7;
    log_.clear();
    Run(&sub_82118638, m);
    EXPECT_EQ(log_, (Log{"FileStream", "Open game:\\audio.xgs", "engine.Init", "File::Close", "engine.GetCategory",
                         "engine.SetCategoryVolume", "~FileStream"}));
    const uint32_t stream = static_cast<uint32_t>(fakes_.CallsTo(fn::kFileStreamConstruct)[0].at_entry.r3);
    const PPCContext init = fakes_.CallsTo(fn::kEngineInit)[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(init.r3), m + am::kEngine);
    EXPECT_EQ(static_cast<uint32_t>(init.r4), stream);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(fn::kFileClose)[0].at_entry.r3), stream);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(fn::kFileStreamDestruct)[0].at_entry.r3), stream);
    const PPCContext get = fakes_.CallsTo(fn::kEngineGetCategory)[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(get.r3), m + am::kEngine);
    EXPECT_EQ(test_support::TextAt(image_, static_cast<uint32_t>(get.r4)), "Music");
    const PPCContext set = fakes_.CallsTo(fn::kEngineSetCategoryVolume)[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(set.r3), m + am::kEngine);
    // The setter takes pointers to the category and to the volume. The distinctive answer 7 shows
    // that the engine's own reply is handed on.
    EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(set.r4)), 7u) << "the category the engine gave";
    // The expected volume word is looked up in the constant set the test runs with, so the check
    // does not depend on a literal.
    EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(set.r5)),
              test_support::physics::TitleWordValue(test_support::physics::kOneWord, set_));
}

// A failed open skips the engine, the close and the volume; the destructor still has to run for
// the constructed stream.
TEST_F(Settings, WithoutTheFileOnlyDestroysTheStream) {
    const uint32_t m = NewManager("audio");
    file_opens_ = false;
    log_.clear();
    Run(&sub_82118638, m);
    EXPECT_EQ(log_, (Log{"FileStream", "Open game:\\audio.xgs", "~FileStream"}));
}

TEST_F(Settings, ReadsALongNameThroughItsPointer) {
    const uint32_t m = NewManager("audio");
    const uint32_t text = Scratch(64);
    image_.WriteText(text, "a_settings_name_longer_than_fifteen");
    // Turns the name into its long form by hand: the first word becomes a pointer, the length is
    // the text's 35 characters, and the capacity 47 is above 15, which tells the reader to follow
    // the pointer.
    Write<uint32_t>(m + 1560, text);
    Write<uint32_t>(m + 1576, 35);
    Write<uint32_t>(m + 1580, 47);
    log_.clear();
    Run(&sub_82118638, m);
    // Stops the test before log_[1] is indexed if the body made fewer than two calls.
    ASSERT_GE(log_.size(), 2u);
    EXPECT_EQ(log_[1], "Open game:\\a_settings_name_longer_than_fifteen.xgs");
    Write<uint32_t>(m + 1580, 15);  // in place again for the destructor
}

// The forwarders to the engine wrapper at +16 and the listener at +1456:
// the receiver raised, the other arguments passed on, the callee's answer kept.
struct Forward {
    // One forwarder with the address of the callee it must reach and the distance from the manager
    // to the part that callee works on.
    const char* name;
    PPCFunc* function;
    uint32_t callee, offset;
};

class Forwarders : public Manager, public testing::WithParamInterface<Forward> {};

TEST_P(Forwarders, RaiseTheReceiverAndPassTheArguments) {
    // The translated forwarders; the listener setters' natives call no callee.
    const test_support::ScopedSwitch translated(FLAGS_native_sound_cues_storage_(), false);
    const uint32_t m = NewManager();
    const PPCContext after = Run(GetParam().function, m, 0x40001230u, 0x40004560u, 0x40007890u);
    const auto calls = fakes_.CallsTo(GetParam().callee);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), m + GetParam().offset);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), 0x40001230u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), 0x40004560u);
    // GetCategory is left out because its callee returns a category in r3, which replaces the
    // receiver.
    if (GetParam().callee != fn::kEngineGetCategory) {
        EXPECT_EQ(static_cast<uint32_t>(after.r3), m + GetParam().offset) << "r3 is left the callee's receiver";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachForwarder, Forwarders,
    testing::Values(Forward{"DoWork", &sub_82117E88, fn::kEngineDoWork, am::kEngine},
                    Forward{"GetCategory", &sub_82117E68, fn::kEngineGetCategory, am::kEngine},
                    Forward{"SetCategoryVolume", &sub_82117E70, fn::kEngineSetCategoryVolume, am::kEngine},
                    Forward{"PauseCategory", &sub_82117E78, fn::kEnginePauseCategory, am::kEngine},
                    Forward{"ResumeCategory", &sub_82117E80, fn::kEngineResumeCategory, am::kEngine},
                    Forward{"SetListenerPosition", &sub_82117E08, fn::kListenerSetPosition, am::kListener},
                    Forward{"SetListenerOrientation", &sub_82117E10, fn::kListenerSetOrientation, am::kListener},
                    Forward{"SetListenerVelocity", &sub_82117E18, fn::kSetVector36, am::kListener}),
    [](const testing::TestParamInfo<Forward>& info) { return std::string(info.param.name); });

TEST_F(Manager, GetCategoryOfAnUnknownNameIsFFFF) {
    const uint32_t m = NewManager();
    category_answer_ = 0xFFFF;
    // The answer must stay 0xFFFF. Sign extended as a 16-bit -1 it would become 0xFFFFFFFF or
    // wider and fail this comparison.
    EXPECT_EQ(Run(&sub_82117E68, m, Scratch(16)).r3, 0xFFFFu);
}

// The forwarder stores the first scalar itself at the listener's +48 and leaves the second to a
// callee.
TEST_F(Manager, ListenerScalarsChangeOnlyWords48And52) {
    const uint32_t m = NewManager();
    const uint32_t a = WordHolding(0x3F400000u), b = WordHolding(0x40100000u);
    const PPCContext after = Run(&sub_82117E20, m, a, b);
    // Word 52 is also expected to keep its 0xCD fill, because its setter is a fake that stores
    // nothing; the call is checked below instead.
    for (uint32_t offset = 0; offset < 56; offset += 4) {
        if (offset == 48) {
            EXPECT_EQ(Read<uint32_t>(m + am::kListener + 48), 0x3F400000u);
        } else {
            EXPECT_EQ(Read<uint32_t>(m + am::kListener + offset), 0xCDCDCDCDu) << "+" << offset;
        }
    }
    const auto word52 = fakes_.CallsTo(fn::kListenerSetWord52);
    ASSERT_EQ(word52.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(word52[0].at_entry.r3), m + am::kListener);
    // The second scalar is passed on as the pointer b, not as the value it points to.
    EXPECT_EQ(static_cast<uint32_t>(word52[0].at_entry.r4), b);
    EXPECT_EQ(static_cast<uint32_t>(after.r3), m + am::kListener);
}

TEST_F(Manager, InterfaceOperationsReachTheRecordsFields) {
    const uint32_t m = NewManager();
    // These functions receive an interface pointer inside the record and must still answer an
    // address measured from the record's start.
    EXPECT_EQ(Run(&sub_82117EA8, m + am::kBankOwner).r3, m + am::kEngine) << "GetEngine";
    EXPECT_EQ(Run(&sub_82117EB0, m + am::kSoundOwner).r3, m + am::kListener) << "GetListener";
    log_.clear();
    EXPECT_EQ(Run(&sub_82117E90, m + am::kBankOwner).r3, jobs_) << "OwnerService2: the owner's slot 2";
    EXPECT_EQ(Run(&sub_82119390, m + am::kBankOwner).r3, owner_slot3_answer_) << "OwnerService3";
    EXPECT_EQ(log_, (Log{"owner.jobs", "owner.3"}));
}

// The finished sounds' removal: a sound goes (cue released, emitter and
// sound deleted, node erased) when its emitter reports its cue stopped.
struct FinishedCase {
    // One flag for each sound in list order; true means that its emitter reports the cue stopped.
    std::vector<bool> finished;
};

class RemoveFinished : public Manager, public testing::WithParamInterface<FinishedCase> {};

TEST_P(RemoveFinished, DeletesExactlyTheFinishedSoundsInOrder) {
    const uint32_t m = NewManager();
    std::vector<uint32_t> sounds, emitters, kept, gone;
    for (size_t i = 0; i < GetParam().finished.size(); ++i) {
        // The emitters come from the guest heap here, not from made-up addresses, because their
        // deletion is recorded and checked.
        const uint32_t emitter = static_cast<uint32_t>(Run(&sub_825A6880, 300).r3);
        const uint32_t sound = AddOneShot(m, emitter);
        emitters.push_back(emitter);
        sounds.push_back(sound);
        if (GetParam().finished[i]) {
            finished_emitters_.push_back(emitter);
            // The expected deletions grow as the list does: an emitter first, then the sound that
            // owns it. For {false, true, false} they are the second emitter and the second sound.
            gone.push_back(emitter);
            gone.push_back(sound);
        } else {
            kept.push_back(sound);
        }
    }
    std::vector<uint32_t> all = sounds;
    all.insert(all.end(), emitters.begin(), emitters.end());
    deleted_.clear();
    Run(&sub_82118C18, m);
    EXPECT_EQ(ListElements(m + am::kOneShots), kept);
    EXPECT_EQ(Read<uint32_t>(m + am::kOneShots + am::kListCount), kept.size());
    EXPECT_EQ(DeletedOf(all), gone) << "each finished sound's emitter, then the sound, in list order";
    // Asking a sound twice, or skipping the one after an erased node, would change this count.
    EXPECT_EQ(fakes_.CallCount(fn::kEmitterIsPlaying), GetParam().finished.size() + 0u) << "each sound asked once";
}

// The last case, {true, false, true, true, false}, removes the first element and two neighbours,
// so the walk must continue correctly after erasing one node and then the next. The second and
// fifth sounds stay.
INSTANTIATE_TEST_SUITE_P(
    Lists, RemoveFinished,
    testing::Values(FinishedCase{{}}, FinishedCase{{false}}, FinishedCase{{true}}, FinishedCase{{true, true, true}},
                    FinishedCase{{false, true, false}}, FinishedCase{{true, false, true, true, false}}),
    [](const testing::TestParamInfo<FinishedCase>& info) { return "Case" + std::to_string(info.index); });

// RemoveTracked: every node holding the element goes, the others keep their order.
struct RemoveCase {
    std::vector<uint32_t> before;
    uint32_t element;
    std::vector<uint32_t> after;
};

class RemoveTracked : public Manager, public testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveTracked, ErasesEveryNodeHoldingTheElement) {
    const uint32_t m = NewManager();
    const uint32_t list = m + am::kTracked;
    for (uint32_t element : GetParam().before) {
        Run(&sub_82095958, list, Read<uint32_t>(list + am::kListHead), WordHolding(element));
    }
    // The element to remove is passed by pointer to a word outside the list, so erasing nodes
    // cannot change the value being compared.
    Run(&sub_82118790, list, WordHolding(GetParam().element));
    EXPECT_EQ(ListElements(list), GetParam().after);
    EXPECT_EQ(Read<uint32_t>(list + am::kListCount), GetParam().after.size());
}

// {7, 1, 7, 2, 7} without 7 leaves {1, 2}, covering matches at both ends and between others. The
// last case shows that 0 is removed like any other value and does not mean an empty element.
INSTANTIATE_TEST_SUITE_P(
    Lists, RemoveTracked,
    testing::Values(RemoveCase{{}, 7, {}}, RemoveCase{{7}, 7, {}}, RemoveCase{{1, 2, 3}, 7, {1, 2, 3}},
                    RemoveCase{{7, 1, 7, 2, 7}, 7, {1, 2}}, RemoveCase{{1, 7, 7, 2}, 7, {1, 2}},
                    RemoveCase{{0, 5, 0}, 0, {5}}),
    [](const testing::TestParamInfo<RemoveCase>& info) { return "Case" + std::to_string(info.index); });

// Destruction: the sounds and banks, the engine, the job's and the
// record's base tables, the name, both lists and the slot storage.
TEST_F(Manager, DestructorTakesEverythingDownInOrder) {
    const uint32_t m = NewManager();
    const uint32_t one_shot = AddOneShot(m, 0);
    // The heads and the storage address are read first because the destructor sets the words that
    // hold them to 0.
    const uint32_t heads[] = {Read<uint32_t>(m + 1532), Read<uint32_t>(m + 1544)};
    const uint32_t storage = Read<uint32_t>(m + 1516);
    log_.clear();
    deleted_.clear();
    freed_.clear();
    EXPECT_EQ(Run(&sub_82119278, m).r3, m);
    EXPECT_EQ(log_, (Log{"DeleteAllBanks", "engine.Destroy"}));
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(fn::kEngineDestroy)[0].at_entry.r3), m + am::kEngine);
    // The sound is deleted but the record is not: this destructor leaves the manager's own block
    // to the deleting destructor.
    EXPECT_EQ(DeletedOf({one_shot, m}), (std::vector<uint32_t>{one_shot}));
    // The tables fall back to those of the bases. The three storage words and both head pointers
    // become 0, so no address of a released block stays in them.
    const std::map<uint32_t, uint32_t> words = {{0, 0x820082B8u},    {4, 0x82000D48u},    {8, 0x82000D48u},
                                                {1516, 0},           {1520, 0},           {1524, 0},
                                                {1532, 0},           {1544, 0},           {1584, 0x82000EB8u},
                                                {1588, 0x82000AB4u}, {1608, 0x82000ABCu}};
    for (const auto& [offset, value] : words) EXPECT_EQ(Read<uint32_t>(m + offset), value) << "+" << offset;
    for (uint32_t block : {heads[0], heads[1], storage}) {
        // The heads and the storage go to free, unlike the sound, which goes to operator delete. A
        // count of exactly 1 catches both a leak and a double release.
        EXPECT_EQ(std::count(freed_.begin(), freed_.end(), block), 1) << std::hex << block;
    }
}

struct DeleteCase {
    const char* name;
    PPCFunc* entry;
    // The interface is the byte offset added to the manager before the call; the entry must take
    // it off again to find the record.
    uint32_t interface, flags;
    bool frees;
};

class DeletingDestructor : public Manager, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeletingDestructor, FreesTheRecordOnlyWithBitZero) {
    const uint32_t m = NewManager();
    deleted_.clear();
    // The answer is the record's start even when the call came in through +4 or +8.
    EXPECT_EQ(Run(GetParam().entry, m + GetParam().interface, GetParam().flags).r3, m);
    EXPECT_EQ(Read<uint32_t>(m), 0x820082B8u) << "destroyed either way";
    EXPECT_EQ(DeletedOf({m}), GetParam().frees ? std::vector<uint32_t>{m} : std::vector<uint32_t>{});
}

// Flags 2 is nonzero with bit 0 clear and must not free, so testing the flags against zero would
// fail that case.
INSTANTIATE_TEST_SUITE_P(
    ByEntry, DeletingDestructor,
    testing::Values(DeleteCase{"PrimaryFlags0", &sub_82119450, 0, 0, false},
                    DeleteCase{"PrimaryFlags1", &sub_82119450, 0, 1, true},
                    DeleteCase{"PrimaryFlags2", &sub_82119450, 0, 2, false},
                    DeleteCase{"BankOwnerFlags1", &sub_821193B0, 4, 1, true},
                    DeleteCase{"SoundOwnerFlags1", &sub_821193B8, 8, 1, true},
                    DeleteCase{"SoundOwnerFlags0", &sub_821193B8, 8, 0, false}),
    [](const testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

TEST_F(Manager, BaseDeletingDestructorStoresItsTableAndFreesWithBitZero) {
    for (uint32_t flags : {0u, 1u}) {
        const uint32_t record = Scratch(16);
        Write<uint32_t>(record, 0x11111111u);
        freed_.clear();
        EXPECT_EQ(Run(&sub_82117DC0, record, flags).r3, record);
        EXPECT_EQ(Read<uint32_t>(record), 0x820082B8u);
        // The flags are 0 or 1, so they equal the number of blocks expected in freed_. This
        // destructor releases through free, where the manager's own uses operator delete.
        EXPECT_EQ(freed_.size(), flags);
    }
}

TEST_F(Manager, DelegateCloneCopiesTheDelegateOrAnswersZero) {
    const uint32_t source = Scratch(16);
    // The first word differs from the class table on purpose, to show that it is not copied. The
    // adjustment 0xFFFFFFF8, which is -8, must come through unchanged.
    const uint32_t words[] = {0x12345678u, 0x40ABC000u, 0x82119118u, 0xFFFFFFF8u};
    for (uint32_t i = 0; i < 4; ++i) Write<uint32_t>(source + 4 * i, words[i]);
    const uint32_t copy = static_cast<uint32_t>(Run(&sub_82118720, source).r3);
    ASSERT_TRUE(Allocated(copy));
    EXPECT_EQ(allocations_.back().second, 16u);
    EXPECT_EQ(Read<uint32_t>(copy), 0x8200833Cu) << "the class table, not the source's word";
    for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(Read<uint32_t>(copy + 4 * i), words[i]) << "+" << 4 * i;
    // Set after the first clone so that only the second allocation fails.
    FailAllocationsOf(16);
    EXPECT_EQ(Run(&sub_82118720, source).r3, 0u);
}

// A manager ending at the top of the window.
TEST_F(Manager, LivesAtTheTopOfTheWindow) {
    // Unsigned arithmetic wraps, so the record's last byte lies at 0xFFFFFFFF and the address just
    // past it is 0. Code that compares against such an end address would go wrong here.
    const uint32_t top = 0u - am::kSize;
    PlaceNextAllocationOf(am::kSize, top);
    // The string's natives take no object in the physical views, where the
    // top of the window lies, and their bodies are not translated: the name
    // is built and released here as the title's string does for a short text.
    fakes_.BindBody(fn::kStringConstruct, &test_support::ConstructShortString);
    fakes_.BindBody(fn::kStringTidy, &test_support::ReleaseShortString);
    const uint32_t m = NewManager();
    ASSERT_EQ(m, top);
    EXPECT_EQ(Read<uint32_t>(m + 1616), 0x82118638u);
    EXPECT_EQ(Read<uint32_t>(m + 1620), 0u);
    EXPECT_EQ(Slots(m), (std::vector<uint32_t>{0, 0, 0}));
    AddOneShot(m, 0);
    // Message 5 calls slot 23, so something callable must stand there; the empty name keeps it out
    // of the log.
    Write<uint32_t>(am::kPrimaryTable + 4 * 23, Handler(""));
    Run(&sub_82119118, m);
    Run(&sub_82119188, m, registry_, WordHolding(5));
    EXPECT_TRUE(ListElements(m + am::kOneShots).empty());
    Run(&sub_82119450, m, 1);
    // The record can still be read after its deletion because the fixture's operator delete just
    // records the block.
    EXPECT_EQ(Read<uint32_t>(m), 0x820082B8u);
    // The record must be the last block deleted, after the parts it owned.
    EXPECT_EQ(deleted_.back(), m);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace audio_manager_test
