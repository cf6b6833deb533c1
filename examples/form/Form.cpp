#include "Form.h"

#include <cstdio>

using namespace Tavo;

FormWidgets buildForm(Widget& window, FormState& state)
{
    FormWidgets w{};

    // Each row is an HBox. A column is only as wide as its narrowest child allows, so
    // rows whose widgets have a maximum width end in an HSpace, which has none.
    auto* row = new HBox(&window);
    w.label = new Label(row, state.m_label);
    new HSpace(row);

    row = new HBox(&window);
    w.edit = new LineEdit(row, state.m_edit);
    w.copy = new Button(row, "Copy");
    new HSpace(row);

    row = new HBox(&window);
    w.showProgress = new CheckBox(row, state.m_showProgress, "Show progress");
    new HSpace(row);

    // The slider and the progress bar share one property: moving one moves the other.
    row = new HBox(&window);
    w.slider = new Slider(row, state.m_level);
    w.progress = new ProgressBar(row, state.m_level);

    row = new HBox(&window);
    w.fruit = new ComboBox(row, state.m_fruit);
    for (char const* fruit : {"Apples", "Oranges", "Pears"})
        w.fruit->addItem(String(fruit));
    new HSpace(row);
    new VSpace(&window);

    // Delegates: a member function, a free function or, as here, any lambda.
    w.copy->m_clicked.connect([&state] {
        state.m_label.setValue(state.m_edit.get());
        std::printf("copied: %s\n", state.m_label.get().c_str());
    });
    ProgressBar* const progress = w.progress;
    state.m_showProgress.connect([progress](bool shown) {
        progress->m_disabled.setValue(!shown);
        std::printf("progress %s\n", shown ? "shown" : "greyed");
    });
    state.m_fruit.connect([](int index) { std::printf("fruit: %d\n", index); });

    // The check box cleared its property when it was made; now that the delegate is
    // there, tick it.
    state.m_showProgress.setValue(true);
    return w;
}
