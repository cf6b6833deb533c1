// Notes: a small editor with a menu bar (File, Edit, Help), shortcuts (Ctrl+O, Ctrl+S,
// Ctrl+Q, ...), a tool bar with tooltips, and Open and Save through the file chooser.
// Quitting or opening with unsaved changes asks first.
//
//     tavo-example-notes [FOLDER]     # the chooser starts in FOLDER (default: .)
#include "Notes.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // one line at a time, also into a pipe
    Tavo::Application application;
    Notes notes(argc > 1 ? argv[1] : ".");
    notes.show();
    return application.exec();
}
