#pragma once
// ItemList: the texts a list view shows, the selected index and text, and the signal
// a choice emits. Its owner fills it; a list view only reads the items and writes the
// selection.

#include "object/Property.h"

#include <vector>

namespace Tavo {

struct ItemList
{
    explicit ItemList(AbstractProperty<int>& index) : m_index(&index) {}

    ItemList(ItemList const&) = delete;
    ItemList& operator=(ItemList const&) = delete;

    AbstractProperty<int>* m_index; // the selected item; not owned
    Property<String> m_selectedText;
    Signal<int> m_chosen; // emitted with the index when a list view chooses an item
    std::vector<String> m_items;
};

} // namespace Tavo
