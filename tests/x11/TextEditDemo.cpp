// A small program the text-editing end-to-end tests drive: a window with keyboard
// focus enabled holding two line edits, shown at 320 x 90. It prints, flushed at once:
//
//   edit N X Y W H        each line edit's place, after the first layout
//   ready                 after the first paint
//   text N VALUE          every value line edit N's property is set to
//
// With --second-window the program also shows a second window whose line edit starts
// with the text "owned elsewhere", so one process holds two windows. With --world-text
// it shows the mixed-script samples (support/WorldText.h) instead, its one line edit
// being edit 0.
#include "support/WorldText.h"

#include <Tavo.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

using namespace Tavo;

namespace {

// Prints the line edits' places, the first time the window is laid out.
void tellPlaces(bool& told, std::initializer_list<LineEdit*> edits)
{
    if (told)
        return;
    told = true;
    int n = 0;
    for (LineEdit* edit : edits)
        std::printf("edit %d %d %d %d %d\n", n++, edit->worldX(), edit->worldY(), edit->width(), edit->height());
    std::fflush(stdout);
}

// Prints "ready" after the first paint.
void tellReady(bool& told)
{
    if (told)
        return;
    told = true;
    std::printf("ready\n");
    std::fflush(stdout);
}

void say(int n, String const& value)
{
    std::printf("text %d %s\n", n, value.c_str());
    std::fflush(stdout);
}

class Form : public Widget
{
public:
    Form() : Widget(nullptr, "Tavo text editing", LayoutVertical, 0, 0, 0, 0)
    {
        m_flags.setValue(FillBackground);
        m_first = new LineEdit(this, m_firstText);
        m_second = new LineEdit(this, m_secondText);
        m_firstText.connect(this, &Form::firstChanged);
        m_secondText.connect(this, &Form::secondChanged);
        enableKeyboardFocus(*this);
    }

    void sizeEvent(SizeEvent&) override { tellPlaces(m_placed, {m_first, m_second}); }
    void paintEvent(PaintEvent& e) override
    {
        Widget::paintEvent(e);
        tellReady(m_painted);
    }

private:
    void firstChanged(String const& value) { say(0, value); }
    void secondChanged(String const& value) { say(1, value); }
    Property<String> m_firstText;
    Property<String> m_secondText;
    LineEdit* m_first;
    LineEdit* m_second;
    bool m_placed = false;
    bool m_painted = false;
};

// The world-text samples, telling where the line edit is and what it is set to.
class WorldDemo : public test::WorldTextForm
{
public:
    WorldDemo()
    {
        m_editText.connect(this, &WorldDemo::changed);
        enableKeyboardFocus(*this);
    }

    void sizeEvent(SizeEvent&) override { tellPlaces(m_placed, {edit}); }
    void paintEvent(PaintEvent& e) override
    {
        Widget::paintEvent(e);
        tellReady(m_painted);
    }

private:
    void changed(String const& value) { say(0, value); }
    bool m_placed = false;
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    Application app;
    app.start();
    if (argc > 1 && std::strcmp(argv[1], "--world-text") == 0) {
        auto* form = new WorldDemo;
        form->setNewSize(test::c_worldWidth, test::c_worldHeight);
        int const status = app.exec();
        delete form;
        return status;
    }
    auto* form = new Form;
    form->setNewSize(320, 90);
    int const status = app.exec();
    delete form;
    return status;
}
