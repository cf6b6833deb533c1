#pragma once
// The grid form's state: the properties its description (grid-form.xml) binds, and
// their registration with a builder. Shared by the example and its tests.

#include <Tavo.h>

struct GridFormState
{
    Tavo::Property<Tavo::String> m_name{Tavo::String("Ada Lovelace")};
    Tavo::Property<Tavo::String> m_email{Tavo::String("ada@example.org")};
    Tavo::Property<int> m_copies{2};
    Tavo::Property<int> m_volume{60};
    Tavo::Property<int> m_paper;
    Tavo::Property<bool> m_duplex;

    void registerWith(Tavo::UiBuilder& builder)
    {
        builder.addGenericProperty("name", &m_name);
        builder.addGenericProperty("email", &m_email);
        builder.addGenericProperty("copies", &m_copies);
        builder.addGenericProperty("volume", &m_volume);
        builder.addGenericProperty("paper", &m_paper);
        builder.addGenericProperty("duplex", &m_duplex);
    }
};
