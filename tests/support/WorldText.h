#pragma once
// The mixed-script samples in a label above a line edit: what the golden images of
// text in every script show, in memory (tests/common/WorldTextTest.cpp) and in a real
// window (tests/x11/TextEditDemo.cpp --world-text), which must look the same.

#include <Tavo.h>

namespace test {

inline constexpr char const* c_worldSamples[] = {"Hello", "Grüße", "日本語", "中文", "العربية", "עברית", "हिन्दी",
    "👩‍👩‍👧 🇩🇪", "e\u0301"};

// The samples one after the other, a space between each two.
inline Tavo::String worldSampleLine()
{
    Tavo::String line;
    for (char const* sample : c_worldSamples) {
        if (!line.empty())
            line += " ";
        line += sample;
    }
    return line;
}

// The window's client size, in logical units.
constexpr int c_worldWidth = 600;
constexpr int c_worldHeight = 56;

class WorldTextForm : public Tavo::Widget
{
public:
    WorldTextForm(Tavo::Widget* parent = nullptr)
        : Widget(parent, "Tavo world text", Tavo::LayoutVertical, 0, 0, 0, 0), m_labelText(worldSampleLine()),
          m_editText(worldSampleLine())
    {
        m_flags.setValue(Tavo::FillBackground);
        label = new Tavo::Label(this, m_labelText);
        edit = new Tavo::LineEdit(this, m_editText);
    }

    Tavo::Property<Tavo::String> m_labelText;
    Tavo::Property<Tavo::String> m_editText;
    Tavo::Label* label;
    Tavo::LineEdit* edit;
};

} // namespace test
