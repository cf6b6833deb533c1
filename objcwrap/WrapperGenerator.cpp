#include "WrapperGenerator.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace objcwrap {

namespace {

// Positions 0 and 1 are the receiver and the selector.
char const* const c_argumentNames[10] = {"", "", "a", "b", "c", "d", "e", "f", "g", "h"};
unsigned const c_namedArguments = sizeof c_argumentNames / sizeof c_argumentNames[0];

char const* const c_furtherArgumentNames[] = {"arg10", "arg11", "arg12", "arg13", "arg14", "arg15", "arg16",
    "arg17", "arg18", "arg19", "arg20", "arg21", "arg22", "arg23", "arg24", "arg25"};

// A copied argument encoding, freed when it goes.
struct ArgumentType
{
    // The run time returns null for a position the method lacks; decodeType and free both accept
    // that.
    ArgumentType(Method method, unsigned position) : text(method_copyArgumentType(method, position)) {}
    ~ArgumentType() { std::free(text); }
    // A copy would free the same text twice.
    ArgumentType(ArgumentType const&) = delete;
    ArgumentType& operator=(ArgumentType const&) = delete;
    char* text;
};

void printMethod(Method method, std::FILE* out)
{
    // The return type and the selector.
    char* const returnType = method_copyReturnType(method);
    char const* const selector = sel_getName(method_getName(method));
    // Only public methods whose first two arguments are the receiver and the selector.
    unsigned const count = method_getNumberOfArguments(method);
    bool printable = selector[0] != '_' && count >= 2;
    if (printable) {
        // Both copies are freed at the end of this block. A receiver encoded as '#' decodes to
        // "Class", not "id", so its method is skipped.
        ArgumentType const receiver(method, 0);
        ArgumentType const command(method, 1);
        printable = std::strcmp(decodeType(receiver.text), "id") == 0
            && std::strcmp(decodeType(command.text), "SEL") == 0;
    }
    if (printable) {
        // An inline forwarder: the C++ signature, then the call through the object.
        std::fprintf(out, "  inline %s %s(", decodeType(returnType), selector);
        // With count 4 this writes two parameters, as in "int a,id b"; position 3 is the last and
        // gets no comma.
        for (unsigned i = 2; i < count; ++i) {
            ArgumentType const argument(method, i);
            std::fprintf(out, "%s %s%s", decodeType(argument.text), argumentName(i), i + 1 < count ? "," : "");
        }
        std::fprintf(out, ")  {  obj[\"%s\"](", selector);
        for (unsigned i = 2; i < count; ++i)
            std::fprintf(out, "%s%s", argumentName(i), i + 1 < count ? "," : "");
        std::fprintf(out, ");  }\n");
    }
    // The return type's copy.
    std::free(returnType);
}

} // namespace

char const* decodeType(char* encoding)
{
    if (!encoding)
        return "unknown";
    switch (encoding[0]) {
    case '#': return "Class";
    case '(': return "union";
    case '*': return "char*";
    case ':': return "SEL";
    case '?': return "misc";
    case '@': return "id";
    case 'B': return "bool";
    case 'C': return "unsigned char";
    case 'I': return "unsigned int";
    // A 64-bit long is encoded as 'q' or 'Q', so 'l' and 'L' stand for 32 bits.
    case 'L': return "uint32_t";
    case 'Q': return "uint64_t";
    case 'S': return "uint16_t";
    case '[': return "array";
    case '^': return "pointer";
    case 'b': return "bitfield";
    case 'c': return "char";
    case 'd': return "double";
    case 'f': return "float";
    case 'i': return "int";
    case 'l': return "int32_t";
    case 'q': return "int64_t";
    case 's': return "int16_t";
    case 'v': return "void";
    case '{': return "struct";
    default: return "unknown";
    }
}

char const* argumentName(unsigned position)
{
    if (position < c_namedArguments)
        return c_argumentNames[position];
    // Position 12 gives index 2, "arg12"; position 26 gives 16, past the 16 entries, so "arg25"
    // comes back again.
    unsigned const further = position - c_namedArguments;
    unsigned const furtherCount = sizeof c_furtherArgumentNames / sizeof c_furtherArgumentNames[0];
    // No Objective-C method on any run time takes this many; the last name repeats
    // rather than reading past the table.
    return c_furtherArgumentNames[further < furtherCount ? further : furtherCount - 1];
}

void printClass(Class cls, std::FILE* out)
{
    char const* const name = class_getName(cls);
    if (name[0] == '_')
        return;
    // The class and its superclass.
    std::fprintf(out, "class %s : public %s\n", name, class_getName(class_getSuperclass(cls)));
    std::fprintf(out, "{\n");
    std::fprintf(out, "public:\n");
    // The class's own methods.
    unsigned int count = 0;
    // Lists instance methods only, since class methods belong to the metaclass. With none, the
    // result is null and count 0, which the loop and free both take.
    Method* const methods = class_copyMethodList(cls, &count);
    for (unsigned int i = 0; i < count; ++i)
        printMethod(methods[i], out);
    // The method list's copy, then the wrapped object.
    std::free(methods);
    std::fprintf(out, "private:\n");
    std::fprintf(out, "  ObjectiveC::Object obj;\n");
    std::fprintf(out, "}\n");
}

void printAllClasses(std::FILE* out)
{
    // Classes registered between the two calls are not walked: only what the
    // array holds.
    int const n = objc_getClassList(nullptr, 0);
    if (n <= 0)
        return;
    std::vector<Class> classes(static_cast<std::size_t>(n));
    // Returns how many classes are registered, not how many were stored: with room for 500 and 503
    // registered it gives 503, so the smaller number bounds the walk.
    int const filled = objc_getClassList(classes.data(), n);
    int const walked = filled < n ? filled : n;
    // Every class walked.
    for (int i = 0; i < walked; ++i)
        printClass(classes[static_cast<std::size_t>(i)], out);
}

} // namespace objcwrap
