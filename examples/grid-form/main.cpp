// A form laid out in a grid (grid-form.xml): labels in one column, the fields beside
// them in another, lined up whatever their widths. The fields are a line edit, a spin
// box (type digits, or Up and Down, Page Up and Page Down, the wheel), an integer
// slider (arrows, Page Up and Page Down, Home and End) and a combo box; Tab moves
// between them and Return presses Print, which prints what the form holds.
//
//     tavo-example-grid-form [description.xml]
#include "GridForm.h"

#include <cstdio>

using namespace Tavo;

namespace {

bool readable(char const* path)
{
    std::FILE* const file = std::fopen(path, "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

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
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Application application;
    GridFormState state;
    Widget window(nullptr, "Tavo grid form", LayoutVertical, 0, 0, 10, 10);

    UiBuilder builder(&window);
    state.registerWith(builder);
    char const* const path = descriptionPath(argc, argv);
    XmlParser parser;
    bool const read = parser.parseXmlFile(path, builder);
    printErrors(path, parser.errors());
    printErrors(path, builder.errors());
    if (!read)
        return 1;

    auto [printType, print] = builder.findWidget("print");
    if (printType == UiBuilder::ET_Button && print) {
        static_cast<Button*>(print)->m_clicked.connect([&state] {
            std::printf("print: %s <%s> copies=%d volume=%d paper=%d duplex=%s\n", state.m_name.get().c_str(),
                state.m_email.get().c_str(), state.m_copies.get(), state.m_volume.get(), state.m_paper.get(),
                state.m_duplex.get() ? "yes" : "no");
        });
    }

    enableModernOptions(window);
    if (Widget* const name = builder.findWidget("name").second)
        setFocus(*name);
    window.setNewSize(340, 250);
    return application.exec();
}
