/*
 * Checks how kv::ModuleEntryState pairs module entries with exits, without a real bundle. The
 * tests call enter and exit and read the outcome from counters in the hooks and from a fake that
 * keeps a reference count for each bundle pointer. The first entry runs the initialise hook; the
 * last exit runs the tear-down hook and gives back the references.
 */
#include "moduleentrystate.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace
{

struct FakeBundles : kv::BundleReferences
{
    void retain(void* bundle) override { ++refs[bundle]; }
    void release(void* bundle) override { --refs[bundle]; }
    // Looking up an unknown bundle yields 0, and one release too many would show as -1.
    std::map<void*, int> refs;
};

// Global because the hooks are plain functions without a context; the fixture resets them before
// each test.
int initCalls = 0;
int exitCalls = 0;
bool countInit()
{
    ++initCalls;
    return true;
}
bool countExit()
{
    ++exitCalls;
    return true;
}

struct ModuleEntryRules : ::testing::Test
{
    void SetUp() override { initCalls = exitCalls = 0; }
    FakeBundles bundles;
    // Has to follow bundles, to which it is bound on construction.
    kv::ModuleEntryState state{bundles, countInit, countExit};
    int a = 0;
    int b = 0;
};

} // namespace

TEST_F(ModuleEntryRules, InitialisesOnFirstEntryAndTearsDownOnLastExit)
{
    EXPECT_TRUE(state.enter(&a));
    EXPECT_TRUE(state.enter(&b));
    EXPECT_EQ(initCalls, 1);
    EXPECT_EQ(state.moduleHandle(), &a); // the first bundle stays the handle
    EXPECT_EQ(bundles.refs[&a], 1);
    EXPECT_EQ(bundles.refs[&b], 1);

    EXPECT_TRUE(state.exit());
    EXPECT_EQ(exitCalls, 0);
    // An exit names no bundle, and the first one leaves the reference to the handle's bundle in
    // place.
    EXPECT_EQ(bundles.refs[&a], 1);
    EXPECT_TRUE(state.exit());
    EXPECT_EQ(exitCalls, 1);
    EXPECT_EQ(bundles.refs[&a], 0);
    EXPECT_EQ(bundles.refs[&b], 0);
    EXPECT_EQ(state.moduleHandle(), &a);
}

TEST_F(ModuleEntryRules, NullBundleIsAcceptedAndNotCounted)
{
    EXPECT_TRUE(state.enter(nullptr));
    EXPECT_EQ(state.entryCount(), 0);
    EXPECT_EQ(initCalls, 0);
    EXPECT_EQ(state.moduleHandle(), nullptr);
}

TEST_F(ModuleEntryRules, ExtraExitAnswersFalseAndALaterEntryStartsAfresh)
{
    EXPECT_TRUE(state.enter(&a));
    EXPECT_TRUE(state.exit());
    EXPECT_FALSE(state.exit());
    EXPECT_FALSE(state.exit());
    EXPECT_EQ(state.entryCount(), 0);
    EXPECT_EQ(exitCalls, 1);

    EXPECT_TRUE(state.enter(&b));
    EXPECT_EQ(initCalls, 2);
    EXPECT_EQ(bundles.refs[&b], 1);
}

TEST_F(ModuleEntryRules, AFailingOrThrowingInitialisationLeavesNothingBehind)
{
    using Hook = kv::ModuleEntryState::Hook;
    const Hook failing[] = {[] { return false; },
                            []() -> bool { throw std::runtime_error("no display"); }};
    for (Hook initialise : failing)
    {
        FakeBundles refs;
        kv::ModuleEntryState failed(refs, initialise, countExit);
        EXPECT_FALSE(failed.enter(&a));
        EXPECT_EQ(failed.entryCount(), 0);
        EXPECT_EQ(refs.refs[&a], 0);
        EXPECT_EQ(failed.moduleHandle(), nullptr);
        // The failed entry was not counted, so there is nothing to exit and the tear-down hook
        // stays uncalled.
        EXPECT_FALSE(failed.exit());
        EXPECT_EQ(exitCalls, 0);
    }

    // A throwing tear-down still releases what the entries held.
    kv::ModuleEntryState throwing(bundles, countInit,
                                  []() -> bool { throw std::runtime_error("gone"); });
    EXPECT_TRUE(throwing.enter(&a));
    EXPECT_TRUE(throwing.exit());
    EXPECT_EQ(bundles.refs[&a], 0);
}
