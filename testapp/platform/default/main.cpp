// The test application: the toolkit's self-tests, a demonstration of the object
// model's type identity, then the test window in the event loop.
#include "SelfTestStage.h"
#include "TestWindow.h"

#include <cstdio>
#include <type_traits>

using namespace Tavo;

namespace {

void printRelations(char const* subject, char const* relation, bool objectColumn, bool widgetColumn, bool hboxColumn,
                    bool vboxColumn)
{
    std::printf("%s %s Object: %i, Widget: %i, HBox: %i VBox: %i\n", subject, relation, int(objectColumn),
                int(widgetColumn), int(hboxColumn), int(vboxColumn));
}

// The relation table through the objects' own virtual checks.
void printVirtualRelations(Object& object, VBox& vbox)
{
    int const ids[4] = {Object::staticTypeId(), Widget::staticTypeId(), HBox::staticTypeId(), VBox::staticTypeId()};
    printRelations("Object", "inherits", object.inheritsCheck(ids[0]), object.inheritsCheck(ids[1]),
                   object.inheritsCheck(ids[2]), object.inheritsCheck(ids[3]));
    printRelations("VBox", "inherits", vbox.inheritsCheck(ids[0]), vbox.inheritsCheck(ids[1]),
                   vbox.inheritsCheck(ids[2]), vbox.inheritsCheck(ids[3]));
    printRelations("Object", "is", object.isCheck(ids[0]), object.isCheck(ids[1]), object.isCheck(ids[2]),
                   object.isCheck(ids[3]));
    printRelations("VBox", "is", vbox.isCheck(ids[0]), vbox.isCheck(ids[1]), vbox.isCheck(ids[2]),
                   vbox.isCheck(ids[3]));
}

// "Is" and "inherits" between the classes themselves, decided by the compiler.
template <typename T, typename Base>
constexpr bool c_inherits = std::is_base_of_v<Base, T> && !std::is_same_v<T, Base>;
template <typename T, typename Base>
constexpr bool c_is = std::is_base_of_v<Base, T>;

template <typename O, typename V>
void printStaticRelations()
{
    printRelations("Object", "inherits", c_inherits<O, Object>, c_inherits<O, Widget>, c_inherits<O, HBox>,
                   c_inherits<O, VBox>);
    printRelations("VBox", "inherits", c_inherits<V, Object>, c_inherits<V, Widget>, c_inherits<V, HBox>,
                   c_inherits<V, VBox>);
    printRelations("Object", "is", c_is<O, Object>, c_is<O, Widget>, c_is<O, HBox>, c_is<O, VBox>);
    printRelations("VBox", "is", c_is<V, Object>, c_is<V, Widget>, c_is<V, HBox>, c_is<V, VBox>);
}

void separator()
{
    std::printf("--------------------------\n");
}

} // namespace

int main()
{
    // One line at a time, also into a pipe: the diagnostics are single lines that a
    // watching program reads as they happen.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    runSelfTestStage();

    // The application, then the reflection registry fixes the type ids.
    Application application;
    Reflection::registerObjectTypes();
    Object::dumpReflectionInformation();

    // The type-identity demonstration.
    Object object(nullptr, nullptr);
    VBox vbox(nullptr);
    std::printf("Object type id: %i\n", Object::staticTypeId());
    std::printf("Widget type id: %i\n", Widget::staticTypeId());
    std::printf("VBox   type id: %i\n", VBox::staticTypeId());
    std::printf("HBox   type id: %i\n", HBox::staticTypeId());
    separator();
    printVirtualRelations(object, vbox);
    separator();
    printStaticRelations<decltype(object), decltype(vbox)>();
    separator();
    printVirtualRelations(object, vbox);
    separator();
    std::printf("sizeof(Object): %lu  sizeof(VBox): %lu\n", static_cast<unsigned long>(sizeof(Object)),
                static_cast<unsigned long>(sizeof(VBox)));
    std::fflush(stdout);

    // The window: the test window and a scroll bar side by side.
    HBox box(nullptr);
    TestWindow window(&box, "Test Window", TAVO_TESTUI_PATH);
    Property<int> scrollValue;
    ScrollBar scrollBar(&box, scrollValue);
    box.setNewSize(800, 600);
    application.exec();

    // Everything is destroyed in reverse order of construction.
    return 0;
}
