/*
 * Runs the car model's claim code against fake pool callees and predicts the calls it should make.
 * World prepares the car, the scene and canary-filled records, then Run enters the function under
 * test. Trace turns the recorded calls into address and argument lists, and ExpectedClaims builds
 * the same form by hand from the state, the mode and the refused kinds. Both sides share Record
 * and Index, so the lists compare entry by entry; a change to the argument layout must be made on
 * both.
 */
#include "car_model_update/claim_world.h"

#include <map>

#include "qel_pch.h"

namespace claim_world {
namespace {

namespace f = cp::fn;

uint32_t W(uint64_t reg) { return static_cast<uint32_t>(reg); }

// How many argument registers from r3 each recorded callee's call shows.
const std::map<uint32_t, unsigned>& Arity() {
    // Also the filter for Trace and ReturnAddresses: a callee without an entry here appears in
    // neither. A count of 7 or more makes Trace split the registers after r3 into two words.
    static const std::map<uint32_t, unsigned> arity = {{f::kClaimB, 2},
                                                       {f::kGetB, 3},
                                                       {f::kCallClaimedB, 4},
                                                       {f::kPartLinkSet, 2},
                                                       {f::kPartLinkSetWith4048, 2},
                                                       {f::kPartLinkSetOwner, 2},
                                                       {f::kModelPartsSetOwner, 2},
                                                       {f::kPoolB5SetLink, 2},
                                                       {f::kStepKind6, 7},
                                                       {f::kStepModelParts, 7},
                                                       {f::kStepKind3, 7},
                                                       {f::kBindKind2, 1},
                                                       {f::kStepKind2, 7},
                                                       {f::kDrawPartSet, 8},
                                                       {f::kStepKind4, 2}};
    return arity;
}

}  // namespace

World::World(ConstantSet set, uint32_t state, uint32_t mode, uint32_t car_at, uint32_t scene_at)
    : car(car_at), scene(scene_at) {
    test_support::physics::WriteTitleConstants(image, set);
    Put(scene + 4, mode);
    PutCar(cm::kScene, scene);
    PutCar(cm::kConfigKind, state);
    // Fills the start of every kind's record, so a write to a record whose claim was refused shows
    // up afterwards.
    for (uint32_t kind = 0; kind < 8; ++kind)
        for (uint32_t o = 0; o < kCanaryBytes; o += 4) Put(Record(kind) + o, kRecordCanary);
    fakes.BindBody(f::kClaimB, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t kind = W(ctx.r4);
        // A refusal is -1 across all 64 bits. The set is read at the call, so a test may fill it
        // after constructing the world.
        ctx.r3 = refused.count(kind) ? ~0ull : Index(kind);
    });
    // The record depends on the kind alone; a wrong index in r5 shows only in the trace.
    fakes.BindBody(f::kGetB, [](PPCContext& ctx, uint8_t*) { ctx.r3 = Record(W(ctx.r4)); });
    fakes.BindBody(f::kCallClaimedB, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t kind = W(ctx.r4);
        // Sampled during the call because the final memory could not tell whether the body was
        // stored before or after the set-up.
        if (kind == 2) kind2_body_at_set_up = Word(Record(2) + cp::kKind2Body);
        ctx.r3 = Record(kind);
    });
    for (const uint32_t link :
         {f::kPartLinkSet, f::kPartLinkSetWith4048, f::kPartLinkSetOwner, f::kModelPartsSetOwner, f::kPoolB5SetLink,
          f::kStepKind6, f::kStepModelParts, f::kStepKind3, f::kStepKind2, f::kStepKind4})
        fakes.BindBody(link);
    fakes.BindBody(f::kBindKind2);
    fakes.BindBody(f::kDrawPartSet, [this](PPCContext& ctx, uint8_t*) {
        part_set_stack.clear();
        // Copies the ten stack words while the call is in progress, since the caller may reuse
        // that area later. Only the latest call's words are kept.
        for (uint32_t o = 0; o < 40; o += 4) part_set_stack.push_back(Word(W(ctx.r1) + cp::kOutgoingByValue + o));
    });
}

PPCContext World::Run(PPCFunc* function) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = car;
    function(ctx, image.base());
    return ctx;
}

std::vector<Call> World::Trace() const {
    std::vector<Call> out;
    for (const auto& c : fakes.Calls()) {
        const auto it = Arity().find(c.address);
        if (it == Arity().end()) continue;
        Call call{c.address, {}};
        for (unsigned r = 0; r < it->second; ++r) {
            // The steps' triples travel as doublewords: both halves.
            PPCContext at = c.at_entry;
            const uint64_t reg = at.gpr(3 + r);
            call.args.push_back(W(reg));
            // The low half comes first, then the high half. A count of 7 thus gives 13 words: one
            // for r3 and two for each of the other six.
            if (r > 0 && it->second >= 7) call.args.push_back(W(reg >> 32));
        }
        out.push_back(call);
    }
    return out;
}

// Uses the same filter as Trace, so entry i here belongs to call i there.
std::vector<uint32_t> World::ReturnAddresses() const {
    std::vector<uint32_t> out;
    for (const auto& c : fakes.Calls())
        if (Arity().count(c.address)) out.push_back(W(c.at_entry.lr));
    return out;
}

// Predicts calls in order and the car words left at the end. In state 2 and mode 1 with nothing
// refused it lists 22 calls: 2 for kind 0, 5 for kind 1, 4 each for kinds 3, 4 and 5, and 3 for
// kind 2.
Expected ExpectedClaims(uint32_t M, uint32_t S, uint32_t state, uint32_t mode, const std::set<uint32_t>& refused) {
    Expected e;
    auto& calls = e.calls;
    // Claim kind k: ClaimB, GetB, the link (address, second argument), the
    // set-up with P into `word`. Answers the record, or 0 when refused.
    auto claim = [&](uint32_t k, uint32_t link, uint32_t link_arg, uint32_t params, uint32_t word) -> uint32_t {
        calls.push_back({f::kClaimB, {S, k}});
        // The claim itself is already listed, so a refused kind still contributes one call, and
        // its word is expected to be 0.
        if (refused.count(k)) {
            e.words.push_back({word, 0});
            return 0;
        }
        calls.push_back({f::kGetB, {S, k, Index(k)}});
        // Kinds 2 and 6 pass 0 here because they have no link call between look-up and set-up.
        if (link != 0) calls.push_back({link, {Record(k), link_arg}});
        calls.push_back({f::kCallClaimedB, {S, k, Index(k), M + params}});
        e.words.push_back({word, Record(k)});
        return Record(k);
    };
    // State 3 claims just kinds 6 and 5, in that order and in either scene mode. The two fixed
    // words are expected even when both claims are refused.
    if (state == 3) {
        claim(6, 0, 0, 48, 5092);
        claim(5, f::kPoolB5SetLink, M + 48, 4068, 5100);
        e.words.push_back({5048, 0xFFFFFFFFu});
        e.words.push_back({5080, 1});
        return e;
    }
    // Kind 0 is written out because it has no look-up call, and its record feeds the links of the
    // kinds after it.
    calls.push_back({f::kClaimB, {S, 0}});
    uint32_t b0 = 0;
    if (!refused.count(0)) {
        calls.push_back({f::kCallClaimedB, {S, 0, Index(0), M + 48}});
        b0 = Record(0);
    }
    // When kind 0 is refused the others are still claimed, and their links receive 0 as the second
    // argument.
    e.words.push_back({5048, b0});
    // The owner call comes after kind 1's set-up and is left out when that claim is refused.
    if (claim(1, f::kPartLinkSet, b0, 3744, 5060) != 0) calls.push_back({f::kModelPartsSetOwner, {Record(1), M + 32}});
    claim(3, f::kPartLinkSetWith4048, b0, 3804, 5068);
    claim(4, f::kPartLinkSetOwner, b0, 4224, 5084);
    claim(5, f::kPartLinkSetOwner, b0, 4068, 5100);
    // Kind 2 comes last, after kind 5. In this case the word at 5080 is not predicted, so it goes
    // unchecked.
    if (state == 2 && mode == 1) {
        claim(2, 0, 0, 3924, 5076);
    } else {
        e.words.push_back({5080, 1});
    }
    return e;
}

}  // namespace claim_world
