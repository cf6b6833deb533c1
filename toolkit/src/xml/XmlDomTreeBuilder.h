#pragma once
// XmlDomTreeBuilder: a scanner consumer that keeps the elements of a document as a
// tree, and writes the tree back out as indented XML (the DOM echo).

#include "foundation/String.h"
#include "xml/XmlParser.h"

#include <map>
#include <memory>
#include <vector>

namespace Tavo {

// One element: its name, its attributes by name and its child elements. Character
// data is not kept.
struct XmlDomNode
{
    XmlDomNode() = default;
    // Destroys the descendants without recursion, so that a deeply nested document
    // cannot exhaust the stack.
    ~XmlDomNode();

    XmlDomNode(XmlDomNode const&) = delete;
    XmlDomNode& operator=(XmlDomNode const&) = delete;

    String m_name;
    // Values exactly as scanned: double quotes stay, and an attribute whose value
    // never arrived holds "true". Keys compare byte by byte.
    std::map<String, String> m_attributes;
    std::vector<std::unique_ptr<XmlDomNode>> m_children; // in document order
};

class XmlDomTreeBuilder : public XmlConsumerInterface
{
public:
    XmlDomTreeBuilder() = default;
    ~XmlDomTreeBuilder() override = default;

    XmlDomTreeBuilder(XmlDomTreeBuilder const&) = delete;
    XmlDomTreeBuilder& operator=(XmlDomTreeBuilder const&) = delete;

    // Nesting is not checked, it only decides where nodes attach: an element becomes
    // a child of the current node, and an end tag makes its parent current again. An
    // end tag with no open element changes nothing, so an element after the root has
    // ended becomes one more child of the root. A second scan into the same builder
    // goes on from the node current at its start.
    void processToken(XmlTokenType type, XmlToken const& token) override;

    // Writes the declaration line and then every child of the root, two spaces of
    // indent per level, attributes in name order, to standard output. The root
    // element's own tags are not written.
    void printDomTree() const;

    // The first element scanned, or null before there is one.
    XmlDomNode const* root() const { return m_root.get(); }

private:
    std::unique_ptr<XmlDomNode> m_root;
    std::vector<XmlDomNode*> m_openElements; // ancestors of m_current
    XmlDomNode* m_current = nullptr;
    String m_attributeName;
};

} // namespace Tavo
