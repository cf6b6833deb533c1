// The example form built in code (Form.cpp), in a window of its own.
#include "Form.h"

#include <cstdio>

int main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // one line at a time, also into a pipe
    Tavo::Application application;
    FormState state;
    Tavo::Widget window(nullptr, "Tavo form", Tavo::LayoutVertical, 0, 0, 10, 10);
    buildForm(window, state);
    window.setNewSize(360, 200);
    return application.exec();
}
