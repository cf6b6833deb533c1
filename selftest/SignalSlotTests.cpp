// Self-test of delegate dispatch: slots of every kind a delegate can call, each
// recording its call in four globals that the checks read.
#include "foundation/Variant.h"
#include "object/Delegate.h"
#include "object/Signal.h"
#include "test/UnitTest.h"

namespace Tavo {

namespace {

// The recorder: calls so far, the number of the slot called last, and the integer
// and text it received last.
int funcCalledCount = 0;
int funcCalledIndex = 0;
int funcParameter = 0;
String funcParameterPtr;

void recordInteger(int index, int value)
{
    ++funcCalledCount;
    funcCalledIndex = index;
    funcParameter = value;
    funcParameterPtr = "0";
}

void resetRecorder()
{
    funcCalledCount = 0;
    funcCalledIndex = 0;
    funcParameter = 0;
    funcParameterPtr = String();
}

class SlotBase
{
public:
    virtual ~SlotBase() = default;
    virtual void slot1(int value) { recordInteger(1, value); }
    virtual void slot2(char const* text)
    {
        ++funcCalledCount;
        funcCalledIndex = 2;
        funcParameter = 0;
        if (text)
            funcParameterPtr = text;
    }
    virtual void slot3(int value) { recordInteger(3, value); }
};

class SlotDerived : public SlotBase
{
public:
    void slot1(int value) override { recordInteger(5, value); }
};

// Owns a delegate list of its own and passes every call on to it.
class Relay
{
public:
    void slot4(int value)
    {
        recordInteger(4, value);
        // A call that arrives while the list is calling (one of its own delegates
        // leads back here) stops at emit().
        m_relayed.emit(Variant(value));
    }

    Signal<Variant> m_relayed;
};

// Two polymorphic bases, so that SecondBase sits at an offset inside TwoBases.
class FirstBase
{
public:
    virtual ~FirstBase() = default;
    virtual void first() {}
    int m_firstData = 0;
};

class SecondBase
{
public:
    virtual ~SecondBase() = default;
    virtual void slot7(int value) { recordInteger(7, value); }
    int m_secondData = 0;
};

class TwoBases : public FirstBase, public SecondBase
{
public:
    virtual void slot6(int value) { recordInteger(6, value); }
};

void slot8(int value)
{
    recordInteger(8, value);
}

using VariantDelegate = SharedPtr<Delegate<Variant>>;

class SignalSlotTests : public UnitTestBase
{
public:
    SignalSlotTests() : UnitTestBase("SignalSlotTests", 0) {}

    void runTest() override
    {
        resetRecorder();

        SlotBase base;
        SlotDerived derived;
        Relay relay;
        TwoBases twoBases;
        SecondBase* second = &twoBases;

        VariantDelegate const toSlot1 = makeMethodDelegate<Variant>(&base, &SlotBase::slot1);
        VariantDelegate const toSlot2 = makeMethodDelegate<Variant>(&base, &SlotBase::slot2);
        VariantDelegate const toSlot3 = makeMethodDelegate<Variant>(&base, &SlotBase::slot3);
        VariantDelegate const toSlot4 = makeMethodDelegate<Variant>(&relay, &Relay::slot4);
        // Slot 1 through the base's method pointer, on the derived object: slot 5 runs.
        VariantDelegate const toSlot5 = makeMethodDelegate<Variant>(static_cast<SlotBase*>(&derived), &SlotBase::slot1);
        VariantDelegate const toSlot6 = makeMethodDelegate<Variant>(&twoBases, &TwoBases::slot6);
        VariantDelegate const toSlot7 = makeMethodDelegate<Variant>(second, &SecondBase::slot7);
        VariantDelegate const toSlot8 = makeFunctionDelegate<Variant>(&slot8);

        // One value to one delegate at a time.
        emitTo(toSlot8, Variant(100));
        CHECK(funcCalledCount == 1);
        CHECK(funcCalledIndex == 8);
        CHECK(funcParameter == 100);
        CHECK(funcParameterPtr == "0");

        emitTo(toSlot1, Variant(200));
        CHECK(funcCalledCount == 2);
        CHECK(funcCalledIndex == 1);
        CHECK(funcParameter == 200);
        CHECK(funcParameterPtr == "0");

        emitTo(toSlot2, Variant(-3.01f));
        CHECK(funcCalledCount == 3);
        CHECK(funcCalledIndex == 2);
        CHECK(funcParameter == 0);
        CHECK(funcParameterPtr == "-3.01");

        emitTo(toSlot5, Variant(300));
        CHECK(funcCalledCount == 4);
        CHECK(funcCalledIndex == 5);
        CHECK(funcParameter == 300);
        CHECK(funcParameterPtr == "0");

        emitTo(toSlot7, Variant(400));
        CHECK(funcCalledCount == 5);
        CHECK(funcCalledIndex == 7);
        CHECK(funcParameter == 400);
        CHECK(funcParameterPtr == "0");

        // The chain: the relay's own list holds slots 5, 6, 7, the relay itself (whose
        // second call records but does not emit again), then 3 and 2; the outer list
        // runs 8, 1, 3, the relay, then 2 last. An empty String reaches the integer
        // slots as 0 and slot 2 as the empty text: 4 + 6 + 1 = 11 calls.
        relay.m_relayed.addDelegate(toSlot5);
        relay.m_relayed.addDelegate(toSlot6);
        relay.m_relayed.addDelegate(toSlot7);
        relay.m_relayed.addDelegate(toSlot4);
        relay.m_relayed.addDelegate(toSlot3);
        relay.m_relayed.addDelegate(toSlot2);

        Signal<Variant> chain;
        chain.addDelegate(toSlot8);
        chain.addDelegate(toSlot1);
        chain.addDelegate(toSlot3);
        chain.addDelegate(toSlot4);
        chain.addDelegate(toSlot2);

        resetRecorder();
        chain.emit(Variant(String()));
        CHECK(funcCalledCount == 11);
        CHECK(funcCalledIndex == 2);
        CHECK(funcParameter == 0);
        CHECK(funcParameterPtr == "");
    }

private:
    static void emitTo(VariantDelegate const& delegate, Variant const& value)
    {
        Signal<Variant> single;
        single.addDelegate(delegate);
        single.emit(value);
    }
} s_signalSlotTests;

} // namespace

} // namespace Tavo
