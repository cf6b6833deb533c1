// The application on Cocoa: the launch, the menu, the loops.
#include "CocoaTestSupport.h"

#include "platform/cocoa/Runtime.h"

#include <gtest/gtest.h>

#include <string>

using namespace ObjectiveC;

namespace {

// Copies the characters into a std::string, so the result does not depend on the lifetime of the
// Objective-C string.
std::string text(id string)
{
    // A message to nil answers null, which becomes empty text; a nil title and an empty one
    // therefore look the same to the tests.
    char const* const utf8 = msg<char const*>(string, "UTF8String");
    return utf8 ? utf8 : "";
}

} // namespace

TEST(CocoaApplication, LaunchFinishesThroughTheDelegateAndPrintsTwoLines)
{
    // Checked before the application is first asked for, since its construction needs the display
    // to connect to.
    ASSERT_TRUE(cocoatest::display().isRunning());
    Tavo::Application& app = cocoatest::application();
    EXPECT_TRUE(app.isLaunched());
    // The application is built once per process, perhaps by an earlier test, so its lines come
    // from the recording made at that time.
    EXPECT_EQ(cocoatest::constructionLines(),
        (std::vector<std::string>{"waiting for AppDidFinishLaunching", "finished waiting for AppDidFinishLaunching"}));
    // The delegate is an instance of the run-time class, pointing back at the
    // application, and it is NSApp's delegate.
    id const delegate = msg(NSApp, "delegate");
    ASSERT_NE(delegate, nullptr);
    EXPECT_STREQ(object_getClassName(delegate), "AppDelegate");
    void* back = nullptr;
    // Copies the variable's pointer value into back, which must then equal the address of the C++
    // application.
    object_getInstanceVariable(delegate, "m_applicationPtr", &back);
    EXPECT_EQ(back, &app);
}

TEST(CocoaApplication, DelegateClassHasItsMethodAndVariable)
{
    // Called for its effect: the class is looked up once the application exists.
    cocoatest::application();
    Class const cls = objc_getClass("AppDelegate");
    ASSERT_NE(cls, Nil);
    EXPECT_EQ(class_getSuperclass(cls), objc_getClass("NSObject"));
    Method const method = class_getInstanceMethod(cls, sel_getUid("applicationDidFinishLaunching:"));
    ASSERT_NE(method, nullptr);
    // The encoding reads: returns int, then takes the receiver, the selector and one object.
    EXPECT_STREQ(method_getTypeEncoding(method), "i@:@");
    Ivar const ivar = class_getInstanceVariable(cls, "m_applicationPtr");
    ASSERT_NE(ivar, nullptr);
    EXPECT_STREQ(ivar_getTypeEncoding(ivar), "Application*");
    // Registering again (a second application in the process) changes nothing.
    Tavo::RegisterAppDelegateClass();
    EXPECT_EQ(objc_getClass("AppDelegate"), cls);
}

// The launch has already set the flag, so this checks the returned value and that a repeated call
// leaves the flag set. The nil argument shows that the method works without a notification.
TEST(CocoaApplication, DelegateMethodMarksTheApplicationLaunched)
{
    Tavo::Application& app = cocoatest::application();
    id const delegate = msg(NSApp, "delegate");
    // Called as Cocoa calls it: the report it returns is 1.
    int const result = msg<int>(delegate, "applicationDidFinishLaunching:", id(nil));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(app.isLaunched());
}

TEST(CocoaApplication, MenuHoldsAboutAndQuit)
{
    cocoatest::application();
    id const mainMenu = msg(NSApp, "mainMenu");
    ASSERT_NE(mainMenu, nullptr);
    // A fatal check, because itemAtIndex: below needs the item to exist.
    ASSERT_EQ(msg<Integer>(mainMenu, "numberOfItems"), 1);
    id const appItem = msg(mainMenu, "itemAtIndex:", Integer(0));
    EXPECT_EQ(text(msg(appItem, "title")), "Application");
    id const appMenu = msg(appItem, "submenu");
    ASSERT_EQ(msg<Integer>(appMenu, "numberOfItems"), 2);

    id const about = msg(appMenu, "itemAtIndex:", Integer(0));
    EXPECT_EQ(text(msg(about, "title")), "About...");
    // About carries no action, so choosing it sends no message.
    EXPECT_EQ(msg<SEL>(about, "action"), nullptr);
    EXPECT_EQ(text(msg(about, "keyEquivalent")), "");

    id const quit = msg(appMenu, "itemAtIndex:", Integer(1));
    EXPECT_EQ(text(msg(quit, "title")), "Quit");
    // The selector has to be non-null before its name is read below.
    ASSERT_NE(msg<SEL>(quit, "action"), nullptr);
    EXPECT_STREQ(sel_getName(msg<SEL>(quit, "action")), "terminate:");
    EXPECT_EQ(text(msg(quit, "keyEquivalent")), "q");
    EXPECT_EQ(msg<Integer>(quit, "tag"), 10);
}

// Both calls share one limit of 100 ms, so neither may wait for events.
TEST(CocoaApplication, GameAndNormalLoopReturnAtOnce)
{
    Tavo::Application& app = cocoatest::application();
    auto const start = std::chrono::steady_clock::now();
    app.gameLoop();
    app.normalLoop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

// The application is shared by the whole process, so this relies on no earlier test having left a
// window open.
TEST(CocoaApplication, ExecWithoutWindowsReturnsAtOnce)
{
    Tavo::Application& app = cocoatest::application();
    EXPECT_EQ(app.exec(), 0);
}
