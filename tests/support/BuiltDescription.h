#pragma once
// A UI description built for a test: the body after an XML declaration, built into
// a root box with a String ("text"), a bool ("flag") and an int ("number") property,
// and what the parser and the builder printed on standard output meanwhile.

#include <Tavo.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

struct BuiltDescription
{
    explicit BuiltDescription(std::string const& body, int startingNumber = 0)
        : number(startingNumber), builder(&root)
    {
        builder.addGenericProperty("text", &text);
        builder.addGenericProperty("flag", &flag);
        builder.addGenericProperty("number", &number);
        std::string const document = "<?xml version=\"1.0\"?>\n" + body;
        ::testing::internal::CaptureStdout();
        parser.parseXmlBuffer(document.data(), int(document.size()), builder);
        printed = ::testing::internal::GetCapturedStdout();
    }

    // The builder's errors as their one-line texts.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> all;
        for (Tavo::XmlError const& e : builder.errors())
            all.push_back(e.toString());
        return all;
    }

    // The widget the description named `name`, expected to be of the element `code`.
    template <typename W>
    W* widget(char const* name, int code)
    {
        auto const [type, w] = builder.findWidget(name);
        EXPECT_EQ(type, code) << name;
        return static_cast<W*>(w);
    }

    Tavo::VBox root{nullptr};
    Tavo::Property<Tavo::String> text;
    Tavo::Property<bool> flag;
    Tavo::Property<int> number;
    Tavo::UiBuilder builder;
    Tavo::XmlParser parser;
    std::string printed;
};

} // namespace test
