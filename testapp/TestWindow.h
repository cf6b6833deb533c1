#pragma once
// TestWindow: the test application's window. It owns the application state the
// widgets show - two texts, eight flags, two integers - and has the UI builder build
// its content from the UI description, bound to that state by property name.

#include "TestWindowBase.h"

#include <Tavo.h>

// The base is the platform's (testapp/platform/*/TestWindowBase.h, chosen by the
// build): on Windows the top-level native window, elsewhere a widget that the program
// places in a box.
class TestWindow : public Tavo::Inherit<TestWindowBase, TestWindow>
{
public:
    // Builds the content from the description at `descriptionPath`. A missing file
    // leaves the window empty; the handlers are registered all the same.
    TestWindow(Tavo::Widget* parent, char const* name, char const* descriptionPath);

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
