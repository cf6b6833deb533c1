// A log viewer: the lines of a file in a list, narrowed by a filter as you type, with
// a count below. The file is read again every second, so a growing log shows its new
// lines. Select lines with the mouse or the keys (Shift and Control extend) and copy
// them with Control+C.
//
//     tavo-example-logview /var/log/some.log
#include "LogView.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // one line at a time, also into a pipe
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argc > 0 ? argv[0] : "tavo-example-logview");
        return 2;
    }
    Tavo::Application application;
    LogWindow window(argv[1]);
    if (!window.reload()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    window.setNewSize(640, 480);
    window.startReloading();
    return application.exec();
}
