/*
 * Sends Selection requests to memoryClipboard() and the other kinds to Cocoa by run-time messages.
 * A copy that fails is reported through diagErr, whereas a paste that finds nothing still answers
 * its handler, with a default String.
 */
#include "platform/cocoa/Pasteboard.h"

#include "foundation/Diagnostics.h"
#include "platform/cocoa/Runtime.h"

#include <dlfcn.h>

namespace Tavo::cocoa {

using namespace ObjectiveC;

namespace {

// AppKit's NSStringPboardType (the plain-text type on both run times), null when the
// framework lacks it.
id stringType()
{
    // dlsym yields the address of the global variable, hence the dereference below; a framework
    // without the symbol gives null here rather than a link error.
    static id const* const type = static_cast<id const*>(dlsym(RTLD_DEFAULT, "NSStringPboardType"));
    return type ? *type : nil;
}

id generalPasteboard()
{
    return msg(classCache("NSPasteboard"), "generalPasteboard");
}

} // namespace

void Pasteboard::setText(ClipboardKind kind, String const& text)
{
    if (kind == ClipboardKind::Selection) {
        memoryClipboard().setText(kind, text);
        return;
    }
    AutoreleasePool pool;
    id const board = generalPasteboard();
    id const type = stringType();
    if (!board || !type) {
        diagErr("cannot copy: no general pasteboard\n");
        return;
    }
    id const types = msg(classCache("NSArray"), "arrayWithObject:", type);
    // Must precede setString:forType:, which only fills a type already declared; the nil owner
    // fits because the data follows at once.
    msg<Integer>(board, "declareTypes:owner:", types, id(nil));
    if (!msg<BOOL>(board, "setString:forType:", string(text.c_str()), type))
        diagErr("cannot copy: the pasteboard refused the text\n");
}

void Pasteboard::requestText(ClipboardKind kind, TextHandler done)
{
    if (kind == ClipboardKind::Selection) {
        memoryClipboard().requestText(kind, std::move(done));
        return;
    }
    String text;
    {
        // Closes before the handler runs, so the UTF8String bytes must be read into text inside
        // this scope.
        AutoreleasePool pool;
        id const board = generalPasteboard();
        id const type = stringType();
        id const value = board && type ? msg(board, "stringForType:", type) : nil;
        if (char const* const utf8 = value ? msg<char const*>(value, "UTF8String") : nullptr)
            text = String(utf8);
    }
    if (done)
        done(text);
}

} // namespace Tavo::cocoa
