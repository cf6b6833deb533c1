#include "Scene.h"
#include "DemonstrationTree.h"

#include "object/Object.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace Tavo {

Scene g_scene;

char const* const g_sampleText =
    "Blah blah blah the quick brown fox jumps over the lazy dog. Blah blah break\nthe quick brown tab\t fox jumps "
    "over the lazy dog. Blah blah blah the quick brown fox jumps over the lazy dog. "
    "Blahblahthequickbrownfoxjumpsoverthelazydog. Blahblahthequickbrownfoxjumpsoverthelazydog. "
    "Blahblahthequickbrownfoxjumpsoverthelazydog.";

namespace {

GraphNode makeNode(char const* title, int x, int y, std::vector<std::string> inputs, std::vector<std::string> outputs)
{
    GraphNode node;
    // The node keeps only the pointer, so the title must outlive it; build passes string literals.
    node.m_title = title;
    node.m_x = x;
    node.m_y = y;
    node.m_width = 150;
    node.m_height = 200;
    node.m_inputs = std::move(inputs);
    node.m_outputs = std::move(outputs);
    return node;
}

void makePanel(Panel& panel, char const* title)
{
    panel = Panel{};
    panel.m_title = title;
    panel.m_colour = 0xD0F0F0F0;
    panel.m_x = 700;
    panel.m_y = 200;
    panel.m_width = 200;
    panel.m_height = 600;
}

// Scene units as whole numbers, truncated toward zero. Saturated far beyond anything a
// window can show (a 16-bit client position at the smallest scale is under 10^7
// units), so that node positions, ports and their differences stay well inside int.
int wholeUnits(float v)
{
    double const limit = double(1 << 29);
    return int(std::clamp(double(v), -limit, limit));
}

} // namespace

void Scene::build()
{
    m_nodes.clear();
    m_links.clear();
    // Links point into this list: it is built once and never grows afterwards.
    m_nodes.reserve(3);
    m_nodes.push_back(makeNode("Dot Product", 110, 110, {"Vector", "Vector"}, {"Scalar"}));
    m_nodes.push_back(makeNode("Multiply", 410, 200, {"Value", "Scalar"}, {"Value", "Vector"}));
    m_nodes.push_back(makeNode("Random", 610, 200, {"Seed", "Range"}, {"Value", "Randomness"}));
    m_scale = 1.0f;
    m_offsetX = m_offsetY = 0;
    m_linking = false;
    m_dragNode = nullptr;
    m_frameChangedState = false;

    m_menuBar = MenuBar{};
    m_menuBar.m_menus = buildMenus(g_menuDefinition, 28);
    makePanel(m_objectExplorer, "Object Explorer");
    m_objectExplorer.m_object = g_objectTreeRoot;
    makePanel(m_textView, "Text View");
}

void Scene::updateOffset(int width, int height)
{
    // Half the difference between the visible width in scene units and the window width. For 800
    // pixels at scale 2 this is 800 * (0.25 - 0.5) = -200, so about 400 units from x = 200 are
    // visible and 400 stays in the centre; at scale 1 it is 0.
    m_offsetX = float(width) * (0.5f / m_scale - 0.5f);
    m_offsetY = float(height) * (0.5f / m_scale - 0.5f);
}

void Scene::placePanels(int width, int height)
{
    for (Panel* panel : {&m_objectExplorer, &m_textView}) {
        panel->m_x = 3 * width / 4;
        panel->m_width = width / 4;
        panel->m_y = height / 4;
        panel->m_height = 3 * height / 4;
    }
}

int Scene::linkInto(GraphNode const* node, int port) const
{
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        if (m_links[i].to == node && m_links[i].toPort == port)
            return int(i);
    }
    return -1;
}

bool Scene::hits(GraphNode::Point port) const
{
    // In 64 bits: zoomed out, a pointer near a corner is far enough from a port for
    // the squares to leave int.
    std::int64_t const dx = std::int64_t(m_mouseX) - port.x;
    std::int64_t const dy = std::int64_t(m_mouseY) - port.y;
    return dx * dx + dy * dy < 100;
}

void Scene::mouse(int x, int y, int flags, int button, int action)
{
    // Scene units, truncated toward zero, with the last frame's offset.
    m_mouseX = wholeUnits(float(x) / m_scale - m_offsetX);
    m_mouseY = wholeUnits(float(y) / m_scale - m_offsetY);
    m_lastMouseFlags = flags;
    bool const left = button == 1;
    bool const leftRelease = left && action == MouseReleaseOrMove;
    bool const leftPress = left && action == MousePress;
    int const mx = m_mouseX;
    int const my = m_mouseY;

    for (GraphNode& node : m_nodes) {
        // A dragged node follows the pointer; a release drops it.
        if (node.m_dragging) {
            node.m_x = mx - node.m_grabX;
            node.m_y = my - node.m_grabY;
        }
        if (leftRelease)
            node.m_dragging = false;
        // A press on the title bar starts a drag.
        if (leftPress && node.m_x <= mx && mx < node.m_x + node.m_width && node.m_y <= my && my < node.m_y + 26) {
            node.m_grabX = mx - node.m_x;
            node.m_grabY = my - node.m_y;
            node.m_dragging = true;
        }
        if (!left)
            continue;
        // Inputs: the first port hit ends the search.
        for (int j = 0; j < int(node.m_inputs.size()); ++j) {
            if (!hits(node.inputPort(j)))
                continue;
            if (leftRelease) {
                if (m_linking && m_dragFromOutput && m_dragNode != &node) {
                    int const existing = linkInto(&node, j);
                    if (existing >= 0) {
                        m_links[std::size_t(existing)].from = m_dragNode;
                        m_links[std::size_t(existing)].fromPort = m_dragPort;
                    } else {
                        m_links.push_back({m_dragNode, &node, m_dragPort, j});
                    }
                }
                m_linking = false;
            } else if (leftPress) {
                m_linking = true;
                int const existing = linkInto(&node, j);
                if (existing >= 0) {
                    // Picks the link up: it is drawn from its source again.
                    GraphLink const link = m_links[std::size_t(existing)];
                    m_links[std::size_t(existing)] = m_links.back();
                    m_links.pop_back();
                    m_dragNode = link.from;
                    m_dragPort = link.fromPort;
                    m_dragFromOutput = true;
                } else {
                    m_dragNode = &node;
                    m_dragPort = j;
                    m_dragFromOutput = false;
                }
            }
            break;
        }
        // Outputs.
        for (int j = 0; j < int(node.m_outputs.size()); ++j) {
            if (!hits(node.outputPort(j)))
                continue;
            if (leftRelease) {
                if (m_linking && !m_dragFromOutput && m_dragNode != &node)
                    m_links.push_back({&node, m_dragNode, j, m_dragPort});
                m_linking = false;
            } else if (leftPress) {
                m_linking = true;
                m_dragNode = &node;
                m_dragPort = j;
                m_dragFromOutput = true;
            }
            break;
        }
    }
    // A link dropped on empty space disappears.
    if (leftRelease)
        m_linking = false;
}

void Scene::zoom(int delta)
{
    m_scale *= delta < 1 ? 0.7f : 1.3f;
    m_scale = std::clamp(m_scale, c_minimumScale, c_maximumScale);
}

void buildScene()
{
    g_scene.build();
}

void sceneMouse(int x, int y, int flags, int button, int action)
{
    g_scene.mouse(x, y, flags, button, action);
}

void zoomScene(int delta)
{
    g_scene.zoom(delta);
}

bool sceneNeedsAnotherFrame()
{
    return g_scene.m_frameChangedState;
}

} // namespace Tavo
