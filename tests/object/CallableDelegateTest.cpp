// Lambdas, std::function and function objects as delegates, beside the member and
// free-function forms.
#include <Tavo.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace Tavo;

struct Probe
{
    std::string& log;
    void received(int value) { log += "member=" + std::to_string(value) + " "; }
    void touched() { log += "member ";  }
};

std::string* s_log = nullptr;
void freeReceived(int value)
{
    *s_log += "free=" + std::to_string(value) + " ";
}

} // namespace

TEST(CallableDelegate, LambdasJoinTheListsOfTheirArityInRegistrationOrder)
{
    std::string log;
    s_log = &log;
    Probe probe{log};
    Property<int> value;
    value.connect([&](int v) { log += "lambda=" + std::to_string(v) + " "; });
    value.connect(&probe, &Probe::received);
    value.connect([&] { log += "void-lambda "; });
    value.connect(&freeReceived);
    value.connect(std::function<void(int)>([&](int v) { log += "function=" + std::to_string(v) + " "; }));
    value.connect(&probe, &Probe::touched);
    value.connect([&](auto v) { log += "generic=" + std::to_string(v) + " "; });

    value.setValue(7);
    EXPECT_EQ(log, "void-lambda member lambda=7 member=7 free=7 function=7 generic=7 ");
    EXPECT_EQ(value.delegateCount(), 5u);
    EXPECT_EQ(value.voidDelegateCount(), 2u);
    s_log = nullptr;
}

TEST(CallableDelegate, AnEmptyStdFunctionRegistersNothing)
{
    Signal<int> signal;
    signal.connect(std::function<void(int)>());
    signal.connect(std::function<void()>());
    Signal<void> plain;
    plain.connect(std::function<void()>());
    EXPECT_EQ(signal.delegateCount() + signal.voidDelegateCount() + plain.delegateCount(), 0u);
    signal.emit(1); // nothing to call, nothing thrown
    plain.emit();
}

TEST(CallableDelegate, TheSignalKeepsItsOwnCopyOfTheCallable)
{
    int calls = 0;
    Signal<void> clicked;
    {
        int step = 2;
        // A mutable lambda keeps its state between calls, in the signal's copy.
        clicked.connect([&calls, step]() mutable { calls += step++; });
    }
    clicked.emit();
    clicked.emit();
    EXPECT_EQ(calls, 2 + 3);
}

TEST(CallableDelegate, ConversionsMatchThoseOfMemberSlots)
{
    // A bool signal reaches a lambda taking int; a Variant is unpacked for a lambda
    // taking an int or a text, as for a member slot.
    std::string log;
    Signal<bool> toggled;
    toggled.connect([&](int v) { log += std::to_string(v); });
    toggled.emit(true);
    toggled.emit(false);
    Signal<Variant> changed;
    changed.connect([&](int v) { log += " int=" + std::to_string(v); });
    changed.connect([&](char const* text) { log += " text=" + std::string(text); });
    changed.emit(Variant(42));
    changed.emit(Variant(1.5));
    EXPECT_EQ(log, "10 int=42 text=42 int=0 text=1.5");
}

TEST(CallableDelegate, ALambdaThatSetsItsOwnPropertyStoresButNotifiesNobody)
{
    Property<int> value;
    std::string log;
    value.connect([&](int v) {
        log += "first=" + std::to_string(v) + " ";
        value.setValue(v + 100);
    });
    value.connect([&](int v) { log += "second=" + std::to_string(v) + " "; });
    value.setValue(1);
    EXPECT_EQ(log, "first=1 second=1 ");
    EXPECT_EQ(value.get(), 101);
}
