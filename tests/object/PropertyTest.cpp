// Delegates, signals and properties: call order, re-entrance, conversions, exclusive
// sets and the order in which delegates are released.
#include <Tavo.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tavo;

// Appends "<tag>" or "<tag>=<value>" to a shared log when called.
class Probe
{
public:
    // Keeps a reference to the log, so probes given the same string interleave their entries in
    // call order. That string has to stay alive for as long as the probe can be called.
    Probe(std::string tag, std::string& log) : m_tag(std::move(tag)), m_log(log) {}
    void touched() { m_log += m_tag + " "; }
    void received(int value) { m_log += m_tag + "=" + std::to_string(value) + " "; }

private:
    std::string m_tag;
    std::string& m_log;
};

TEST(Property, DefaultsHoldTheEmptyValue)
{
    Property<int> number;
    Property<String> text;
    Property<bool> flag;
    EXPECT_EQ(number.get(), 0);
    EXPECT_EQ(text.get(), "");
    EXPECT_FALSE(flag.get());
    // Value delegates and no-argument delegates are counted separately, so both counts are
    // checked.
    EXPECT_EQ(number.delegateCount(), 0u);
    EXPECT_EQ(number.voidDelegateCount(), 0u);
    number.setValue(3); // no delegates: nothing to call
    EXPECT_EQ(number.get(), 3);
}

TEST(Property, SettingTheCurrentValueNotifiesAgain)
{
    std::string log;
    Probe probe("p", log);
    Property<int> value(7);
    value.connect(&probe, &Probe::received);
    // Property already holds 7, and setValue() still notifies: there is no comparison with the old
    // value, so two calls give two entries.
    value.setValue(7);
    value.setValue(7);
    EXPECT_EQ(log, "p=7 p=7 ");
}

TEST(Property, SetStoresWithoutNotifying)
{
    std::string log;
    Probe probe("p", log);
    Property<int> value;
    value.connect(&probe, &Probe::received);
    value.connect(&probe, &Probe::touched);
    // One delegate of each kind is connected, so a call to either would leave a trace in the log.
    value.set(5);
    EXPECT_EQ(value.get(), 5);
    EXPECT_EQ(log, "");
}

TEST(Property, NoArgumentDelegatesComeFirstWhateverTheRegistrationOrder)
{
    // Each letter registers one delegate: V a value delegate, n a no-argument one.
    for (std::string const order : {"VnVn", "nVnV", "VVnn", "nnVV", "VnnV"}) {
        std::string log;
        std::vector<std::unique_ptr<Probe>> probes;
        Property<int> value;
        int values = 0;
        int voids = 0;
        for (char kind : order) {
            if (kind == 'V') {
                // The property is handed raw pointers, so the probes live behind unique_ptr: when
                // the vector grows it moves the owners, while the probes keep their addresses.
                probes.push_back(std::make_unique<Probe>("V" + std::to_string(++values), log));
                value.connect(probes.back().get(), &Probe::received);
            } else {
                probes.push_back(std::make_unique<Probe>("n" + std::to_string(++voids), log));
                value.connect(probes.back().get(), &Probe::touched);
            }
        }
        value.setValue(4);
        // Numbers are given per kind in registration order, which lets one text fit all five
        // orders. "VnnV" registers V1, n1, n2, V2 and is still called as n1 n2 V1 V2.
        EXPECT_EQ(log, "n1 n2 V1=4 V2=4 ") << order;
    }
}

// A delegate that sets its own property again while the property notifies.
class Resetter
{
public:
    Resetter(Property<int>& property, int inner, std::string& log) : m_property(property), m_inner(inner), m_log(log) {}
    void received(int value)
    {
        // Logged before the inner setValue(), so entries from a nested pass would show up after
        // this one.
        m_log += "reset(" + std::to_string(value) + ") ";
        m_property.setValue(m_inner);
    }

private:
    Property<int>& m_property;
    int m_inner;
    std::string& m_log;
};

TEST(Property, ReentrantSetValueStoresButNotifiesNobody)
{
    std::string log;
    Property<int> value;
    Probe before("before", log);
    Probe after("after", log);
    Probe idle("idle", log);
    Resetter resetter(value, 9, log);
    value.connect(&idle, &Probe::touched);
    value.connect(&before, &Probe::received);
    // Placed between two probes: "before" runs while 1 is stored, "after" runs once the inner call
    // has stored 9.
    value.connect(&resetter, &Resetter::received);
    value.connect(&after, &Probe::received);

    value.setValue(1);
    EXPECT_EQ(value.get(), 9);
    // One pass only, and the delegates after the inner call still see the outer value.
    EXPECT_EQ(log, "idle before=1 reset(1) after=1 ");
    // The emitting state has to end with the pass. If it stayed on, the next setValue() would be
    // taken for a re-entrant one and notify nobody.
    EXPECT_FALSE(value.isEmitting());

    // Afterwards the property notifies normally again.
    log.clear();
    value.setValue(2);
    EXPECT_EQ(log, "idle before=2 reset(2) after=2 ");
}

TEST(Property, ValueGivenAsTheStoredValueReachesEveryDelegateUnchanged)
{
    // p.setValue(p.get()) hands over a reference to the property's own storage,
    // which the resetter overwrites during the pass.
    std::string log;
    Property<int> value(5);
    Resetter resetter(value, 9, log);
    Probe after("after", log);
    value.connect(&resetter, &Resetter::received);
    value.connect(&after, &Probe::received);
    // If the delegates were given the reference itself, "after" would log 9, because the resetter
    // has replaced the 5 by then. The expected after=5 requires the outer value to be kept apart
    // from the storage for the whole pass.
    value.setValue(value.get());
    EXPECT_EQ(log, "reset(5) after=5 ");
    EXPECT_EQ(value.get(), 9);
}

// Registers one more delegate on the signal the first time it is called.
class Grower
{
public:
    Grower(Signal<int>& signal, Probe& late) : m_signal(signal), m_late(late) {}
    void touched()
    {
        // Without this guard each later emission would register two more delegates.
        if (!m_grown) {
            m_grown = true;
            // The no-argument delegate joins the list that is being walked at this moment. The
            // value delegate joins the list whose turn comes afterwards.
            m_signal.connect(&m_late, &Probe::touched);
            m_signal.connect(&m_late, &Probe::received);
        }
    }

private:
    Signal<int>& m_signal;
    Probe& m_late;
    bool m_grown = false;
};

TEST(Signal, DelegatesAppendedDuringAPassAreCalledInThatPass)
{
    std::string log;
    Signal<int> signal;
    Probe late("late", log);
    Probe first("first", log);
    Grower grower(signal, late);
    signal.connect(&grower, &Grower::touched);
    signal.connect(&first, &Probe::received);
    // Enough delegates for the list to move when it grows.
    for (int i = 0; i < 20; ++i)
        signal.connect(&first, &Probe::received);
    // Grower is the first no-argument delegate, so "late" is appended behind it and called next,
    // before the value delegates start.
    signal.emit(3);
    std::string expected = "late ";
    // 21 is the one registration before the loop plus the 20 made in it. The late value delegate
    // was appended behind them, so it comes last.
    for (int i = 0; i < 21; ++i)
        expected += "first=3 ";
    expected += "late=3 ";
    EXPECT_EQ(log, expected);
}

// A signal makes its lists at its first registration, which may come from a delegate
// of another signal during that one's pass: the new delegate is called as usual.
TEST(Signal, AFirstDelegateRegisteredDuringAnotherPassIsCalled)
{
    std::string log;
    Property<int> outer;
    Property<int> inner;
    Probe probe("inner", log);
    EXPECT_EQ(inner.delegateCount(), 0u);
    EXPECT_EQ(inner.voidDelegateCount(), 0u);
    EXPECT_FALSE(inner.isEmitting());
    inner.setValue(1); // nobody to notify
    outer.connect([&](int value) {
        EXPECT_TRUE(outer.isEmitting());
        EXPECT_FALSE(inner.isEmitting());
        inner.connect(&probe, &Probe::received);
        inner.setValue(value + 1);
    });
    outer.setValue(6);
    EXPECT_EQ(log, "inner=7 ");
    EXPECT_EQ(inner.get(), 7);
    EXPECT_EQ(inner.delegateCount(), 1u);
    EXPECT_FALSE(outer.isEmitting());
}

// A property that nobody listens to stores its value beside two words (its class and
// its delegate lists, made by the first registration).
TEST(Property, APropertyNobodyListensToTakesThreeWords)
{
    EXPECT_LE(sizeof(Property<int>), 3 * sizeof(void*));
    EXPECT_LE(sizeof(Property<unsigned int>), 3 * sizeof(void*));
}

class Repeater
{
public:
    Repeater(Signal<void>& signal, std::string& log) : m_signal(signal), m_log(log) {}
    void touched()
    {
        m_log += "repeat ";
        // Calls back into the signal that is calling this method. The recursion ends because an
        // emit() during a running pass returns without calling the delegates.
        m_signal.emit();
    }

private:
    Signal<void>& m_signal;
    std::string& m_log;
};

TEST(Signal, VoidSignalCallsInOrderAndIgnoresReentrantEmits)
{
    std::string log;
    Signal<void> signal;
    signal.emit(); // empty: nothing happens
    Probe a("a", log);
    Probe b("b", log);
    Repeater repeater(signal, log);
    signal.connect(&a, &Probe::touched);
    signal.connect(&repeater, &Repeater::touched);
    signal.connect(&b, &Probe::touched);
    signal.emit();
    EXPECT_EQ(log, "a repeat b ");
    // The ignored inner emit leaves the list as it was.
    EXPECT_EQ(signal.delegateCount(), 3u);
}

// Logs its own destruction.
class Farewell : public Delegate<int>, public Delegate<void>
{
public:
    // Derives from both delegate types so that one class can be put in either list. The log must
    // outlive the lists, since the destructor writes to it; the tests therefore declare the log
    // outside the scope that holds the property or signal.
    Farewell(std::string tag, std::string& log) : m_tag(std::move(tag)), m_log(log) {}
    ~Farewell() override { m_log += m_tag + " "; }
    // Both call operators do nothing, so the log holds destructions and no calls.
    void operator()(int const&) override {}
    void operator()() override {}

private:
    std::string m_tag;
    std::string& m_log;
};

TEST(Signal, ReleasedTrackedDelegatesLeaveTheListAndTheRestKeepTheirOrder)
{
    std::string log;
    std::vector<Probe> probes;
    probes.reserve(8);
    for (char const* tag : {"a", "b", "c", "d", "e", "f"})
        probes.emplace_back(tag, log);
    Property<int> property;
    std::vector<DelegateLink> links;
    // Value and no-argument delegates, tracked or not, interleaved.
    links.push_back(property.addTrackedVoidDelegate(makeMethodDelegate<void>(&probes[0], &Probe::touched)));
    property.connect(&probes[1], &Probe::received);
    links.push_back(property.addTrackedDelegate(makeMethodDelegate<int>(&probes[2], &Probe::received)));
    links.push_back(property.addTrackedVoidDelegate(makeMethodDelegate<void>(&probes[3], &Probe::touched)));
    links.push_back(property.addTrackedDelegate(makeMethodDelegate<int>(&probes[4], &Probe::received)));
    property.connect(&probes[5], &Probe::touched);
    EXPECT_EQ(property.delegateCount() + property.voidDelegateCount(), 6u);

    links[0].release(); // a
    links[2].release(); // d
    links[2].release(); // a second release does nothing
    EXPECT_EQ(property.voidDelegateCount(), 1u);
    EXPECT_EQ(property.delegateCount(), 3u);
    property.setValue(7);
    EXPECT_EQ(log, "f b=7 c=7 e=7 ");

    // Released during a pass: the pass goes on by index (the receiver made its
    // delegate harmless first), and the entry is gone before the next one.
    log.clear();
    property.connect([&links] { links[1].release(); }); // c
    property.setValue(8);
    EXPECT_EQ(log, "f b=8 c=8 e=8 ");
    EXPECT_EQ(property.delegateCount(), 2u);
    log.clear();
    property.setValue(9);
    EXPECT_EQ(log, "f b=9 e=9 ");

    // A link whose signal went first releases nothing.
    DelegateLink orphan;
    {
        Signal<int> shortLived;
        orphan = shortLived.addTrackedDelegate(makeMethodDelegate<int>(&probes[0], &Probe::received));
    }
    orphan.release();
}

TEST(Signal, ReleasingEveryTrackedDelegateLeavesTheOthers)
{
    // Receivers going one after another in the order they came, as a long-lived
    // property's widgets do; what was connected for good stays.
    Property<int> property;
    std::string log;
    Probe survivor("s", log);
    std::vector<DelegateLink> links;
    for (int i = 0; i < 10000; ++i)
        links.push_back(property.addTrackedVoidDelegate(makeMethodDelegate<void>(&survivor, &Probe::touched)));
    property.connect(&survivor, &Probe::received);
    for (DelegateLink& link : links)
        link.release();
    EXPECT_EQ(property.voidDelegateCount(), 0u);
    EXPECT_EQ(property.delegateCount(), 1u);
    property.setValue(1);
    EXPECT_EQ(log, "s=1 ");
}

TEST(Signal, DestructionReleasesVoidThenValueDelegatesLastToFirst)
{
    std::string log;
    {
        Property<int> property;
        // The list gets the only reference to each delegate, so releasing it destroys the delegate
        // at once and the log shows the release order. The two kinds are added alternately, so an
        // order based on registration alone would mix them: value3 void2 value2 void1 value1.
        property.addDelegate(SharedPtr<Delegate<int>>(new Farewell("value1", log)));
        property.addVoidDelegate(SharedPtr<Delegate<void>>(new Farewell("void1", log)));
        property.addDelegate(SharedPtr<Delegate<int>>(new Farewell("value2", log)));
        property.addVoidDelegate(SharedPtr<Delegate<void>>(new Farewell("void2", log)));
        property.addDelegate(SharedPtr<Delegate<int>>(new Farewell("value3", log)));
    }
    EXPECT_EQ(log, "void2 void1 value3 value2 value1 ");

    log.clear();
    {
        Signal<void> signal;
        for (char const* tag : {"a", "b", "c"})
            signal.addDelegate(SharedPtr<Delegate<void>>(new Farewell(tag, log)));
    }
    EXPECT_EQ(log, "c b a ");
}

TEST(Signal, SharedDelegateLivesUntilItsLastListGoes)
{
    std::string log;
    // Declared after the log and so destroyed before it, which lets the destructor still append
    // its tag at the end of the test.
    SharedPtr<Delegate<int>> const kept(new Farewell("kept", log));
    {
        Signal<int> signal;
        signal.addDelegate(kept);
        // One reference is held here and one by the signal's list.
        EXPECT_EQ(kept.useCount(), 2);
    }
    // Destroying the signal dropped the count from 2 to 1, so the delegate's destructor has not
    // run.
    EXPECT_EQ(log, "");
    EXPECT_EQ(kept.useCount(), 1);
}

// Slots with every kind of parameter conversion a delegate performs.
struct Receiver
{
    // Each slot appends one entry per call, so after a series of emissions entry i belongs to
    // emission i.
    void takeInt(int value) { ints.push_back(value); }
    // A std::string must not be built from a null pointer, so null is recorded as a marker text.
    void takeText(char const* text) { texts.push_back(text ? text : "(null)"); }
    void takeString(String const& text) { texts.push_back(text); }
    void takeDouble(double value) { doubles.push_back(value); }
    std::vector<int> ints;
    std::vector<std::string> texts;
    std::vector<double> doubles;
};

TEST(MethodActionCallback, BoolDelegateCallsAnIntSlot)
{
    Receiver receiver;
    // The last template argument is the type the delegate is called with, and the slot's own
    // parameter type may differ. Here false arrives as 0 and true as 1.
    MethodActionCallback<Receiver, void (Receiver::*)(int), bool> delegate(&receiver, &Receiver::takeInt);
    delegate(false);
    delegate(true);
    EXPECT_EQ(receiver.ints, (std::vector<int>{0, 1}));
}

TEST(MethodActionCallback, VariantReachesSlotsThroughTypedAccessAndTextCache)
{
    Receiver receiver;
    Signal<Variant> signal;
    // Three slots on one signal, so each emitted Variant is read as an integer, as text and as a
    // double.
    signal.connect(&receiver, &Receiver::takeInt);
    signal.connect(&receiver, &Receiver::takeText);
    signal.connect(&receiver, &Receiver::takeDouble);

    struct Case
    {
        Variant value;
        int asInt;
        char const* asText;
        double asDouble;
    };
    // The int and double slots get the value when the Variant holds just that type, and zero
    // otherwise: 42 gives 0.0 as a double, and the float -3.01f gives 0.0 too. The text slot gets
    // a text for every row, empty for the empty Variant.
    Case const cases[] = {
        {Variant(42), 42, "42", 0.0},
        {Variant(-7), -7, "-7", 0.0},
        {Variant(std::int64_t(5)), 0, "5", 0.0}, // only a 32-bit integer reaches an int slot
        {Variant(true), 0, "true", 0.0},
        {Variant(2.5), 0, "2.5", 2.5},
        {Variant(-3.01f), 0, "-3.01", 0.0},
        {Variant(String("hello")), 0, "hello", 0.0},
        {Variant(), 0, "", 0.0},
    };
    for (Case const& c : cases)
        signal.emit(c.value);
    // Stops the test here on a mismatch, because the loop below indexes the recorded values by
    // case number.
    ASSERT_EQ(receiver.ints.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(receiver.ints[i], cases[i].asInt) << i;
        EXPECT_EQ(receiver.texts[i], cases[i].asText) << i;
        EXPECT_EQ(receiver.doubles[i], cases[i].asDouble) << i;
    }
}

TEST(MethodActionCallback, StringValueReachesACharPointerAndAStringSlot)
{
    Receiver receiver;
    Property<String> text;
    text.connect(&receiver, &Receiver::takeString);
    text.setValue("caption");
    Signal<char const*> raw;
    raw.connect(&receiver, &Receiver::takeText);
    // Null passes through the signal unchanged and reaches the slot, which records its marker.
    // Both slots append to the same vector, so the caption stays first.
    raw.emit(nullptr);
    EXPECT_EQ(receiver.texts, (std::vector<std::string>{"caption", "(null)"}));
}

class First
{
public:
    virtual ~First() = default;
    virtual void one() {}
    // This member and the virtual table give First a size of its own, which pushes the Second part
    // of a Both away from the start of the object.
    int m_first = 1;
};

class Second
{
public:
    virtual ~Second() = default;
    virtual void second(int value)
    {
        // Records the address the method was entered with, so the test can tell whether the
        // delegate adjusted the object pointer.
        seenThis = this;
        seenValue = value;
    }
    Second const* seenThis = nullptr;
    int seenValue = 0;
};

class Both : public First, public Second
{
public:
    virtual void both(int value)
    {
        bothThis = this;
        bothValue = value;
    }
    Both const* bothThis = nullptr;
    int bothValue = 0;
};

class BothOverriding : public Both
{
public:
    // The factor of ten tells the two versions apart: a call with 4 leaves 40 through this
    // override and 4 through the base method.
    void second(int value) override { Second::second(value * 10); }
};

TEST(MethodActionCallback, MethodsOfClassesWithTwoBases)
{
    Both object;
    Second* const asSecond = &object;
    // If both addresses were equal, the pointer checks below would pass even without an
    // adjustment, so the test stops.
    ASSERT_NE(static_cast<void*>(asSecond), static_cast<void*>(&object)) << "the layout this test needs";

    // The class's own method, on the class.
    MethodActionCallback<Both, void (Both::*)(int), int> own(&object, &Both::both);
    own(1);
    EXPECT_EQ(object.bothThis, &object);
    EXPECT_EQ(object.bothValue, 1);

    // The second base's method through a pointer to that base.
    MethodActionCallback<Second, void (Second::*)(int), int> throughBase(asSecond, &Second::second);
    throughBase(2);
    EXPECT_EQ(object.seenThis, asSecond);
    EXPECT_EQ(object.seenValue, 2);

    // The second base's method on a pointer to the whole object: the pointer is
    // adjusted to the base.
    MethodActionCallback<Both, void (Second::*)(int), int> onWhole(&object, &Second::second);
    onWhole(3);
    EXPECT_EQ(object.seenThis, asSecond);
    EXPECT_EQ(object.seenValue, 3);

    // A base's method pointer still dispatches virtually.
    BothOverriding overriding;
    MethodActionCallback<Second, void (Second::*)(int), int> virtualCall(&overriding, &Second::second);
    virtualCall(4);
    EXPECT_EQ(overriding.seenValue, 40);
}

int g_freeCalls = 0;
void freeSlot(int value)
{
    // Adds the value instead of counting calls, so the sum also shows what bool was converted to.
    g_freeCalls += value;
}

TEST(FunctionActionCallback, FreeFunctionsAsValueAndVoidDelegates)
{
    // Static, so the lambda below can use it without a capture; only a captureless lambda converts
    // to a function pointer.
    static int s_voidCalls = 0;
    // The static keeps its value if the test runs again in the same process, as does the global,
    // so both are reset.
    s_voidCalls = 0;
    g_freeCalls = 0;
    Property<bool> flag;
    flag.connect(&freeSlot); // bool to int
    // The unary plus turns the lambda into a plain function pointer.
    flag.connect(+[] { ++s_voidCalls; });
    flag.setValue(true);
    flag.setValue(true);
    flag.setValue(false);
    // The sum is 1 + 1 + 0 = 2, while the no-argument delegate counts all three notifications.
    EXPECT_EQ(g_freeCalls, 2);
    EXPECT_EQ(s_voidCalls, 3);
}

// A property whose set() calls are counted, so that the test sees how the exclusion
// delegates write it.
class CountedBool : public Property<bool>
{
public:
    // Overrides the virtual set(), so writes made through a Property<bool> pointer are counted as
    // well.
    void set(bool value) override
    {
        ++m_sets;
        Property<bool>::set(value);
    }
    int m_sets = 0;
};

TEST(ExclusiveSet, SettingOneLeavesTheOthersFalseWithoutNotifyingThem)
{
    std::string log;
    CountedBool properties[4];
    std::vector<std::unique_ptr<Probe>> probes;
    makeExclusiveBoolPropertySet(&properties[0], &properties[1], &properties[2], &properties[3], nullptr);
    for (int i = 0; i < 4; ++i) {
        // Each property carries one value delegate for each of the other three.
        EXPECT_EQ(properties[i].delegateCount(), 3u) << i;
        EXPECT_EQ(properties[i].voidDelegateCount(), 0u) << i;
        probes.push_back(std::make_unique<Probe>("p" + std::to_string(i), log));
        properties[i].connect(probes.back().get(), &Probe::received);
        // set() does not notify, so the exclusion delegates stay quiet and all four can be true at
        // once. That makes the later clearing visible.
        properties[i].set(true);
        // Discards the count from the line above, so that m_sets shows just the writes made by the
        // exclusion delegates.
        properties[i].m_sets = 0;
    }

    properties[1].setValue(true);
    EXPECT_TRUE(properties[1].get());
    for (int i : {0, 2, 3}) {
        EXPECT_FALSE(properties[i].get()) << i;
        EXPECT_EQ(properties[i].m_sets, 1) << i;
    }
    // Probes 0, 2 and 3 are silent although their properties changed: the exclusion delegates
    // write with set(), not setValue().
    EXPECT_EQ(log, "p1=1 ");

    // Setting one to false clears the others as well.
    properties[2].set(true);
    log.clear();
    properties[0].setValue(false);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(properties[i].get()) << i;
    EXPECT_EQ(log, "p0=0 ");
}

TEST(ExclusiveSet, ListEndsAtTheFirstNull)
{
    Property<bool> a, b, c;
    makeExclusiveBoolPropertySet(&a, &b, nullptr, &c, nullptr);
    EXPECT_EQ(a.delegateCount(), 1u);
    EXPECT_EQ(b.delegateCount(), 1u);
    // c stands behind the null and is not part of the set.
    EXPECT_EQ(c.delegateCount(), 0u);

    // The leading null makes the list empty. Had a and b been linked again, the count would be 2.
    makeExclusiveBoolPropertySet(nullptr, &a, &b);
    EXPECT_EQ(a.delegateCount(), 1u);

    // Without a terminating null the list is simply all the arguments.
    Property<bool> d, e;
    makeExclusiveBoolPropertySet(&d, &e);
    EXPECT_EQ(d.delegateCount(), 1u);
    c.set(true);
    // Stored silently, so d is true when e.setValue() runs and its becoming false shows that the
    // two are linked.
    d.set(true);
    e.setValue(true);
    EXPECT_FALSE(d.get());
}

TEST(ExclusiveSet, PropertyListedTwiceClearsItself)
{
    Property<bool> a, b;
    makeExclusiveBoolPropertySet(&a, &b, &a, nullptr);
    // Delegates are made per position, not per property. Each of the three positions gets one for
    // each of the other two, so a, standing in two of them, gets 2 * 2 = 4 and b gets 2.
    EXPECT_EQ(a.delegateCount(), 4u);
    EXPECT_EQ(b.delegateCount(), 2u);
    a.setValue(true);
    // Two of a's delegates have a itself as their target, so the true just stored is overwritten
    // with false during the notification.
    EXPECT_FALSE(a.get());
    EXPECT_FALSE(b.get());
}

class PlainBool : public CludgeBoolProperty
{
public:
    bool const& get() const override { return m_value; }
    void set(bool value) override { m_value = value; }

private:
    // Starts as true, so a false seen later must have been written.
    bool m_value = true;
};

TEST(CludgeBoolProperty, CludgeSetStoresFalseWithoutNotifying)
{
    std::string log;
    Probe probe("p", log);
    PlainBool flag;
    flag.connect(&probe, &Probe::received);
    // The argument is true and false is stored all the same.
    flag.cludgeSet(true);
    EXPECT_FALSE(flag.get());
    EXPECT_EQ(log, "");
}

} // namespace
