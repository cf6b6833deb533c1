#pragma once
// The example form, built in code: a label, a line edit with a button that copies its
// text into the label, a check box, a slider driving a progress bar, and a combo box.

#include <Tavo.h>

// What the form shows and edits. Keep it alive longer than the widgets bound to it.
struct FormState
{
    Tavo::Property<Tavo::String> m_label{Tavo::String("Type, then press Copy")};
    Tavo::Property<Tavo::String> m_edit{Tavo::String("Tavo")};
    Tavo::Property<bool> m_showProgress;
    Tavo::Property<int> m_level;
    Tavo::Property<int> m_fruit;
};

// The widgets buildForm made, for whoever wants to reach them later; all are owned by
// the window.
struct FormWidgets
{
    Tavo::Label* label;
    Tavo::LineEdit* edit;
    Tavo::Button* copy;
    Tavo::CheckBox* showProgress;
    Tavo::Slider* slider;
    Tavo::ProgressBar* progress;
    Tavo::ComboBox* fruit;
};

// Fills `window` (a widget with a vertical layout) with the form and connects it to
// `state`. Each change is also printed on standard output, one line each.
FormWidgets buildForm(Tavo::Widget& window, FormState& state);
