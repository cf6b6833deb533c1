#pragma once
// ScrollArea: shows a widget tree larger than itself through a viewport, with a
// vertical and a horizontal scroll bar that appear when the content does not fit.
//
//     auto* area = new ScrollArea(window);
//     auto* form = new Widget(area->viewport(), nullptr, LayoutVertical, 0, 0, 10, 10);
//     new Label(form, caption); ...
//
// The content is the viewport's first child. It keeps its preferred size, grown to
// the viewport up to its maximum; whatever lies outside the viewport is neither
// painted nor reachable by the mouse. The wheel scrolls (three lines a notch), the
// handles drag, and with the focus (Tab, or a press on the area's own frame) the arrow
// keys scroll a line, Page Up and Page Down a page, Home and End to the top and the
// bottom. A key a widget of the content does not take reaches the area too.

#include "common/ScrollBar.h"
#include "object/Property.h"
#include "widgets/Widget.h"

namespace Tavo {

class ScrollArea : public Widget
{
public:
    explicit ScrollArea(Widget* parent);

    // The parent to give the content.
    Widget* viewport() const { return m_viewport; }
    // The viewport's first widget child, or null.
    Widget* content() const;
    ScrollBar* verticalBar() const { return m_verticalBar; }
    ScrollBar* horizontalBar() const { return m_horizontalBar; }

    // The content's top-left corner is shown at (-scrollX(), -scrollY()).
    int scrollX() const { return m_scrollX.get(); }
    int scrollY() const { return m_scrollY.get(); }
    int maximumScrollX() const { return m_maximumX; }
    int maximumScrollY() const { return m_maximumY; }
    // Clamped to 0 ... the maximum in each direction.
    void scrollTo(int x, int y);
    // Scrolls as little as needed to show the rectangle (content coordinates).
    void ensureVisible(Rectangle rect);
    // Pixels an arrow key, an arrow button or a third of a wheel notch moves (20).
    void setLineStep(int step);
    // The size the area asks its parent's layout for (bars included); 0 in either
    // direction (the default) asks for the content's preferred size there.
    void setViewSize(int width, int height);
    int lineStep() const { return m_lineStep; }

    void sizeOptions(SizeOptions& options) override;
    void updateLayout() override;
    void keyEvent(KeyEvent& e) override;
    void wheelEvent(WheelEvent& e) override;
    bool acceptsFocus() override { return true; }
    void focusChanged(bool focused) override;
    // Scrolls a widget of the content that gets the focus into view.
    void descendantFocused(Widget& widget) override;

    // The positions the bars edit; scrollTo sets them too.
    Property<int> m_scrollX;
    Property<int> m_scrollY;

private:
    friend class ScrollViewport;
    void placeContent();

    Widget* m_viewport = nullptr;
    ScrollBar* m_verticalBar = nullptr;
    ScrollBar* m_horizontalBar = nullptr;
    int m_lineStep = 20;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    int m_maximumX = 0;
    int m_maximumY = 0;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    bool m_laying = false; // inside updateLayout: the viewport leaves the content alone
};

} // namespace Tavo
