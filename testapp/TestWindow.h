#pragma once
// TestWindow: the test application's window. It owns the application state the
// widgets show - two texts, eight flags, two integers - and has the UI builder build
// its content from the UI description, bound to that state by property name.

#include <Tavo.h>

// On Windows the test window is itself the top-level native window; elsewhere it is
// a widget that the program places in a box.
#if defined(TAVO_PLATFORM_WIN32)
using TestWindowBase = Tavo::NativeWindow;
#else
using TestWindowBase = Tavo::Widget;
#endif

class TestWindow : public Tavo::Inherit<TestWindowBase, TestWindow>
{
public:
    // Builds the content from the description at `descriptionPath`. A missing file
    // leaves the window empty; the handlers are registered all the same.
#if defined(TAVO_PLATFORM_WIN32)
    // Creates and shows the native window titled `title` first; it presents the
    // node-graph scene (nodegraph/win32/NodeGraphScene.h) instead of the widgets.
    TestWindow(char const* title, char const* descriptionPath);
#else
    TestWindow(Tavo::Widget* parent, char const* name, char const* descriptionPath);
#endif

    void buttonPressed(int);
    void sliderMoved(int value);
    void toggleRetina(bool on);

    Tavo::Property<Tavo::String> m_labelText;
    Tavo::Property<Tavo::String> m_groupBoxTitle;
    Tavo::Property<bool> m_checkBoxChecked1;
    Tavo::Property<bool> m_radioButtonChecked1;
    Tavo::Property<bool> m_checkBoxChecked2;
    Tavo::Property<bool> m_radioButtonChecked2;
    Tavo::Property<bool> m_checkBoxChecked3;
    Tavo::Property<bool> m_radioButtonChecked3;
    Tavo::Property<bool> m_checkBoxChecked4;
    Tavo::Property<bool> m_radioButtonChecked4;
    Tavo::Property<int> m_sliderValue;
    Tavo::Property<int> m_comboValue;
    Tavo::Widget* m_vbox = nullptr; // "vbox1", owned by the widget tree

private:
    // The rest of the construction: the content and the handlers.
    void build(char const* descriptionPath);
};
