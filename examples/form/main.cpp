// The example form built in code (Form.cpp), in a window of its own.
#include "Form.h"

#include <cstdio>

int main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // one line at a time, also into a pipe
    Tavo::Application application;
    FormState state;
    Tavo::Widget window(nullptr, "Tavo form", Tavo::LayoutVertical, 0, 0, 10, 10);
    FormWidgets const widgets = buildForm(window, state);
    // Keys go to the focused widget (Tab and Shift+Tab move it); the line edit has
    // the focus to begin with.
    Tavo::enableKeyboardFocus(window);
    Tavo::setFocus(*widgets.edit);
    window.setNewSize(360, 200);
    return application.exec();
}
