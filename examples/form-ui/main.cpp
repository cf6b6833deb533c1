// The example form again, this time from a UI description (form.xml), with keyboard
// focus (click or Tab to choose the widget that gets the keys; Return presses the
// default button), the clipboard (Ctrl+C, Ctrl+X, Ctrl+V in the line edit; Copy also
// puts the text on the clipboard) and a clock driven by a timer. Problems in the
// description are listed on standard error with their line and column, as a compiler
// lists its errors.
//
//     tavo-example-form-ui [description.xml]
#include <Tavo.h>

#include <cstdio>

using namespace Tavo;

namespace {

struct FormState
{
    Property<String> m_label{String("Type or paste, then press Return")};
    Property<String> m_edit{String("Tavo")};
    Property<bool> m_showProgress;
    Property<int> m_level;
    Property<int> m_fruit;
    Property<String> m_clock{String("0 s")};
};

// The window: a vertical widget whose timer advances the clock once a second.
class FormWindow : public Widget
{
public:
    explicit FormWindow(FormState& state)
        : Widget(nullptr, "Tavo form from a description", LayoutVertical, 0, 0, 10, 10), m_state(state)
    {
    }

    // Timers need a window: call once the window is shown.
    void startClock() { m_timer = startTimer(1000); }

    void timerEvent(TimerEvent& e) override
    {
        if (e.id != m_timer)
            return; // a timer of another widget (the line edit's caret)
        ++m_seconds;
        m_state.m_clock.setValue(String("%d s", m_seconds));
    }

private:
    FormState& m_state;
    unsigned long m_timer = 0;
    int m_seconds = 0;
};

bool readable(char const* path)
{
    std::FILE* const file = std::fopen(path, "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

// The description named on the command line, else the one beside the sources (in a
// build tree), else the installed one.
char const* descriptionPath(int argc, char** argv)
{
    if (argc > 1)
        return argv[1];
    return readable(TAVO_EXAMPLE_SOURCE_UI) ? TAVO_EXAMPLE_SOURCE_UI : TAVO_EXAMPLE_INSTALLED_UI;
}

void printErrors(char const* path, XmlErrorList const& errors)
{
    for (XmlError const& error : errors)
        std::fprintf(stderr, "%s:%s%s\n", path, error.m_line > 0 ? "" : " ", error.toString().c_str());
    if (errors.total() > errors.entries().size())
        std::fprintf(stderr, "%s: %lu more\n", path, static_cast<unsigned long>(errors.total() - errors.entries().size()));
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // one line at a time, also into a pipe
    Application application;
    FormState state;
    FormWindow window(state);

    // Register every property under the name the description uses for it.
    UiBuilder builder(&window);
    builder.addGenericProperty("label", &state.m_label);
    builder.addGenericProperty("edit", &state.m_edit);
    builder.addGenericProperty("showProgress", &state.m_showProgress);
    builder.addGenericProperty("level", &state.m_level);
    builder.addGenericProperty("fruit", &state.m_fruit);
    builder.addGenericProperty("clock", &state.m_clock);

    // Build. The library prints each problem as one line on standard output; the
    // lists say where it is and what to change.
    char const* const path = descriptionPath(argc, argv);
    XmlParser parser;
    bool const read = parser.parseXmlFile(path, builder);
    printErrors(path, parser.errors());
    printErrors(path, builder.errors());
    if (!read)
        return 1;

    // Wire the widgets the description named. findWidget gives the element's code
    // beside the widget: check it before casting.
    auto [copyType, copy] = builder.findWidget("copy");
    if (copyType == UiBuilder::ET_Button && copy) {
        static_cast<Button*>(copy)->m_clicked.connect([&state, &window] {
            state.m_label.setValue(state.m_edit.get());
            clipboardFor(window).setText(ClipboardKind::Clipboard, state.m_edit.get());
            std::printf("copied: %s\n", state.m_label.get().c_str());
        });
    }
    auto [progressType, progress] = builder.findWidget("progress");
    state.m_showProgress.connect([progress = progressType == UiBuilder::ET_ProgressBar ? progress : nullptr](bool on) {
        if (progress)
            static_cast<ProgressBar*>(progress)->m_disabled.setValue(!on);
        std::printf("progress %s\n", on ? "shown" : "greyed");
    });
    state.m_fruit.connect([](int index) { std::printf("fruit: %d\n", index); });
    state.m_showProgress.setValue(true);

    // The modern options: keys go to the focused widget (the line edit has the focus
    // to begin with), which takes typed UTF-8 text and the clipboard; a long text
    // does not widen the line edit past the window.
    enableModernOptions(window);
    auto [editType, edit] = builder.findWidget("edit");
    if (editType == UiBuilder::ET_LineEdit && edit)
        setFocus(*edit);

    // Show, start the clock, run.
    window.setNewSize(360, 200);
    window.startClock();
    return application.exec();
}
