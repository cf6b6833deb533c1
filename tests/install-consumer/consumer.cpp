/*
 * A small program that uses the installed headers as a client would: it formats text, splits a
 * URL, connects delegates to a property and builds widgets from XML. It prints the results and
 * returns 0 without checking them.
 */
#include <Tavo.h>

#include <cstdio>
#include <functional>

int main()
{
    Tavo::String const text("formatted %d and 100%%", 42);
    Tavo::Variant const value(3.5);
    Tavo::Url const url(Tavo::String("http://example.org:8080/index.html"));
    std::printf("%s\n%s\n%s:%d %s\n", text.c_str(), value.toString().c_str(), url.hostName().c_str(), url.port(),
                url.path().c_str());

    // Delegates from lambdas and std::function, typed property registration, and the
    // builder's error list: the parts of the headers that use the most templates.
    Tavo::Property<int> number;
    int sum = 0;
    number.connect([&sum](int v) { sum += v; });
    number.connect(std::function<void()>([&sum] { sum += 1000; }));
    number.setValue(5);

    Tavo::VBox root(nullptr);
    Tavo::Property<Tavo::String> label;
    Tavo::UiBuilder builder(&root);
    builder.addGenericProperty("label", &label);
    char const description[] = "<?xml?>\n<VBox>\n <Label property=\"label\"/>\n <Slider/>\n</VBox>\n";
    // An empty sink swallows the diagnostics while parsing; the errors are read from the builder
    // instead.
    Tavo::setDiagnosticSink([](Tavo::DiagnosticStream, std::string_view) {});
    // The length leaves out the literal's terminating zero.
    Tavo::XmlParser().parseXmlBuffer(description, int(sizeof description - 1), builder);
    Tavo::setDiagnosticSink(nullptr);
    // With each delegate run once for the value 5, sum is 5 + 1000 = 1005.
    for (Tavo::XmlError const& error : builder.errors())
        std::printf("%d %s\n", sum, error.toString().c_str());
    std::printf("standard %ld\n", long(__cplusplus));
    return 0;
}
