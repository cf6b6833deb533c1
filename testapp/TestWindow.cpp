#include "TestWindow.h"

#include <algorithm>
#include <cstdio>

using namespace Tavo;

namespace {

// The builder takes every property as AbstractProperty<int>* beside its real type.
template <typename T>
AbstractProperty<int>* generic(Property<T>& property)
{
    return reinterpret_cast<AbstractProperty<int>*>(static_cast<AbstractProperty<T>*>(&property));
}

ReflectedType<TestWindow> const s_testWindowReflection(ReflectionRank::Application);

} // namespace

TestWindow::TestWindow(Widget* parent, char const* name, char const* descriptionPath)
    : Inherit<TestWindowBase, TestWindow>(parent, name)
{
    build(descriptionPath);
}

void TestWindow::build(char const* descriptionPath)
{
    // The parser and both consumers live only for the construction.
    XmlParser parser;
    XmlDomTreeBuilder dom;
    UiBuilder builder(this);

    // Every property under its own name, in the order of the members.
    builder.addGenericProperty("m_labelText", VariantType::String, generic(m_labelText));
    builder.addGenericProperty("m_groupBoxTitle", VariantType::String, generic(m_groupBoxTitle));
    builder.addGenericProperty("m_checkBoxChecked1", VariantType::boolean_t, generic(m_checkBoxChecked1));
    builder.addGenericProperty("m_radioButtonChecked1", VariantType::boolean_t, generic(m_radioButtonChecked1));
    builder.addGenericProperty("m_checkBoxChecked2", VariantType::boolean_t, generic(m_checkBoxChecked2));
    builder.addGenericProperty("m_radioButtonChecked2", VariantType::boolean_t, generic(m_radioButtonChecked2));
    builder.addGenericProperty("m_checkBoxChecked3", VariantType::boolean_t, generic(m_checkBoxChecked3));
    builder.addGenericProperty("m_radioButtonChecked3", VariantType::boolean_t, generic(m_radioButtonChecked3));
    builder.addGenericProperty("m_checkBoxChecked4", VariantType::boolean_t, generic(m_checkBoxChecked4));
    builder.addGenericProperty("m_radioButtonChecked4", VariantType::boolean_t, generic(m_radioButtonChecked4));
    builder.addGenericProperty("m_sliderValue", VariantType::int32_t, &m_sliderValue);
    builder.addGenericProperty("m_comboValue", VariantType::int32_t, &m_comboValue);

    // The description twice: echoed, then built.
    parser.parseXmlFile(descriptionPath, dom);
    parser.parseXmlFile(descriptionPath, builder);
    dom.printDomTree();

    // The button's handler and the one-of-many radio buttons.
    Widget* const button = builder.findWidget("but1").second;
    Widget* radios[4];
    char const* const radioNames[4] = {"rb1", "rb2", "rb3", "rb4"};
    for (int i = 0; i < 4; ++i)
        radios[i] = builder.findWidget(radioNames[i]).second;
    if (button)
        static_cast<Button*>(button)->m_clicked.connect(this, &TestWindow::buttonPressed);
    if (radios[0] && radios[1] && radios[2] && radios[3]) {
        auto checked = [&](int i) { return static_cast<RadioButton*>(radios[i])->m_checked; };
        makeExclusiveBoolPropertySet(checked(0), checked(1), checked(2), checked(3), nullptr);
    }

    // The box the slider scales, and the slider's and the first check box's handlers.
    m_vbox = builder.findWidget("vbox1").second;
    m_sliderValue.connect(this, &TestWindow::sliderMoved);
    m_checkBoxChecked1.connect(this, &TestWindow::toggleRetina);
}

void TestWindow::buttonPressed(int)
{
    std::printf("button pressed\n");
}

void TestWindow::sliderMoved(int value)
{
    std::fprintf(stderr, "slider val: %i\n", value);
    if (m_vbox)
        m_vbox->m_scale.setValue(float(value) * 2.0f / 100.0f);
    updateLayout();
}

void TestWindow::toggleRetina(bool on)
{
    // The size asked for is the window's client area one pixel wider, so that every
    // toggle nudges the window (and so re-lays out and repaints everything) by one
    // pixel. The top-level widget's view is the back buffer, one pixel larger than the
    // client area in each direction.
    Widget* top = this;
    while (Widget* up = top->parentWidget())
        top = up;
    int const width = std::max(0, top->width() - 1);
    int const height = std::max(0, top->height() - 1);
    c_useRetina = on;
    updateLayout();
    setNewSize(width + 1, height);
}
