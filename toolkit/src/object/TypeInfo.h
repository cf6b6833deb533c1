#pragma once
// TypeInfo<T>: the qualified name of a type, read from the compiler's own text for
// the signature of a function instantiated for it. It needs no run-time type
// information and names types exactly as the source spells them ("Tavo::Widget").

#include "foundation/String.h"

namespace Tavo {

namespace details {

// The template argument spelled between the first '<' of `signature` and the '>'
// that closes it; nested angle brackets stay in the result. Without a '<' the whole
// text, without a closing '>' the rest of the text.
String templateArgumentFromBrackets(char const* signature);

// GCC spells a function of a class template as "... TypeInfo<T>::prettyName()
// [with T = Tavo::Widget]": the argument is the text after "T = " up to the ']' or
// ';' that ends it outside any angle brackets. Text without "[with " goes to
// templateArgumentFromBrackets.
String templateArgumentFromGccSignature(char const* signature);

} // namespace details

template <typename T>
struct TypeInfo
{
    // The qualified name of T, e.g. "Tavo::Widget"; a template argument that is
    // itself a template keeps its own angle brackets.
    static String prettyName()
    {
#if defined(_MSC_VER) && !defined(__clang__)
        return details::templateArgumentFromBrackets(__FUNCSIG__);
#elif defined(__clang__)
        // "static Tavo::String Tavo::TypeInfo<Tavo::Widget>::prettyName() [T = ...]"
        return details::templateArgumentFromBrackets(__PRETTY_FUNCTION__);
#elif defined(__GNUC__)
        return details::templateArgumentFromGccSignature(__PRETTY_FUNCTION__);
#else
#error "TypeInfo needs the compiler's signature text (__PRETTY_FUNCTION__ or __FUNCSIG__)"
#endif
    }
};

} // namespace Tavo
