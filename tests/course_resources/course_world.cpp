/*
 * Runs guest functions against a prepared memory image and records what they call. The constructor
 * writes the constants and class tables, then binds fakes whose answers come from the World's
 * public fields at the time of each call, so a test can change them between runs. Run enters a
 * host body with chosen registers, and the fakes' calls pile up in one list. Log and LogOf read
 * that list from a movable start, and Expect builds the entries it is compared with.
 */
#include "course_resources/course_world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "memory/native_heap.h"

namespace course_world {
namespace {

// Both tables hold two function addresses. A call through a record's first word reads its target
// here and also needs that address in the lookup table the constructor fills.
void WriteTables(const test_support::GuestImage& image) {
    for (uint32_t k = 0; k < 2; ++k) {
        image.Write<uint32_t>(cr::kVtableWord + 4 * k, course_resources_tables::kFull[k]);
        image.Write<uint32_t>(cr::kBaseVtableWord + 4 * k, course_resources_tables::kBase[k]);
    }
}

}  // namespace

std::string Describe(const RequestWords& w) {
    // The doubled braces are fmt's escape for a literal brace.
    return fmt::format(
        "{{vtable {:08X}, id {:08X}, handle {:08X}, state {}, buffer {:08X}, size {:08X}, owns {}, "
        "callback {:08X}, argument {:08X}}}",
        w.vtable, w.id, w.handle, w.state, w.buffer, w.size, w.owns, w.callback, w.argument);
}

World::World(ConstantSet constant_set) : set(constant_set) {
    test_support::physics::WriteTitleConstants(image, set);
    WriteTables(image);
    // The fakes capture this, so a World has to stay at the address where it was constructed.
    Fake(fn::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = alloc_answer ? *alloc_answer : memory::AllocPages(static_cast<uint32_t>(ctx.r4), 0);
    });
    Fake(fn::kVirtualFree, [](PPCContext& ctx, uint8_t*) {
        const uint32_t address = static_cast<uint32_t>(ctx.r3);
        // Answers 1 only for an address that is a live page allocation and was really freed,
        // otherwise 0.
        ctx.r3 = memory::IsPages(address) && memory::FreePages(address) ? 1 : 0;
    });
    Fake(fn::kOperatorDelete);
    Fake(fn::kResourceSize, [this](PPCContext& ctx, uint8_t*) {
        const auto it = sizes.find(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = it == sizes.end() ? 0 : it->second;
    });
    // Without a set answer the handles run 0x120, 0x121 and so on, so each queued read can be told
    // apart.
    Fake(fn::kResourceById,
         [this](PPCContext& ctx, uint8_t*) { ctx.r3 = queue_answer ? *queue_answer : next_handle++; });
    Fake(fn::kArchiveCancel, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = cancel_answer; });
    Fake(fn::kModelConstruct, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t model = static_cast<uint32_t>(ctx.r3);
        // The real constructor does not run, so the fake leaves the three piece requests in their
        // new state for the load to fill.
        for (uint32_t at : crb::kPieceRequests) PutRequest(model + at, NewRequest());
        Put(model + shared_model::kSelectedValue, 0);
        Put(model + shared_model::kSetUp, 0);
    });
    Fake(fn::kModelDestruct);
    Fake(fn::kModelBuild, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t model = static_cast<uint32_t>(ctx.r3);
        BuildSeen seen{model, static_cast<uint32_t>(ctx.r4), {}};
        // Copied at the moment of the build, so later changes to the requests don't alter what the
        // test sees.
        for (uint32_t i = 0; i < 3; ++i) seen.requests[i] = Request(model + crb::kPieceRequests[i]);
        builds.push_back(seen);
        Put(model + shared_model::kSetUp, 1);
        ctx.r3 = 1;
    });
    Fake(fn::kSetEntryValues, [this](PPCContext& ctx, uint8_t*) {
        Put(static_cast<uint32_t>(ctx.r3) + shared_model::kSelectedValue, static_cast<uint32_t>(ctx.r4));
    });
    fakes.Bind(kCallback);
    // The functions the records reach through their class tables and the
    // archive's completion.
    image.PlaceInLookupTable(fn::kOnLoaded, &sub_820F0820);
    image.PlaceInLookupTable(fn::kOnComplete, &sub_820F0C20);
    image.PlaceInLookupTable(fn::kDestruct, &sub_820F0FE0);
    image.PlaceInLookupTable(fn::kAcquire, &sub_820F0EB8);
    image.PlaceInLookupTable(fn::kDeleteBase, &sub_820F0BA0);
    image.PlaceInLookupTable(fn::kAcquireBase, &sub_820F09E0);
}

RequestWords World::Request(uint32_t at) const {
    return {Word(at),      Word(at + 4),  Word(at + 8),  Word(at + 12), Word(at + 16),
            Word(at + 20), Word(at + 24), Word(at + 28), Word(at + 32)};
}

void World::PutRequest(uint32_t at, const RequestWords& w) const {
    const uint32_t words[] = {w.vtable, w.id, w.handle, w.state, w.buffer, w.size, w.owns, w.callback, w.argument};
    for (uint32_t k = 0; k < 9; ++k) Put(at + 4 * k, words[k]);
}

PPCContext World::Run(PPCFunc* body, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6, uint64_t r7,
                      uint32_t lr) const {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.r7 = r7;
    ctx.lr = lr;
    body(ctx, image.base());
    return ctx;
}

std::vector<test_support::LoggedCall> World::Log() const {
    std::vector<test_support::LoggedCall> log;
    const std::vector<test_support::RecordedCall> calls = fakes.Calls();
    // Starts at the mark, not at the first call ever recorded.
    for (size_t i = log_start_; i < calls.size(); ++i) log.push_back(test_support::Logged(calls[i]));
    return log;
}

std::vector<test_support::LoggedCall> World::LogOf(uint32_t callee) const {
    std::vector<test_support::LoggedCall> out;
    for (const test_support::LoggedCall& call : Log())
        if (call.callee == callee) out.push_back(call);
    return out;
}

// Nothing is erased: after six calls the mark is 6, and the next log begins with the seventh.
void World::ClearLog() { log_start_ = fakes.Calls().size(); }

void World::Construct(uint32_t at) const { Run(&__imp__sub_820F0E60, at); }

test_support::ExpectedCall Expect(const char* step, uint32_t callee, std::vector<uint32_t> args,
                                  std::optional<uint32_t> lr) {
    test_support::ExpectedCall call;
    call.step = step;
    call.callee = callee;
    // The first argument is r3. Registers past the given ones are left unset in the expectation.
    for (size_t i = 0; i < args.size(); ++i) call.r[i] = args[i];
    call.lr = lr;
    return call;
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) {
    return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
}

}  // namespace course_world
