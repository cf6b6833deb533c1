// objcwrap as a program: its exit status, lines of real classes whose encodings are
// known, and the whole output compiled as C++.
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace test;

namespace {

CommandResult const& output()
{
    static CommandResult const result = runCommand({OBJCWRAP}, {}, 60s);
    return result;
}

// The block printed for `className`, from its header line to its closing brace.
std::string blockOf(std::string const& className)
{
    std::string const& out = output().out;
    std::string const header = "class " + className + " : public ";
    std::size_t start = out.rfind("\n" + header, std::string::npos);
    if (out.compare(0, header.size(), header) == 0)
        start = 0;
    else if (start == std::string::npos)
        return {};
    else
        ++start;
    std::size_t const end = out.find("\n}\n", start);
    return out.substr(start, end == std::string::npos ? std::string::npos : end + 3 - start);
}

} // namespace

TEST(ObjcwrapProgram, ExitsWithStatusZeroAndPrintsTheGuiClasses)
{
    ASSERT_EQ(output().status, 0) << output().err;
    EXPECT_EQ(output().err, "");
    EXPECT_NE(blockOf("NSObject"), "");
    EXPECT_NE(blockOf("NSView"), "");
    EXPECT_NE(blockOf("NSApplication"), "");
}

TEST(ObjcwrapProgram, RealClassesHaveTheirKnownMembers)
{
    std::string const object = blockOf("NSObject");
    EXPECT_NE(object.find("\n  inline id description()  {  obj[\"description\"]();  }\n"), std::string::npos) << object;
    EXPECT_NE(object.find("\n  inline unsigned char isEqual:(id a)  {  obj[\"isEqual:\"](a);  }\n"), std::string::npos);
    std::string const view = blockOf("NSView");
    EXPECT_EQ(view.rfind("class NSView : public NSResponder\n{\npublic:\n", 0), 0u) << view.substr(0, 80);
    EXPECT_NE(view.find("\n  inline unsigned char isFlipped()  {  obj[\"isFlipped\"]();  }\n"), std::string::npos);
    EXPECT_NE(view.find("\n  inline void setNeedsDisplay:(unsigned char a)  {  obj[\"setNeedsDisplay:\"](a);  }\n"),
        std::string::npos);
    EXPECT_NE(view.find("\nprivate:\n  ObjectiveC::Object obj;\n}\n"), std::string::npos);
    // Classes whose names begin with an underscore are not printed.
    EXPECT_EQ(output().out.find("\nclass _"), std::string::npos);
}

// The output is C++ but for what is documented not to be: members with an "unknown"
// type or a selector with colons. Beyond those, the text leaves to its reader what
// no per-line choice can mend: a class body ends in "}" without the ";" C++ wants,
// superclasses come in the run time's order (not before their subclasses), a root
// class derives from the run time's name for no class, "struct" and "union" stand for
// types without a name, and a selector may be a C++ keyword ("class") or "obj", the
// name of the member every call forwards to, and a class's method list may hold a
// selector twice (a category replacing a method keeps the original in the list). The check
// supplies what the text leaves open - a ";" after each body, an empty stand-in for
// each base, the names ObjectiveC::Object, id, SEL, Class, misc, array, pointer and
// bitfield - drops the member lines of the kinds above, and compiles every class as
// printed otherwise.
TEST(ObjcwrapProgram, OutputCompilesAsCxxApartFromTheDocumentedCases)
{
    ASSERT_EQ(output().status, 0);
    static std::set<std::string> const keywords = {"alignas", "alignof", "and", "asm", "auto", "bool", "break",
        "case", "catch", "char", "class", "const", "continue", "default", "delete", "do", "double", "else", "enum",
        "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long",
        "mutable", "namespace", "new", "not", "operator", "or", "private", "protected", "public", "register",
        "return", "short", "signed", "sizeof", "static", "struct", "switch", "template", "this", "throw", "true",
        "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
        "while", "xor"};

    std::ostringstream source;
    source << "#include <cstdint>\n"
              "using id = struct objc_object*; using SEL = struct objc_selector const*;\n"
              "using Class = struct objc_class*;\n"
              "using misc = void*; using array = void*; using pointer = void*; using bitfield = int;\n"
              "namespace ObjectiveC { struct Call { template <typename... A> void operator()(A...) {} };\n"
              "struct Object { Call operator[](char const*) { return {}; } }; }\n";
    std::istringstream lines(output().out);
    std::string line;
    int classes = 0, members = 0, dropped = 0;
    std::set<std::string> seen; // member names of the current class
    while (std::getline(lines, line)) {
        if (line.rfind("class ", 0) == 0) {
            std::string const base = line.substr(line.find(" : public ") + 10);
            seen.clear();
            source << "namespace c" << classes++ << " { struct " << base << " {};\n" << line << "\n";
        } else if (line == "}") {
            source << "}; }\n";
        } else if (line.rfind("  inline ", 0) == 0) {
            std::string const declaration = line.substr(0, line.find('('));
            std::string const name = declaration.substr(declaration.rfind(' ') + 1);
            std::string const type = declaration.substr(9, declaration.size() - 9 - name.size() - 1);
            if (line.find("unknown") != std::string::npos || name.find(':') != std::string::npos
                || type == "struct" || type == "union" || line.find("(struct ") != std::string::npos
                || line.find(",struct ") != std::string::npos || line.find("union ") != std::string::npos
                || keywords.count(name) || name == "obj" || !seen.insert(name).second) {
                ++dropped;
                continue;
            }
            ++members;
            source << line << "\n";
        } else {
            source << line << "\n";
        }
    }
    ASSERT_GT(classes, 500);
    ASSERT_GT(members, 1000);
    std::string const path = std::string(TAVO_SCRATCH_DIR) + "/objcwrap-output.cpp";
    std::ofstream(path) << source.str();
    CommandResult const compiled =
        runCommand({TAVO_CXX_COMPILER, "-std=c++20", "-fsyntax-only", "-w", path}, {}, 120s);
    EXPECT_EQ(compiled.status, 0) << compiled.err.substr(0, 4000);
    std::cout << classes << " classes, " << members << " members compiled, " << dropped << " dropped\n";
}
