// The example form built in code (Form.cpp), in a window of its own with the modern
// options on.
#include "Form.h"

#include <cstdio>

int main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // one line at a time, also into a pipe
    Tavo::Application application;
    FormState state;
    Tavo::Widget window(nullptr, "Tavo form", Tavo::LayoutVertical, 0, 0, 10, 10);
    // Keyboard focus (a click or Tab picks the widget keys go to), typed UTF-8 text and
    // the clipboard in the line edit, and a line edit that keeps its size with a long
    // text: the options every new program should turn on.
    Tavo::enableModernOptions(window);
    buildForm(window, state);
    window.setNewSize(360, 200);
    return application.exec();
}
