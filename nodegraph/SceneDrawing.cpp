// The scene's frame: grid, links, nodes, then the menu bar and the object explorer
// over them, all with the OpenGL helpers.
#include "GlApi.h"
#include "GlDraw.h"
#include "Panels.h"
#include "Scene.h"

namespace Tavo {

using gl::g_api;

namespace {

// The two text styles of the bar and the panels.
void blackText(float x, float y, char const* text, int size)
{
    drawGlText(x, y, text, 0xFF000000, 0xFFFFFFFF, size, false);
}

void whiteText(float x, float y, char const* text, int size)
{
    drawGlText(x, y, text, 0xFFFFFFFF, 0xFF000000, size, true);
}

} // namespace

void drawFrame(GraphNode& box)
{
    float const x = float(box.m_x);
    float const y = float(box.m_y);
    float const w = float(box.m_width);
    float const h = float(box.m_height);
    // A soft shadow of eight widening outlines.
    for (int i = 0; i < 8; ++i) {
        float const f = float(i);
        // Each pass is one unit wider on every side, and the translucent fills add up, so the
        // shadow is darkest inside and fades outwards. The top starts between y + 20 and y + 13,
        // which keeps the shadow from showing above the box.
        fillRoundedRect(x - f, y + 20 - f, x + w + f, y + h + f, 25 + 2 * f, 0x10000000);
    }
    // The body, the title tab and its rule, the outline.
    fillRoundedRect(x, y, x + w, y + h, 25, box.m_colour);
    fillTab(x, y, x + w, y + 28, 25, 0x20100820);
    drawGlLine(x, y + 28, x + w, y + 28, 0x20000000);
    // The outline turns orange while the box is being dragged.
    strokeRoundedRect(x, y, x + w, y + h, 25, box.m_dragging ? 0xC0FF901A : 0xA0202020);
    // The title.
    drawLabel(box.m_x + 19, box.m_y + 19, box.m_title);
}

void drawNode(GraphNode& node)
{
    drawFrame(node);
    int const x = node.m_x;
    int const y = node.m_y;
    int const w = node.m_width;
    int const h = node.m_height;
    for (int i = 0; i < int(node.m_inputs.size()); ++i) {
        // The y passed here is not the attachment point: for the first input of a node at y = 110
        // with height 200 it is 282, while inputPort gives 291. Links and hit tests use inputPort,
        // so moving the ports means changing both.
        drawPort(float(x), float(y + h - 28 - 28 * i));
        drawLabel(x + 13, y + h - 16 - 28 * i, node.m_inputs[std::size_t(i)].c_str());
    }
    for (int j = 0; j < int(node.m_outputs.size()); ++j) {
        char const* const name = node.m_outputs[std::size_t(j)].c_str();
        // Whole ems only: right edges of output labels move in steps of 17.
        int const n = int(textWidth(name));
        drawPort(float(x + w), float(y + 38 + 28 * j));
        // Aligns the name to the right edge: with a right edge at 260, a name 3.8 em wide counts
        // as 3 and starts at 260 - 51 - 15 = 194.
        drawLabel(x + w - 17 * n - 15, y + 50 + 28 * j, name);
    }
}

void drawGraphLink(GraphLink& link)
{
    // The ends are computed from the nodes' current positions in each frame, so links follow a
    // dragged node without being updated. Both node pointers must be set.
    GraphNode::Point const from = link.from->outputPort(link.fromPort);
    GraphNode::Point const to = link.to->inputPort(link.toPort);
    drawLink(float(from.x), float(from.y), float(to.x), float(to.y), g_scene.m_scale, false);
}

void drawMenuBar(MenuBar& bar)
{
    Scene const& scene = g_scene;
    // The bar is drawn in window pixels, whatever the zoom.
    float const s = scene.m_scale;
    g_api.MatrixMode(gl::Projection);
    g_api.PushMatrix();
    // Undoes the scene's transformation within the pushed matrix. OpenGL applies the later call to
    // the coordinates first, so the translation must come before the scaling to cancel the offset
    // in scene units. At scale 2 a bar height of 20 becomes 10 scene units, which the zoom shows
    // as 20 pixels.
    g_api.Translatef(-scene.m_offsetX, -scene.m_offsetY, 0);
    g_api.Scalef(1 / s, 1 / s, 1);
    g_api.MatrixMode(gl::ModelView);
    float const savedScale = g_glState.sceneScale;
    // Must agree with the matrix above while the bar is drawn; the scene's value is put back at
    // the end.
    g_glState.sceneScale = 1;

    // The bar.
    fillRect(0, 0, float(bar.m_barWidth), 20, 0x60202020);
    // Call this once per frame, since each call advances the menu state. It also settles
    // m_openIndex, which the drop-down below relies on, and its titles are matched to m_menus by
    // index.
    MenuFrame const frame = bar.step(scene.m_mouseX, scene.m_mouseY, scene.m_lastMouseFlags, &textWidth);
    // The titles, the open one lit.
    for (std::size_t i = 0; i < frame.titles.size(); ++i) {
        MenuTitleLayout const& title = frame.titles[i];
        char const* const text = bar.m_menus[i].m_title.c_str();
        if (title.open) {
            fillRect(title.x - 10, 0, title.right + 10, 20, 0xC0FF901A);
            blackText(title.x, 15, text, 15);
        } else {
            whiteText(title.x, 15, text, 15);
        }
    }
    // The open drop-down.
    if (frame.hasDropDown) {
        DropDownLayout const& d = frame.dropDown;
        float const dx = float(d.x);
        float const dy = float(d.y);
        float const height = float(d.height);
        for (int j = 0; j < 5; ++j) {
            float const f = float(j);
            // Like the shadow of a frame, but with five layers, starting 5 units below the top.
            fillRoundedRect(dx - f, dy + 5 - f, dx + 165 + f, dy + height + f, 9 + 2 * f, 0x10000000);
        }
        // The width of 165 is fixed here and only the height comes from the layout. The separator
        // and highlight end at 164 and 163 to stay inside the outline, so they must change along
        // with it.
        fillRoundedRect(dx, dy, dx + 165, dy + height, 9, 0x60202020);
        strokeRoundedRect(dx, dy, dx + 165, dy + height, 9, 0x80101010);
        // Read only when step reports a drop-down: with no menu open the index can be -1, which
        // the cast would turn into a huge position.
        Menu const& menu = bar.m_menus[std::size_t(bar.m_openIndex)];
        for (std::size_t k = 0; k < d.items.size(); ++k) {
            DropDownLayout::Item const& item = d.items[k];
            float const u = float(item.u);
            if (item.separator) {
                g_api.LineWidth(0.0025f);
                fillRect(dx + 1, dy + u + 11, dx + 164, dy + u + 12, 0xB0808080);
            } else if (item.highlighted) {
                // The fill goes first, as it would otherwise cover the text.
                fillRect(dx + 2, dy + u + 3, dx + 163, dy + u + 24, 0xC0FF901A);
                blackText(dx + 9, dy + u + 17, menu.m_items[k].c_str(), 15);
            } else {
                whiteText(dx + 9, dy + u + 17, menu.m_items[k].c_str(), 15);
            }
        }
    }
    // The scene's scale and projection again.
    g_glState.sceneScale = savedScale;
    // PopMatrix acts on the selected stack, so the projection must be selected again to match the
    // push. Model-view is left selected, as drawScene expects.
    g_api.MatrixMode(gl::Projection);
    g_api.PopMatrix();
    g_api.MatrixMode(gl::ModelView);
}

void drawObjectExplorer(GraphNode& panel)
{
    drawFrame(panel);
    // The cast is unchecked: the caller must pass a real Panel, not a plain node.
    auto const& explorer = static_cast<Panel&>(panel);
    int n = 1;
    // The outline is rebuilt in each frame, so changes to the tree show in the next one. A null
    // object gives no lines and leaves just the frame. The first row lies at y + 50.
    for (OutlineLine const& line : objectOutline(explorer.m_object)) {
        blackText(float(panel.m_x + 9 + line.indent), float(panel.m_y + 30 + 20 * n), line.name.c_str(), 14);
        ++n;
    }
}

void drawTextView(GraphNode& panel)
{
    drawFrame(panel);
    auto const& view = static_cast<Panel&>(panel);
    // Text starts 9 units inside the left edge, so a limit of width - 15 leaves 6 units free on
    // the right: a panel 200 wide wraps at 185. Pieces split by a tab share a line number and thus
    // a row.
    for (TextPiece const& piece : wrapText(view.m_text.c_str(), float(panel.m_width - 15), 14, &textWidth))
        blackText(float(panel.m_x + 9) + piece.indent, float(panel.m_y + 30 + 20 * piece.line), piece.text.c_str(),
            14);
}

void drawScene(int width, int height)
{
    Scene& scene = g_scene;
    float const s = scene.m_scale;
    g_glState.sceneScale = s;
    // Clear to the background.
    g_api.ClearColor(0.25f, 0.25f, 0.25f, 1);
    g_api.Clear(gl::ColorBufferBit | gl::DepthBufferBit);
    g_api.Disable(gl::DepthTest);
    g_api.ShadeModel(gl::Smooth);
    g_api.Enable(gl::LineSmooth);
    g_api.Enable(gl::PolygonSmooth);
    g_api.Enable(gl::Blend);
    g_api.BlendFunc(gl::SrcAlpha, gl::OneMinusSrcAlpha);
    g_api.LineWidth(0.75f);
    g_api.MatrixMode(gl::ModelView);
    g_api.LoadIdentity();
    // y downwards; the offset keeps the window's centre fixed while zooming.
    scene.updateOffset(width, height);
    g_api.MatrixMode(gl::Projection);
    g_api.LoadIdentity();
    g_api.Ortho(0, double(width - 1) / s, double(height - 1) / s, 0, -1, 1);
    g_api.Translatef(scene.m_offsetX, scene.m_offsetY, 0);
    g_api.MatrixMode(gl::ModelView);
    // The grid.
    for (int x = 0; x < width; x += 25)
        drawGlLine(float(x), 0, float(x), float(height), 0x20000000);
    for (int y = 0; y < height; y += 25)
        drawGlLine(0, float(y), float(width), float(y), 0x20000000);
    // The links.
    for (GraphLink& link : scene.m_links)
        drawGraphLink(link);
    checkGlError();
    // The link being dragged.
    if (scene.m_linking && scene.m_dragNode) {
        float const mx = float(scene.m_mouseX);
        float const my = float(scene.m_mouseY);
        if (scene.m_dragFromOutput) {
            GraphNode::Point const p = scene.m_dragNode->outputPort(scene.m_dragPort);
            drawLink(float(p.x), float(p.y), mx, my, s, true);
        } else {
            GraphNode::Point const p = scene.m_dragNode->inputPort(scene.m_dragPort);
            drawLink(mx, my, float(p.x), float(p.y), s, true);
        }
        checkGlError();
    }
    // The nodes.
    for (GraphNode& node : scene.m_nodes)
        drawNode(node);
    checkGlError();
    // The menu bar and the panels.
    MenuBar& bar = scene.m_menuBar;
    bar.m_dropX = 0;
    bar.m_dropY = 20;
    bar.m_barWidth = width;
    // The bar changes its open menu while it draws its titles: titles left of the
    // pointer were drawn with the menu open before, so the next frame looks different.
    bool const active = bar.m_active;
    int const openIndex = bar.m_openIndex;
    int const lastFlags = bar.m_lastFlags;
    drawMenuBar(bar);
    scene.m_frameChangedState
        = bar.m_active != active || bar.m_openIndex != openIndex || bar.m_lastFlags != lastFlags;
    drawObjectExplorer(scene.m_objectExplorer);
    scene.m_textView.m_text = g_sampleText;
    // The first program, bound and released.
    g_api.UseProgram(g_glState.first.program);
    g_api.BindVertexArray(g_glState.first.vertexArray);
    g_api.UseProgram(0);
    checkGlError();
}

} // namespace Tavo
