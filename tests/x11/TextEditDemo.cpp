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

using namespace Tavo;

namespace {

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

    void sizeEvent(SizeEvent&) override
    {
        if (m_placed)
            return;
        m_placed = true;
        int n = 0;
        for (LineEdit* edit : {m_first, m_second})
            std::printf("edit %d %d %d %d %d\n", n++, edit->worldX(), edit->worldY(), edit->width(), edit->height());
        std::fflush(stdout);
    }
    void paintEvent(PaintEvent& e) override
    {
        Widget::paintEvent(e);
        if (!m_painted) {
            m_painted = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }

private:
    void firstChanged(String const& value) { say(0, value); }
    void secondChanged(String const& value) { say(1, value); }
    static void say(int n, String const& value)
    {
        std::printf("text %d %s\n", n, value.c_str());
        std::fflush(stdout);
    }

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

    void sizeEvent(SizeEvent&) override
    {
        if (m_placed)
            return;
        m_placed = true;
        std::printf("edit 0 %d %d %d %d\n", edit->worldX(), edit->worldY(), edit->width(), edit->height());
        std::fflush(stdout);
    }
    void paintEvent(PaintEvent& e) override
    {
        Widget::paintEvent(e);
        if (!m_painted) {
            m_painted = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }

private:
    void changed(String const& value)
    {
        std::printf("text 0 %s\n", value.c_str());
        std::fflush(stdout);
    }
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
