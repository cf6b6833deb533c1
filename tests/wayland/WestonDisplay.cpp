/*
 * Brings up a private Xvfb screen with weston in a window on it, so that a test can start Wayland
 * programs, send them input and read back what they draw. The constructor does the whole start-up;
 * when a checked step fails it fills m_failure and returns, so failure() has to be looked at
 * before anything else is used. On the way it stores the place of weston's window in left, top,
 * width and height, and pointer moves and pixel reads translate through these. Input and
 * screenshots take the X side, programs the Wayland socket in m_runtime. The two waiting methods
 * poll pixels() until the picture suits them.
 */
#include "WestonDisplay.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace test {

namespace {

// Numbers the displays within one process, and the process id in the folder name keeps parallel
// test processes apart. Socket names may repeat between processes, since each socket lies in its
// own folder.
std::atomic<int> s_count{0};

} // namespace

WestonDisplay::WestonDisplay(WestonOptions const& options)
{
    // Kept from resetting when its last client goes: the keyboard layout set below
    // must hold when weston connects.
    m_xvfb = std::make_unique<XvfbDisplay>(std::vector<std::string>{"-noreset"}, "1024x768x24");
    if (!m_xvfb->isRunning()) {
        m_failure = "Xvfb did not start";
        return;
    }
    CommandResult const layout = m_xvfb->run({"setxkbmap", "de"});
    if (layout.status != 0) {
        m_failure = "setxkbmap failed: " + layout.err;
        return;
    }
    // The pointer outside weston's window: weston follows the X pointer once it has
    // entered the window, not when the window appears under it.
    m_xvfb->run({"xdotool", "mousemove", "1023", "767"});
    int const n = s_count++;
    m_runtime = std::string(TAVO_WAYLAND_RUNTIME) + "/" + std::to_string(getpid()) + "-" + std::to_string(n);
    std::filesystem::create_directories(m_runtime);
    // A runtime folder must be open to its owner alone, and create_directories leaves the mode to
    // the umask.
    chmod(m_runtime.c_str(), 0700);
    m_socket = "tavo-test-" + std::to_string(n);
    // No animations: the first frame on the screen is the window as it is.
    std::string const config = m_runtime + "/weston.ini";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // weston reads it.
    std::ofstream(config) << "[shell]\nanimation=none\nstartup-animation=none\nclose-animation=none\n"
                             "focus-animation=none\n";
    // An idle time of 0 turns off weston's idle timeout, which would otherwise blank the output.
    std::vector<std::string> argv = {TAVO_WESTON, "--config=" + config, "--backend=x11-backend.so", "--use-pixman",
        options.desktop ? "--shell=desktop-shell.so" : "--shell=kiosk-shell.so", "--socket=" + m_socket, "--width=" + std::to_string(options.width),
        "--height=" + std::to_string(options.height), "--idle-time=0"};
    if (options.scale != 1)
        argv.push_back("--scale=" + std::to_string(options.scale));
    m_weston = m_xvfb->start(argv, {{"XDG_RUNTIME_DIR", m_runtime}, {"WAYLAND_DISPLAY", std::nullopt}});
    // Ready once its X window is there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        CommandResult const tree = m_xvfb->run({"xwininfo", "-root", "-tree"});
        std::istringstream lines(tree.out);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find("\"Weston Compositor") == std::string::npos)
                continue;
            // ...  WIDTHxHEIGHT+X+Y  +ABSX+ABSY
            int x = 0, y = 0, w = 0, h = 0;
            std::size_t const size = line.find(":");
            // Cutting after the last ")" keeps digits in the title or class out of the scan. From
            // "360x200+0+0  +332+284" it takes w=360, h=200, x=332, y=284; the offsets relative to
            // the parent window are skipped and don't count towards the 4.
            std::string const rest = line.substr(line.rfind(")") + 1);
            if (size != std::string::npos && std::sscanf(rest.c_str(), " %dx%d%*[+-]%*d%*[+-]%*d +%d+%d", &w, &h, &x, &y) == 4) {
                left = x;
                top = y;
                width = w;
                height = h;
                // The window can be there before the socket or the desktop. The search then goes
                // on and tries again after the pause. The four fields must be set first because
                // desktopReady() reads them.
                if (std::filesystem::exists(m_runtime + "/" + m_socket) && (!options.desktop || desktopReady()))
                    return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_failure = "weston did not come up: " + (m_weston ? m_weston->standardError() : std::string());
}

bool WestonDisplay::desktopReady() const
{
    // The desktop shell's own client has drawn the background (until then the shell
    // keeps input from the windows); the far corner is never under the panel.
    Screenshot const shot = m_xvfb->screenshot();
    // A black corner counts as not drawn yet; the mask drops the byte above the colour.
    return shot.isValid() && (shot.pixel(left + width - 1, top + height - 1) & 0xFFFFFF) != 0;
}

WestonDisplay::~WestonDisplay()
{
    // Weston goes before the X server it is a client of, and the folder last, since weston's
    // socket is in it. After an early failure m_weston is null and m_runtime empty, so both steps
    // are skipped. The error code keeps remove_all from throwing out of the destructor.
    if (m_weston)
        m_weston->kill();
    m_weston.reset();
    m_xvfb.reset();
    if (!m_runtime.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_runtime, ignored);
    }
}

Environment WestonDisplay::environment(Environment more) const
{
    // Goes in front, so the caller's own entries come later in the list.
    more.insert(more.begin(), {{"WAYLAND_DISPLAY", m_socket}, {"XDG_RUNTIME_DIR", m_runtime}});
    return more;
}

std::unique_ptr<ChildProcess> WestonDisplay::start(std::vector<std::string> const& argv, Environment more) const
{
    return m_xvfb->start(argv, environment(std::move(more)));
}

CommandResult WestonDisplay::run(std::vector<std::string> const& argv, Environment more) const
{
    return runCommand(argv, m_xvfb->environment(environment(std::move(more))));
}

CommandResult WestonDisplay::xdotool(std::vector<std::string> arguments) const
{
    arguments.insert(arguments.begin(), "xdotool");
    return m_xvfb->run(arguments);
}

void WestonDisplay::pointTo(int x, int y) const
{
    // From output to screen coordinates: with left at 332, output column 10 is screen column 342.
    xdotool({"mousemove", std::to_string(left + x), std::to_string(top + y)});
}

void WestonDisplay::click(int x, int y) const
{
    // xdotool clicks wherever the pointer is, so the move has to come first.
    pointTo(x, y);
    xdotool({"click", "1"});
}

std::vector<std::uint32_t> WestonDisplay::pixels() const
{
    // One screenshot serves the whole result, so its pixels belong to the same moment. Pixel x,y
    // ends up at index y * width + x, which findClientArea() relies on.
    Screenshot const shot = m_xvfb->screenshot();
    std::vector<std::uint32_t> result;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            result.push_back(shot.pixel(left + x, top + y));
    return result;
}

bool WestonDisplay::waitForNewPicture(std::vector<std::uint32_t> const& before) const
{
    std::vector<std::uint32_t> last = before;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::vector<std::uint32_t> shot = pixels();
        // As last starts out equal to before, the first changed shot can't pass by itself. With A
        // before, the shots A, B, C, C succeed at the fourth.
        if (shot != before && shot == last)
            return true;
        last = std::move(shot);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool WestonDisplay::findClientArea(int barWidth, int& clientX, int& clientY) const
{
    // The title bar's colour and height, as the wayland backend draws it.
    std::uint32_t const bar = 0xD4D0C8;
    int const barHeight = 24;
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::vector<std::uint32_t> const shot = pixels();
        // Rows are searched from the top, so the first match is the bar's top row; at least one
        // row must remain below the bar.
        for (int y = 0; y + barHeight < height; ++y) {
            int run = 0;
            for (int x = 0; x < width; ++x) {
                run = shot[std::size_t(y * width + x)] == bar ? run + 1 : 0;
                // Only a run of exactly barWidth counts, so a wider bar is passed over. A bar 100
                // wide on columns 20 to 119 matches at x = 119 and gives clientX = 20. Testing for
                // the last column first keeps the look ahead from running into the next row or
                // past the end.
                if (run == barWidth && (x + 1 == width || shot[std::size_t(y * width + x + 1)] != bar)) {
                    clientX = x + 1 - barWidth;
                    clientY = y + barHeight;
                    return true;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace test
