#pragma once
// Small widgets for the framework tests: fixed size options, and a log of what each
// widget received.

#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <string>
#include <vector>

namespace test {

// A childless widget whose size options are fixed.
class FixedWidget : public Tavo::Widget
{
public:
    FixedWidget(Tavo::Widget* parent, Tavo::SizeOptions options, char const* name = "fixed")
        : Tavo::Widget(parent, name, Tavo::LayoutHorizontal, 0, 0, 10, 10), m_options(options)
    {
        // The base constructor told the parent before m_options existed (a base
        // constructor cannot reach this class's sizeOptions); tell it again.
        if (Tavo::Widget* p = parentWidget())
            p->childAdded(this);
    }
    void sizeOptions(Tavo::SizeOptions& options) override { options = m_options; }

private:
    Tavo::SizeOptions m_options;
};

// Records every handler call as "<name>:<what>" into a shared log.
class Recorder : public Tavo::Widget
{
public:
    Recorder(Tavo::Widget* parent, char const* name, std::vector<std::string>& log)
        : Tavo::Widget(parent, name, Tavo::LayoutHorizontal, 0, 0, 10, 10), m_log(log)
    {
    }

    void paintEvent(Tavo::PaintEvent&) override { note("paint"); }
    void timerEvent(Tavo::TimerEvent& e) override { note("timer " + std::to_string(e.id)); }
    void sizeEvent(Tavo::SizeEvent& e) override
    {
        note("size " + std::to_string(e.newWidth) + "x" + std::to_string(e.newHeight));
    }
    void keyEvent(Tavo::KeyEvent& e) override
    {
        note("key " + std::to_string(e.key));
        e.accepted = m_acceptKeys;
    }
    void mouseEvent(Tavo::MouseEvent& e) override
    {
        note("mouse " + std::to_string(e.x) + "," + std::to_string(e.y) + " b" + std::to_string(e.buttons));
        e.accepted = m_acceptMouse;
    }
    void mouseEnterEvent(Tavo::MouseEvent&) override { note("enter"); }
    void mouseLeaveEvent(Tavo::MouseEvent&) override { note("leave"); }
    void wheelEvent(Tavo::WheelEvent& e) override { note("wheel " + std::to_string(e.delta)); }

    bool m_acceptKeys = false;
    bool m_acceptMouse = false;

private:
    void note(std::string const& what) { m_log.push_back(std::string(name().c_str()) + ":" + what); }
    std::vector<std::string>& m_log;
};

inline Tavo::TargetBuffer viewOf(Tavo::Widget& widget)
{
    return *widget.targetBuffer();
}

} // namespace test
