/*
 * Builds race, racer and movie records in guest memory and binds fakes for the functions that look
 * them up, so that a guest function can be run against a small made-up race. The set-up calls bind
 * the fakes, the Place and Load calls fill in the state, and Run makes the call and keeps its
 * final context. The fakes consult the object's members when called, so state placed after set-up
 * still takes effect.
 */
#include "support/hud_image.h"


namespace test_support::hud_image {

void HudImage::SetUpMovies(ConstantSet set) {
    physics::WriteTitleConstants(image_, set);
    BindMovieLibrary();
}

void HudImage::SetUp(ConstantSet set) {
    SetUpMovies(set);
    // Answers from the map PlaceRacer fills; an index that was not placed gives 0.
    fakes_.BindBody(callee::kVehicleGet, [this](PPCContext& ctx, uint8_t*) {
        const auto it = vehicles_.find(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = it == vehicles_.end() ? 0u : it->second;
    });
}

// Gives each (movie, item, field) key one address, made on first request and returned again for
// the same key. The address comes from the number of nodes so far: with two made, the next lies at
// kNodes + 2 * kNodeBytes. Erasing a node would therefore let a later one share an address still
// in use.
uint32_t HudImage::Node(uint32_t movie, int32_t item, uint32_t field) {
    const auto key = std::make_tuple(movie, item, field);
    const auto it = nodes_.find(key);
    if (it != nodes_.end()) return it->second;
    const uint32_t at = kNodes + kNodeBytes * static_cast<uint32_t>(nodes_.size());
    nodes_.emplace(key, at);
    return at;
}

void HudImage::MakeGroup(uint32_t movie, int32_t item, uint32_t field, uint32_t first, uint32_t count) {
    constexpr uint32_t kFirstChild = 100, kChildCount = 104;
    const uint32_t group = Node(movie, item, field);
    SetWord(group + kFirstChild, first);
    SetWord(group + kChildCount, count);
}

// Reads consecutive fields: first 10 and count 3 give fields 10, 11 and 12. A field not asked for
// before gets its node made here.
std::vector<uint32_t> HudImage::Pictures(uint32_t movie, int32_t item, uint32_t first, uint32_t count) {
    constexpr uint32_t kPicture = 108;
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(Word(Node(movie, item, first + i) + kPicture));
    return out;
}

void HudImage::LoadMovies(std::initializer_list<uint32_t> ids) {
    for (uint32_t id : ids) {
        // Slots are four-byte words, so id 3 has its movie at kSlots + 12, the address the kFind
        // fake returns once the id is loaded.
        SetWord(kSlots + 4 * id, MovieOf(id));
        loaded_.insert(id);
    }
}

void HudImage::PlaceRaceData(uint32_t race_mode, uint32_t flags, uint32_t racers, uint32_t course) {
    SetWord(kRaceDataPointer, kRaceDataRecord);
    SetWord(kRaceDataRecord + race_data::kRaceMode, race_mode);
    SetWord(kRaceDataRecord + race_data::kFlags, flags);
    SetWord(kRaceDataRecord + race_data::kRacerCount, racers);
    SetWord(kRaceDataRecord + race_data::kCourse, course);
}

// The model and flag go into a separate car entry, which the vehicle points to.
void HudImage::PlaceRacer(uint32_t i, const Racer& racer) {
    const uint32_t v = Vehicle(i), entry = CarEntry(i);
    vehicles_[i] = v;
    SetFloat(v + vehicle::kSpeed, racer.speed);
    SetFloat(v + vehicle::kFloat2224, racer.f2224);
    SetWord(v + vehicle::kGear, static_cast<uint32_t>(racer.gear));
    SetFloat(v + vehicle::kLevel, racer.level);
    SetFloat(v + vehicle::kSecondNeedle, racer.second_needle);
    SetWord(v + vehicle::kCollision, racer.collision);
    SetWord(v + vehicle::kCarEntry, entry);
    SetWord(entry + vehicle::kEntryModel, racer.model);
    SetWord(entry + vehicle::kEntryFlag, racer.flag);
}

void HudImage::PlaceRacerBlock(uint32_t i, int32_t state, int32_t bar_value) {
    const uint32_t block = kRacerBlocks + racer_block::kBytes * i;
    SetWord(block + racer_block::kState, static_cast<uint32_t>(state));
    SetWord(block + racer_block::kBarValue, static_cast<uint32_t>(bar_value));
}

void HudImage::PlaceZones(std::initializer_list<uint32_t> zones) {
    SetWord(kZonesPointer, kZoneRecords);
    // Replaces the earlier set, so a second call forgets the zones of the first.
    inside = zones;
}

void HudImage::BindMovieLibrary() {
    fakes_.BindBody(callee::kFindNode, [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = Node(static_cast<uint32_t>(ctx.r3), static_cast<int32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
    });
    fakes_.BindBody(callee::kFind, [this](PPCContext& ctx, uint8_t*) {
        // r4 holds the address of the id, not the id itself. Each id asked for is noted, loaded or
        // not.
        const uint32_t id = Word(static_cast<uint32_t>(ctx.r4));
        found_ids.push_back(id);
        ctx.r3 = loaded_.count(id) ? kSlots + 4 * id : kDefaultSlot;
    });
    fakes_.BindBody(callee::kUpdate, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = update_result; });
    // These have no behaviour: calls are recorded, and r3 comes back as it was passed.
    for (uint32_t a : {callee::kDrawStill, callee::kPlay, callee::kPlayNamed, callee::kStopNamed, callee::kPlayUi,
                       callee::kSetText, callee::kClearText})
        fakes_.BindBody(a);
    fakes_.BindBody(callee::kAnimationTime, [this](PPCContext& ctx, uint8_t*) { ctx.f1 = animation_time; });
    fakes_.BindBody(callee::kNamedAnimationTime, [this](PPCContext& ctx, uint8_t*) { ctx.f1 = animation_time; });
    fakes_.BindBody(callee::kIsInside, [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = inside.count(static_cast<uint32_t>(ctx.r4)) ? 1 : 0;
    });
}

// Takes at most four arguments, one for each register in regs: {7, 9} puts 7 in r3 and 9 in r4 and
// leaves the other two zero.
void HudImageTest::Run(PPCFunc* function, std::initializer_list<uint64_t> args, double f1) {
    PPCContext ctx = MakeContext();
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6};
    size_t i = 0;
    for (uint64_t a : args) *regs[i++] = a;
    ctx.f1 = f1;
    ctx.lr = 0x82F00010u;
    // Noted before the call, because the function changes ctx in place.
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    function(ctx, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), r1) << "the frame is closed";
    result_ = ctx;
}

}  // namespace test_support::hud_image
