#pragma once
// The node-graph scene: three nodes with named ports on a grid, the links the user
// draws between output and input ports with the left button, node dragging by the
// title bar, zoom with the wheel, the menu bar and the two side panels. This is the
// model and its interaction; SceneDrawing.cpp draws it with the OpenGL helpers.

#include "MenuBar.h"

#include <string>
#include <vector>

namespace Tavo {

class Object;

// One node, or one panel box (panels use the same frame).
struct GraphNode
{
    bool m_dragging = false;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    char const* m_title = "";
    unsigned int m_colour = 0x60A0A0A0;
    int m_grabX = 0;
    int m_grabY = 0;
    std::vector<std::string> m_inputs;
    std::vector<std::string> m_outputs;

    struct Point
    {
        int x;
        int y;
    };
    // Where links attach and hit tests look: inputs stacked upwards from the bottom
    // edge, outputs downwards from under the title bar.
    Point inputPort(int j) const { return {m_x, m_y + m_height - 19 - 28 * j}; }
    Point outputPort(int j) const { return {m_x + m_width, m_y + 43 + 28 * j}; }
};

// A side panel: the object explorer shows an object tree, the text view a text.
struct Panel : GraphNode
{
    Object* m_object = nullptr;
    std::string m_text;
};

struct GraphLink
{
    GraphNode* from = nullptr;
    GraphNode* to = nullptr;
    int fromPort = 0; // output index of `from`
    int toPort = 0;   // input index of `to`
};

// Mouse actions as the window reports them.
enum SceneMouseAction
{
    MouseReleaseOrMove = 0,
    MousePress = 1,
    MouseDouble = 2,
};

// The text view's sample text (320 characters).
extern char const* const g_sampleText;

class Scene
{
public:
    Scene() = default;
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    // The start-up scene: the three nodes, no links, the menus and both panels.
    void build();

    // The frame's projection offset for a back buffer of width x height; keeps the
    // window's centre fixed while zooming. The mouse uses the last frame's offset.
    void updateOffset(int width, int height);
    // One mouse message: client coordinates, the message's button-state flags, the
    // button bit (0 move, 1 left, 2 middle, 4 right) and the action.
    void mouse(int x, int y, int flags, int button, int action);
    // One wheel step: towards the user (delta < 1) zooms out by 0.7, else in by 1.3,
    // the scale kept between c_minimumScale and c_maximumScale.
    void zoom(int delta);
    // Both panels at x = 3W/4, y = H/4, W/4 x 3H/4.
    void placePanels(int width, int height);

    std::vector<GraphNode> m_nodes;
    std::vector<GraphLink> m_links;
    float m_scale = 1.0f;
    float m_offsetX = 0;
    float m_offsetY = 0;
    int m_mouseX = 0;
    int m_mouseY = 0;
    int m_lastMouseFlags = 0;
    bool m_linking = false;
    GraphNode* m_dragNode = nullptr;
    int m_dragPort = 0;
    bool m_dragFromOutput = false;

    MenuBar m_menuBar;
    Panel m_objectExplorer;
    Panel m_textView;

    // Whether the last frame changed state that frames read (the menu bar's mode,
    // open menu and remembered button flags): drawn again, the scene would look
    // different, so a window that draws on demand asks for another frame.
    bool m_frameChangedState = false;

    // The zoom's range. Farthest out the whole scene is a few pixels across and 18
    // notches in bring it back to full size; the scale never reaches 0, from which
    // no zoom could return.
    static constexpr float c_minimumScale = 0.01f;
    static constexpr float c_maximumScale = 10.0f;

private:
    // The link ending at input `port` of `node`, or -1.
    int linkInto(GraphNode const* node, int port) const;
    bool hits(GraphNode::Point port) const;
};

// The scene the window presents, built once.
extern Scene g_scene;

// The same operations on g_scene, under the names the window procedure uses.
void buildScene();
void sceneMouse(int x, int y, int flags, int button, int action);
void zoomScene(int delta);
// Whether the last frame of the scene changed its state (see m_frameChangedState).
bool sceneNeedsAnotherFrame();
// One frame for a back buffer of that size; the platform swaps buffers afterwards.
void drawScene(int width, int height);
void drawNode(GraphNode& node);
void drawFrame(GraphNode& box);
void drawGraphLink(GraphLink& link);
void drawMenuBar(MenuBar& bar);
void drawObjectExplorer(GraphNode& panel);
void drawTextView(GraphNode& panel);

} // namespace Tavo
