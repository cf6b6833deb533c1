// Arbitrary bytes through the XML scanner into both consumers: the DOM builder (then
// the echo) and the UI builder on a root with registered properties.
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <cstdint>
#include <cstdio>

// The scanner, the echo and the builder write to standard output; keep it off the
// fuzzer's log.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return std::freopen("/dev/null", "w", stdout) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    char const* const text = reinterpret_cast<char const*>(data);
    Tavo::XmlParser parser;

    Tavo::XmlDomTreeBuilder dom;
    parser.parseXmlBuffer(text, int(size), dom);
    dom.printDomTree();

    Tavo::Property<Tavo::String> label;
    Tavo::Property<bool> flag;
    Tavo::Property<int> number;
    {
        Tavo::VBox root(nullptr);
        Tavo::UiBuilder builder(&root);
        builder.addGenericProperty("text", Tavo::VariantType::String,
                                   reinterpret_cast<Tavo::AbstractProperty<int>*>(&label));
        builder.addGenericProperty("flag", Tavo::VariantType::boolean_t,
                                   reinterpret_cast<Tavo::AbstractProperty<int>*>(&flag));
        builder.addGenericProperty("number", Tavo::VariantType::int32_t, &number);
        parser.parseXmlBuffer(text, int(size), builder);
        Tavo::HeadlessWindow window(root, 200, 150);
        root.updateLayout();
        window.paint();
        for (Tavo::Widget* widget : builder.parentlessWidgets())
            delete widget;
    }
    return 0;
}
