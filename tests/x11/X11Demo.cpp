// A small program the X11 end-to-end tests drive: a parentless box with plain
// coloured children and a recording widget, shown in a window of 400 x 300. It prints
// one line per thing worth checking, flushed at once:
//
//   size OLDW OLDH NEWW NEWH       the box's size events
//   geometry NAME X Y W H          each child's place after every size event
//   paint X Y W H                  the box's paint events
//   mouse OX OY OB X Y B           the recorder's mouse events, in its coordinates
//   wheel DELTA | key KEY RELEASED | timer ID | killed ID | burst X Y W H
//   exec returned STATUS           then what became of the widget after its window
//
// Typing "b" over the recorder makes a burst of update() requests; two timers run,
// the first is killed after three ticks. With --first-frame the box deletes itself
// once its first frame is painted (the window closes and exec() returns): for timing
// the start-up. With --game-loop the program runs gameLoop() instead of exec(): the
// box is repainted continuously (only the first paints are printed) until Escape is
// pressed; then "game loop returned" and the number of frames painted.
#include <Tavo.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Tavo;

namespace {

__attribute__((format(printf, 1, 2))) void say(char const* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::printf("\n");
    std::fflush(stdout);
}

Widget* makeColour(Widget* parent, char const* name, unsigned colour)
{
    auto* widget = new Widget(parent, name, LayoutHorizontal, 0, 0, 10, 10);
    widget->m_backgroundColour.setValue(colour);
    widget->m_flags.setValue(FillBackground);
    return widget;
}

class Recorder : public Widget
{
public:
    explicit Recorder(Widget* parent) : Widget(parent, "recorder", LayoutHorizontal, 0, 0, 10, 10)
    {
        m_backgroundColour.setValue(0x808080);
        m_flags.setValue(FillBackground);
    }

    void mouseEvent(MouseEvent& e) override
    {
        say("mouse %d %d %d %d %d %d", e.oldX, e.oldY, e.oldButtons, e.x, e.y, e.buttons);
        e.accepted = true;
    }
    void wheelEvent(WheelEvent& e) override { say("wheel %d", e.delta); }
    void keyEvent(KeyEvent& e) override
    {
        say("key %d %d", e.key, e.released);
        if (e.key == 'b' && !e.released)
            burst();
    }
    void timerEvent(TimerEvent& e) override
    {
        say("timer %lu", e.id);
        if (e.id == m_firstTimer && ++m_firstTicks == 3) {
            killTimer(m_firstTimer);
            say("killed %lu", m_firstTimer);
        }
    }

    unsigned long m_firstTimer = 0;

private:
    // Many small requests inside the recorder; their union is its whole view.
    void burst()
    {
        for (int i = 0; i < 1000; ++i) {
            Rectangle rect{(i * 7) % (width() - 4), (i * 13) % (height() - 4), 4, 4};
            update(rect);
        }
        Rectangle whole{0, 0, width(), height()};
        update(whole);
        say("burst %d %d %d %d", worldX(), worldY(), width(), height());
    }

    int m_firstTicks = 0;
};

class DemoBox : public Widget
{
public:
    enum Mode { Normal, FirstFrame, GameLoop };

    explicit DemoBox(Mode mode)
        : Widget(nullptr, "Tavo X11 test \xE2\x80\x93 \xC3\xBCn\xC3\xAF" "code", LayoutHorizontal, 0, 0, 0, 0)
        , m_mode(mode)
    {
        m_flags.setValue(FillBackground);
    }

    void sizeEvent(SizeEvent& e) override
    {
        say("size %d %d %d %d", e.oldWidth, e.oldHeight, e.newWidth, e.newHeight);
        for (Object* object : children()) {
            auto* child = static_cast<Widget*>(object);
            say("geometry %s %d %d %d %d", child->name().c_str(), child->worldX(), child->worldY(), child->width(),
                child->height());
        }
    }
    void paintEvent(PaintEvent& e) override
    {
        if (++m_frames <= 5 || m_mode != GameLoop)
            say("paint %d %d %d %d", e.rect.x, e.rect.y, e.rect.width, e.rect.height);
        if (m_mode == FirstFrame)
            delayDelete();
    }

    long frames() const { return m_frames; }

private:
    Mode m_mode;
    long m_frames = 0;
};

} // namespace

int main(int argc, char** argv)
{
    DemoBox::Mode mode = DemoBox::Normal;
    // --size W H: another first size than 400 x 300.
    int width = 400;
    int height = 300;
    if (argc == 4 && std::strcmp(argv[1], "--size") == 0) {
        width = std::atoi(argv[2]);
        height = std::atoi(argv[3]);
    } else if (argc > 1 && std::strcmp(argv[1], "--first-frame") == 0)
        mode = DemoBox::FirstFrame;
    else if (argc > 1 && std::strcmp(argv[1], "--game-loop") == 0)
        mode = DemoBox::GameLoop;
    Application app;
    app.start();

    auto* box = new DemoBox(mode);
    makeColour(box, "red", 0xFF0000);
    makeColour(box, "green", 0x00C000);
    makeColour(box, "blue", 0x0000FF);
    auto* recorder = new Recorder(box);
    box->setNewSize(width, height);

    if (mode == DemoBox::FirstFrame) {
        // The box deletes itself after its first paint, which closes the window.
        int const status = app.exec();
        say("exec returned %d", status);
        return status;
    }

    recorder->m_firstTimer = recorder->startTimer(30);
    unsigned long const second = box->startTimer(250);
    say("timers %lu %lu", recorder->m_firstTimer, second);

    if (mode == DemoBox::GameLoop) {
        app.setMainWindow(box);
        app.gameLoop();
        say("game loop returned, launched %d, main window %s", app.isLaunched() ? 1 : 0,
            app.mainWindow() == box ? "box" : "other");
        say("frames %ld", box->frames());
        delete box;
        return 0;
    }

    int const status = app.exec();
    say("exec returned %d", status);
    // Closing the window detached the box; it is still here, without a view.
    say("after close: host %s, size %dx%d, children %zu", box->host() ? "attached" : "none", box->width(),
        box->height(), box->children().size());
    delete box;
    return status;
}
