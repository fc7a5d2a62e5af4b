#include "race_cameras/task_world.h"

#include <bit>
#include <utility>

#include "guest/indirect_call.h"
#include "support/race_image.h"

namespace race_cameras_test {

namespace rc = race_cameras;
namespace race = test_support::race;

TaskWorld::TaskWorld(ConstantSet constants) : RaceCamerasWorld(constants) {
    // The world's fakes by name.
    const char* const updates[rc::mode::kCount] = {"ChaseView::Update", "FixedView::Update",
                                                   "CarSizedView::Update", "StageView::Update",
                                                   "TracksideCameras::Tick", "CameraSequence::Tick"};
    // The mode number is the index into updates, so the strings must stay in mode order. A mode
    // count above six would leave null pointers in the array, which a std::string must not be
    // assigned from.
    for (uint32_t m = 0; m < rc::mode::kCount; ++m) names_[UpdateFake(m)] = updates[m];
    names_[rc::fn::kStageViewActivate] = "ActivateStageView";
    names_[rc::fn::kTracksideActivate] = "TracksideCameras::Activate";
    names_[rc::fn::kDirect] = "Direct";
    names_[rc::fn::kTracksidePreload] = "Preload";
    names_[rc::fn::kAnimsClear] = "CameraAnims::Clear";
    names_[rc::fn::kAnimsReleaseAll] = "CameraAnims::ReleaseAll";
    names_[rc::fn::kPostEffectsGet] = "PostEffects::Get";
    names_[PostEffectSlotFake(rc::post_effect::kSlotFirst)] = "Effect.slot6";
    names_[PostEffectSlotFake(rc::post_effect::kSlotSecond)] = "Effect.slot4";
    names_[PostEffectSlotFake(rc::post_effect::kSlotThird)] = "Effect.slot7";
    // An empty name hides the address from Calls. Dropping the entry instead would make the call
    // show up as "?".
    names_[test_support::camera::kApplicationSlotFake] = "";
    names_[test_support::camera::kComponentSlotFake] = "";

    // The modes 3 to 5 activations answer as the others do.
    const auto answer = [this](PPCContext& ctx, uint8_t*) {
        // With no answer set, r3 is left as it came in, so the activation returns the object it
        // was given. The optional is read at call time, so a case may set it after construction.
        if (activation_answer) ctx.r3 = *activation_answer;
    };
    for (const uint32_t f : {rc::fn::kStageViewActivate, rc::fn::kTracksideActivate, rc::fn::kDirect})
        fakes.BindBody(f, answer);

    // The member delegate class: slot 0 calls the member function with r3 =
    // the delegate's object.
    Write<uint32_t>(rc::kMemberClass, kDelegateInvoke);
    fakes.Bind(kDelegateInvoke, [](PPCContext& ctx, uint8_t* b) {
        const uint32_t self = static_cast<uint32_t>(ctx.r3);
        // self is taken before this line because r3 is overwritten here, and the function word
        // still has to be loaded from the delegate afterwards.
        ctx.r3 = guest::load_be<uint32_t>(b, self + game_core::table_delegate::kObject);
        guest::CallIndirect(ctx, b, guest::load_be<uint32_t>(b, self + game_core::table_delegate::kFunction));
    });
    names_[kDelegateInvoke] = "";
    // The empty delegate class (a bare state change, a message no row takes).
    Write<uint32_t>(rc::kEmptyClass, kEmptyInvoke);
    fakes.Bind(kEmptyInvoke);
    names_[kEmptyInvoke] = "";

    Body(rc::fn::kRacersVehicle, "Racers::Vehicle", [this](PPCContext& ctx, uint8_t*) {
        const uint32_t slot = static_cast<uint32_t>(ctx.r3);
        // The slot is unsigned, so 2 and 0xFFFFFFFF alike answer 0. The array is read on each
        // call, so a case can swap a vehicle between runs.
        ctx.r3 = slot < 2 ? vehicles[slot] : 0;
    });
    Body(rc::fn::kClearRolls, "ClearRolls");
    Body(rc::fn::kViewportUpdateEntries, "UpdateEntries");
    Body(rc::fn::kViewportsCreate, "Viewports::Create");
    Body(rc::fn::kSetNear, "SetNear");
    Body(rc::fn::kViewportSetZoom, "SetZoom");
    Body(rc::fn::kViewportsRelease, "Viewports::Release");
    Body(rc::fn::kStagesCopy, "Stages::Copy", [this](PPCContext& ctx, uint8_t* b) {
        // Only the type word of the destination in r3 is written; the rest of the copy keeps
        // whatever was there.
        guest::store_be<uint32_t>(b, static_cast<uint32_t>(ctx.r3) + rc::stage::kType, stage_type);
    });
    // Every index gets the same record, the one SetLastRecordWord writes to.
    Body(rc::fn::kRacerRecordsAt, "RacerRecords::At", [](PPCContext& ctx, uint8_t*) { ctx.r3 = kLastRacerRecord; });
    // The other areas' functions the task calls directly, bound as bodies.
    fakes.BindBody(rc::fn::kTracksidePreload);
    // Bound without Body because the names were entered above.
    fakes.BindBody(rc::fn::kAnimsClear);
    fakes.BindBody(rc::fn::kAnimsReleaseAll);
    fakes.BindBody(rc::fn::kPostEffectsGet, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = static_cast<uint32_t>(ctx.r3) == rc::post_effect::kIndex ? kPostEffect : 0;
    });
    Body(rc::fn::kChaseActivate, "ChaseView::Activate", answer);
    Body(rc::fn::kFixedActivate, "FixedView::Activate", answer);
    Body(rc::fn::kCarSizedActivate, "CarSizedView::Activate", answer);

    // The case's words start plain: race mode 1, no stage flags, no input.
    SetRaceMode(1);
    SetStageFlags(0);
    SetSetupWord(0);
    SetPeerSwitch(0);
    SetLastRecordWord(0);
    // The look axis is cleared too, through the default argument of SetInput.
    for (uint32_t slot = 0; slot < 7; ++slot) SetInput(slot, 0);
    SetWord(rc::kPlayerSlot, 0);
    SetWord(rc::kFollowedRacer, 0);
    SetWord(rc::kCurrentMode, 0);
    SetWord(rc::kActive0, 0);
    SetWord(rc::kActive1, 0);
    SetRequest(0, 0);
    SetRequest(1, 0);
}

void TaskWorld::Body(uint32_t address, std::string name, FakeCallees::Behaviour behaviour) {
    // Naming an address again replaces its earlier name.
    names_[address] = std::move(name);
    fakes.BindBody(address, std::move(behaviour));
}

void TaskWorld::SetSplitWord(uint32_t value) const {
    Write<uint32_t>(kViewportTable + rc::viewport_table::kSplitScreen, value);
}
uint32_t TaskWorld::SplitWord() const { return Read<uint32_t>(kViewportTable + rc::viewport_table::kSplitScreen); }
void TaskWorld::SetRequest(uint32_t viewport, uint32_t mode) const {
    Write<uint32_t>(Viewport(viewport, rc::view::kRequestedMode), mode);
}
uint32_t TaskWorld::Request(uint32_t viewport) const { return Read<uint32_t>(Viewport(viewport, rc::view::kRequestedMode)); }
void TaskWorld::SetRaceMode(uint32_t value) const { Write<uint32_t>(race::RaceField(rc::race::kWord670448), value); }
void TaskWorld::SetStageFlags(uint32_t value) const { Write<uint32_t>(race::RaceField(rc::race::kStageFlags), value); }
void TaskWorld::SetSetupWord(uint32_t value) const { Write<uint32_t>(race::RaceField(rc::race::kSetupFirstWord), value); }
void TaskWorld::SetPeerSwitch(uint32_t value) const { Write<uint32_t>(rc::global::kPeerSwitch, value); }
void TaskWorld::SetPreference(uint32_t value) const { Write<uint32_t>(race::kSaveSlot0 + rc::kSavedView, value); }
uint32_t TaskWorld::Preference() const { return Read<uint32_t>(race::kSaveSlot0 + rc::kSavedView); }
void TaskWorld::SetInput(uint32_t slot, uint32_t buttons, int16_t look) const {
    Write<uint32_t>(race::CarInput(slot) + rc::car_input::kButtons, buttons);
    Write<int16_t>(race::CarInput(slot) + rc::car_input::kLookAxis, look);
}
void TaskWorld::SetLastRecordWord(uint32_t value) const {
    Write<uint32_t>(kLastRacerRecord + rc::race::kRacerRecordWord3924, value);
}

PPCContext TaskWorld::Run(PPCFunc* function, uint32_t r3, uint64_t r4, bool link_back) const {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.lr = kTaskReturn;
    // The function changes ctx in place, so the stack word is saved first to compare against
    // afterwards.
    const uint64_t r1 = ctx.r1;
    function(ctx, base());
    // EXPECT rather than ASSERT: gtest's fatal assertions return without a value, which does not
    // compile in a function that returns a context.
    EXPECT_EQ(ctx.r1, r1) << "the frame was not given back";
    if (link_back) { EXPECT_EQ(static_cast<uint32_t>(ctx.lr), kTaskReturn) << "the link was not given back"; }
    return ctx;
}

std::vector<Seen> TaskWorld::Calls() const {
    std::vector<Seen> out;
    const std::vector<test_support::RecordedCall> calls = fakes.Calls();
    // Forget erases nothing, it only moves this start index. With five calls recorded and Forget
    // made after the third, indices 3 and 4 are listed.
    for (size_t i = forgotten_; i < calls.size(); ++i) {
        const test_support::RecordedCall& c = calls[i];
        const auto it = names_.find(c.address);
        if (it != names_.end() && it->second.empty()) continue;  // the delegate invoke, the display chain
        const PPCContext& e = c.at_entry;
        // A call to an unnamed address stays visible as "?", so an unexpected callee still upsets
        // a comparison of names. The values are those at entry, before a body changed r3. They are
        // positional and must follow the field order of Seen, since swapped neighbours of one type
        // would still compile. Floats are kept as bits, so negative zero and NaN compare exactly.
        out.push_back({it == names_.end() ? "?" : it->second, static_cast<uint32_t>(e.r3),
                       static_cast<uint32_t>(e.r4), static_cast<uint32_t>(e.r5), std::bit_cast<uint64_t>(e.f1),
                       std::bit_cast<uint64_t>(e.f2), std::bit_cast<uint64_t>(e.f3), static_cast<uint32_t>(e.lr),
                       static_cast<uint32_t>(e.r1)});
    }
    return out;
}

std::vector<std::string> TaskWorld::Names() const {
    std::vector<std::string> out;
    for (const Seen& s : Calls()) out.push_back(s.name);
    return out;
}

// The match is on the whole name. Hidden calls are already gone, so an empty name finds nothing,
// while "?" gathers every unnamed address.
std::vector<Seen> TaskWorld::CallsTo(const std::string& name) const {
    std::vector<Seen> out;
    for (const Seen& s : Calls())
        if (s.name == name) out.push_back(s);
    return out;
}

}  // namespace race_cameras_test
