#include "xml/XmlDomTreeBuilder.h"
#include "foundation/Diagnostics.h"

#include <cstdio>
#include <utility>

namespace Tavo {

XmlDomNode::~XmlDomNode()
{
    // Every node is detached from its children before it is deleted, so no
    // destructor here ever runs another one that has children left.
    std::vector<std::unique_ptr<XmlDomNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<XmlDomNode> node = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<XmlDomNode>& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

void XmlDomTreeBuilder::processToken(XmlTokenType type, XmlToken const& token)
{
    if (!acceptToken(type, token))
        return;
    String const text(std::string(token.m_data, std::size_t(token.m_length)));
    switch (type) {
    case TT_ELEMENT_NAME: {
        auto node = std::make_unique<XmlDomNode>();
        node->m_name = text;
        XmlDomNode* const added = node.get();
        if (m_current) {
            m_openElements.push_back(m_current);
            m_current->m_children.push_back(std::move(node));
        } else {
            m_root = std::move(node); // there is no current node only before the root
        }
        m_current = added;
        break;
    }
    case TT_ATTRIBUTE_NAME:
        // The attribute exists from its name on; its value, if one follows, replaces
        // the placeholder.
        m_attributeName = text;
        if (m_current)
            m_current->m_attributes[m_attributeName] = String("true");
        break;
    case TT_ATTRIBUTE_VALUE:
        if (m_current)
            m_current->m_attributes[m_attributeName] = text;
        break;
    case TT_ELEMENT_END:
        if (!m_openElements.empty()) {
            m_current = m_openElements.back();
            m_openElements.pop_back();
        }
        break;
    case TT_TEXT:
    case TT_START_TAG_END:
        break;
    }
}

void XmlDomTreeBuilder::printDomTree() const
{
    diagOut("<?xml version=\"1.0\" encoding=\"utf-8\"?>" "\n");
    if (!m_root)
        return;

    auto indent = [](std::size_t depth) {
        for (std::size_t level = 0; level < depth; ++level)
            diagOut("  ");
    };

    // Depth first without recursion. Frame k of the stack is a node at depth k - 1
    // (the root's frame is 0 and is never written) and the index of its next child.
    struct Frame
    {
        XmlDomNode const* node;
        std::size_t nextChild;
    };
    std::vector<Frame> stack{{m_root.get(), 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.nextChild == frame.node->m_children.size()) {
            // All children written: close the node, unless it is the root.
            XmlDomNode const* const done = frame.node;
            stack.pop_back();
            if (!stack.empty()) {
                indent(stack.size() - 1);
                diagOut("</%s>\n", done->m_name.c_str());
            }
            continue;
        }

        // Open the next child; its children follow before its end tag.
        XmlDomNode const* const node = frame.node->m_children[frame.nextChild++].get();
        indent(stack.size() - 1);
        diagOut("<%s", node->m_name.c_str());
        for (auto const& [name, value] : node->m_attributes)
            diagOut(" %s=%s", name.c_str(), value.c_str());
        if (node->m_children.empty()) {
            diagOut(" />" "\n");
        } else {
            diagOut(">" "\n");
            stack.push_back(Frame{node, 0});
        }
    }
}

} // namespace Tavo
