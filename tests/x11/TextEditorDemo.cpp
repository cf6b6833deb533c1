// A small program the text editor's end-to-end tests drive: a window with keyboard
// focus enabled holding a TextEditor, shown at 360 x 200. It prints, flushed at once:
//
//   editor X Y W H   the editor's place, after the first layout
//   ready            after the first paint
//   text VALUE       the whole text after every change, with LF written as \n and
//                    a tab as \t
#include <Tavo.h>

#include <cstdio>
#include <string>

using namespace Tavo;

namespace {

class ReportingEditor : public TextEditor
{
public:
    using TextEditor::TextEditor;

protected:
    void textChanged() override
    {
        std::string line;
        for (char c : document().text()) {
            if (c == '\n')
                line += "\\n";
            else if (c == '\t')
                line += "\\t";
            else
                line += c;
        }
        std::printf("text %s\n", line.c_str());
        std::fflush(stdout);
    }
};

class Form : public Widget
{
public:
    Form() : Widget(nullptr, "Tavo text editor", LayoutVertical, 0, 0, 0, 0)
    {
        m_flags.setValue(FillBackground);
        m_editor = new ReportingEditor(this);
        enableKeyboardFocus(*this);
    }

    void sizeEvent(SizeEvent&) override
    {
        if (m_placed)
            return;
        m_placed = true;
        std::printf("editor %d %d %d %d\n", m_editor->worldX(), m_editor->worldY(), m_editor->width(),
            m_editor->height());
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
    TextEditor* m_editor;
    bool m_placed = false;
    bool m_painted = false;
};

} // namespace

int main()
{
    Application app;
    app.start();
    auto* form = new Form;
    form->setNewSize(360, 200);
    int const status = app.exec();
    delete form;
    return status;
}
