#include "object/Property.h"

#include <vector>

namespace Tavo {

namespace {

// Clears another property of an exclusive set, whatever value its own property was
// given, without notifying the other property's delegates.
class ExclusionDelegate : public Delegate<bool>
{
public:
    explicit ExclusionDelegate(AbstractProperty<bool>* other) : m_other(other) {}

    void operator()(bool const&) override { m_other->set(false); }

private:
    AbstractProperty<bool>* m_other;
};

} // namespace

namespace details {

void tieExclusiveBoolProperties(std::initializer_list<AbstractProperty<bool>*> arguments)
{
    // The set is the arguments up to the first null.
    std::vector<AbstractProperty<bool>*> set;
    for (AbstractProperty<bool>* property : arguments) {
        if (!property)
            break;
        set.push_back(property);
    }

    // Each member gets one delegate per other place in the list, in list order.
    for (std::size_t a = 0; a < set.size(); ++a) {
        for (std::size_t b = 0; b < set.size(); ++b) {
            if (a != b)
                set[a]->addDelegate(SharedPtr<Delegate<bool>>(new ExclusionDelegate(set[b])));
        }
    }
}

} // namespace details

} // namespace Tavo
