// A unit converter: type a value (or drag the slider), pick a conversion, and the
// result follows each keystroke. "Copy result", the default button (Return), puts the
// result on the clipboard.
#include <Tavo.h>

#include <cstdio>
#include <cstdlib>

using namespace Tavo;

struct Conversion
{
    char const* name;
    double factor;
    double offset; // added after the factor: only the temperature has one
};

static Conversion const conversions[] = {
    {"Metres to feet", 3.28084, 0},
    {"Kilograms to pounds", 2.20462, 0},
    {"°C to °F", 1.8, 32},
};

int main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // one line at a time, also into a pipe
    Application application;
    Property<String> value(String("1"));
    Property<String> result;
    Property<int> conversion;
    Property<bool> round;
    Property<int> slider;

    Widget window(nullptr, "Tavo converter", LayoutVertical, 0, 0, 10, 10);
    enableModernOptions(window);

    auto* row = new HBox(&window);
    auto* choice = new ComboBox(row, conversion);
    for (Conversion const& c : conversions)
        choice->addItem(String(c.name));
    new HSpace(row);

    row = new HBox(&window);
    new LineEdit(row, value);
    new HSpace(row);

    row = new HBox(&window);
    new LineEdit(row, result);
    auto* copy = new Button(row, "Copy result");
    copy->m_default.setValue(true);
    new HSpace(row);

    row = new HBox(&window);
    new CheckBox(row, round, "Round to 2 decimals");
    new HSpace(row);

    row = new HBox(&window);
    new IntSlider(row, slider, 0, 100);
    new VSpace(&window);

    // Any change of the value, the conversion or the rounding converts again; text
    // that is not a number leaves the result empty.
    auto convert = [&] {
        char* end = nullptr;
        double const number = std::strtod(value.get().c_str(), &end);
        if (value.get().empty() || *end != '\0') {
            result.setValue(String());
            return;
        }
        Conversion const& c = conversions[conversion.get()];
        result.setValue(String(round.get() ? "%.2f" : "%g", number * c.factor + c.offset));
    };
    value.connect([&](String const&) { convert(); });
    conversion.connect([&](int) { convert(); });
    round.connect([&](bool) { convert(); });
    slider.connect([&](int position) { value.setValue(String("%d", position)); });
    copy->m_clicked.connect([&] {
        clipboardFor(window).setText(ClipboardKind::Clipboard, result.get());
        std::printf("copied: %s\n", result.get().c_str());
    });

    round.setValue(true); // ticked, and a first result
    window.setNewSize(360, 200);
    return application.exec();
}
