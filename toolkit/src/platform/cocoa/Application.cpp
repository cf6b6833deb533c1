// Application on Cocoa, driven through the Objective-C run time alone: every class
// and selector is looked up by name (LookupCache.h) and every message goes through
// send() (MessageSend.h), so the same code serves Apple's run time and GNUstep's.
//
// Construction brings the shared NSApplication up, registers the delegate class
// (which reports that launching has finished, and asks the windows before Quit ends
// the application) and the window class
// (CocoaWindow.h), pumps events by hand until the delegate has reported, and installs
// the application menu. exec() hands control to Cocoa's own run loop; normalLoop() and
// gameLoop() are the window core's (widgets/WindowCore.h) over the cocoa backend,
// which takes Cocoa's events from NSApp.
//
// Differences between the run times, handled where they arise:
// - NSApplicationLoad() and setActivationPolicy: exist on Apple only; each is used
//   when the run time has it (the function looked up by name, the selector asked with
//   respondsToSelector:) and skipped otherwise.
// - GNUstep does not deliver applicationDidFinishLaunching: to a loop pumped by hand
//   after finishLaunching (only from inside -run). When the queue is empty and the
//   report has not come, the loop posts NSApplicationDidFinishLaunchingNotification
//   itself; the notification centre then calls the delegate's method as Cocoa would.
// - An exception that reaches GNUstep's top level opens a modal panel that waits for a
//   user; the uncaught-exception handler prints it on one line and ends the process.

#include "widgets/Application.h"
#include "foundation/Diagnostics.h"

#include "platform/cocoa/CocoaWindow.h"
#include "platform/cocoa/Runtime.h"
#include "widgets/Widget.h"
#include "widgets/WindowCore.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

namespace Tavo {

using namespace ObjectiveC;

struct Application::Platform
{
    // The launch record.
    bool launched = false;
    id app = nil;
    id delegate = nil;
    cocoa::Backend backend;
    std::unique_ptr<WindowSystem> system;
};

namespace {

char const* const c_delegateClass = "AppDelegate";
char const* const c_applicationIvar = "m_applicationPtr";

// "applicationDidFinishLaunching:" of the delegate class.
int applicationDidFinishLaunching(id self, SEL, id)
{
    void* application = nullptr;
    object_getInstanceVariable(self, c_applicationIvar, &application);
    if (application)
        static_cast<Application*>(application)->start();
    return 1;
}

// "applicationShouldTerminate:" of the delegate class: Quit (terminate:) is a close
// request of every window, oldest first. One the program keeps open cancels it (the
// program closes its windows itself later, which ends the loop); otherwise the
// application ends as Cocoa ends it.
UInteger applicationShouldTerminate(id, SEL, id)
{
    UInteger const terminateCancel = 0;
    UInteger const terminateNow = 1;
    for (WindowCore* const window : cocoa::openWindows()) {
        if (!window->closeRequested())
            return terminateCancel;
    }
    return terminateNow;
}

void reportUncaughtException(id exception)
{
    id const name = msg(exception, "name");
    id const reason = msg(exception, "reason");
    diagErr("uncaught Objective-C exception %s: %s\n", msg<char const*>(name, "UTF8String"),
        msg<char const*>(reason, "UTF8String"));
    std::exit(1);
}

// NSApplicationLoad() where the framework has it.
void loadApplicationFramework()
{
    using Load = signed char (*)();
    if (auto const load = functionCast<Load>(dlsym(RTLD_DEFAULT, "NSApplicationLoad")))
        load();
}

// The main menu: one application item whose menu holds "About..." and "Quit".
void installMenu(id app)
{
    id const empty = string("");
    id const q = string("q");
    id const title = string("Application");
    id const about = string("About...");
    id const quit = string("Quit");

    id const mainMenu = msg(msg(classCache("NSMenu"), "alloc"), "init");
    id const appItem = msg(msg(classCache("NSMenuItem"), "alloc"), "initWithTitle:action:keyEquivalent:", title,
        static_cast<SEL>(nullptr), empty);
    msg<void>(mainMenu, "addItem:", appItem);
    id const appMenu = msg(msg(classCache("NSMenu"), "alloc"), "init");
    msg<void>(appItem, "setSubmenu:", appMenu);
    msg(appMenu, "addItemWithTitle:action:keyEquivalent:", about, static_cast<SEL>(nullptr), empty);
    id const quitItem = msg(appMenu, "addItemWithTitle:action:keyEquivalent:", quit, sel_getUid("terminate:"), q);
    msg<void>(quitItem, "setTag:", Integer(10));
    msg<void>(app, "setMainMenu:", mainMenu);
}

} // namespace

void RegisterAppDelegateClass()
{
    // Once per process: a second Application finds the class registered.
    if (objc_getClass(c_delegateClass))
        return;
    Class const superclass = reinterpret_cast<Class>(classCache("NSObject"));
    Class const delegateClass = objc_allocateClassPair(superclass, c_delegateClass, 0);
    class_addMethod(delegateClass, sel_getUid("applicationDidFinishLaunching:"),
        functionCast<IMP>(&applicationDidFinishLaunching), "i@:@");
    class_addMethod(delegateClass, sel_getUid("applicationShouldTerminate:"),
        functionCast<IMP>(&applicationShouldTerminate), "Q@:@");
    class_addIvar(delegateClass, c_applicationIvar, 8, 3, "Application*");
    objc_registerClassPair(delegateClass);
}

Application::Application() : m_platform(std::make_unique<Platform>())
{
    Platform& p = *m_platform;
    AutoreleasePool pool;
    // The framework, loaded before any class is asked for.
    loadApplicationFramework();
    // The shared application.
    p.app = msg(classCache("NSApplication"), "sharedApplication");
    if (!p.app) {
        diagErr("cannot start the application: the class NSApplication is missing\n");
        std::exit(1);
    }
    NSSetUncaughtExceptionHandler(&reportUncaughtException);
    // A regular application with a Dock icon and a menu bar.
    if (respondsTo(p.app, "setActivationPolicy:"))
        msg<BOOL>(p.app, "setActivationPolicy:", Integer(0));
    // The classes of the delegate and of the windows.
    RegisterAppDelegateClass();
    RegisterWindowClass();
    // The delegate, pointing back at this object.
    p.delegate = msg(msg(classCache(c_delegateClass), "alloc"), "init");
    object_setInstanceVariable(p.delegate, c_applicationIvar, this);
    msg<void>(p.app, "setDelegate:", p.delegate);
    // Launching, then events until the launch has finished.
    diagOut("waiting for AppDidFinishLaunching\n");
    msg<void>(p.app, "finishLaunching");
    // Tested before the first fetch. The event comes back autoreleased: each pass
    // has a pool of its own, which frees it (a release on top would free it twice).
    bool posted = false;
    while (!p.launched) {
        AutoreleasePool passPool;
        id const event = msg(p.app, "nextEventMatchingMask:untilDate:inMode:dequeue:", ~UInteger(0), id(nil),
            NSDefaultRunLoopMode, BOOL(1));
#if defined(TAVO_OBJC_GNU)
        if (!event && !posted) {
            posted = true;
            id const centre = msg(classCache("NSNotificationCenter"), "defaultCenter");
            msg<void>(centre, "postNotificationName:object:", NSApplicationDidFinishLaunchingNotification, p.app);
            continue;
        }
#endif
        msg<void>(p.app, "sendEvent:", event);
        msg<void>(p.app, "updateWindows");
    }
    (void)posted;
    // The main menu.
    installMenu(p.app);
    // The window system over this back end.
    diagOut("finished waiting for AppDidFinishLaunching\n");
    p.backend.prepareWake();
    p.system = std::make_unique<WindowSystem>(p.backend);
    cocoa::setWindowSystem(p.system.get());
}

Application::~Application()
{
    AutoreleasePool pool;
    Platform& p = *m_platform;
    if (cocoa::windowSystem() == p.system.get())
        cocoa::setWindowSystem(nullptr);
    // Windows still open are closed: their widgets are detached, not destroyed.
    p.system.reset();
}

int Application::exec()
{
    diagOut("run loop\n");
    id const pool = msg(msg(classCache("NSAutoreleasePool"), "alloc"), "init");
    // Cocoa's own loop, which Quit ends as well; it would wait for ever with nothing to
    // show. The last window to close stops it (CocoaWindow.h).
    if (cocoa::hasOpenWindows() && !m_platform->system->isQuitting())
        msg<void>(NSApp, "run");
    msg<void>(pool, "release");
    m_platform->system->freeClosedWindows();
    m_platform->system->quitDone();
    return 0;
}

void Application::quit()
{
    m_platform->system->quit();
}

void Application::start()
{
    m_platform->launched = true;
}

bool Application::isLaunched() const
{
    return m_platform->launched;
}

void Application::gameLoop()
{
    m_platform->system->gameLoop();
    m_platform->system->quitDone();
}

void Application::normalLoop()
{
    m_platform->system->normalLoop();
    m_platform->system->quitDone();
}

void Application::setMainWindow(Widget* widget)
{
    m_platform->system->setMainWindow(widget);
}

Widget* Application::mainWindow() const
{
    return m_platform->system->mainWindow();
}

} // namespace Tavo
