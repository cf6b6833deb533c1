// The smallest Tavo program: one window with one line of text. Closing the window
// ends the program.
#include <Tavo.h>

int main()
{
    // The application object comes first: it connects to the window system, and it
    // must exist before a widget is shown.
    Tavo::Application application;

    // What the widgets show lives in properties. They are declared before the
    // widgets, so that they outlive them.
    Tavo::Property<Tavo::String> greeting(Tavo::String("Hello from Tavo"));

    // A widget without a parent is a window; its name is the window's title.
    // Children are owned by their parent and go with it.
    Tavo::Widget window(nullptr, "Hello", Tavo::LayoutVertical, 0, 0, 10, 10);
    Tavo::enableModernOptions(window); // focus, typed text, clipboard: what a new program wants
    new Tavo::Label(&window, greeting);
    new Tavo::VSpace(&window); // takes the height the label does not want

    // The first setNewSize of a parentless widget shows it, with that client size.
    window.setNewSize(240, 60);

    // Runs until the last window has closed.
    return application.exec();
}
