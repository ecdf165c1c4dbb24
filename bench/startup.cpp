// Links: qb7_simulator
//
// The real editor beside an empty JUCE window of its size, each in a process of its own: how soon the window is
// painted, and what the program costs while it is connected and left alone. It needs an empty X11 display.

#include "simulator/SocketServer.h"
#include "support/TestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

namespace
{
using namespace qb7;
using namespace std::chrono_literals;

struct Figures
{
    double paintedMs = 0.0, cpuPercent = 0.0, megabytes = 0.0;
};

int showEmptyWindow()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::DocumentWindow window ("Empty", juce::Colours::darkgrey, juce::DocumentWindow::allButtons);
    window.centreWithSize (1540, 952);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}

void waitForScreen (Display* display, bool painted)
{
    for (int attempt = 0; attempt < 5000; ++attempt)
    {
        auto* image = XGetImage (display, DefaultRootWindow (display), 800, 900, 1, 1, AllPlanes, ZPixmap);
        const auto isBlack = (XGetPixel (image, 0, 0) & 0xffffff) == 0;
        XDestroyImage (image);

        if (isBlack != painted)
            return;

        std::this_thread::sleep_for (2ms);
    }

    throw std::runtime_error ("The window did not come or go.");
}

double getCpuMs (pid_t process)
{
    clockid_t clock {};
    timespec time {};
    clock_getcpuclockid (process, &clock);
    clock_gettime (clock, &time);
    return (double) time.tv_sec * 1e3 + (double) time.tv_nsec / 1e6;
}

double getResidentMegabytes (pid_t process)
{
    double totalPages = 0.0, residentPages = 0.0;
    std::ifstream ("/proc/" + std::to_string (process) + "/statm") >> totalPages >> residentPages;
    return residentPages * (double) sysconf (_SC_PAGESIZE) / 1e6;
}

Figures measure (Display* display, const juce::File& program, std::string argument)
{
    constexpr int starts = 5;
    auto path = program.getFullPathName().toStdString();
    char* arguments[] { path.data(), argument.data(), nullptr };
    std::vector<double> times;
    Figures figures;

    for (int start = 1; start <= starts; ++start)
    {
        pid_t process = 0;
        const auto began = juce::Time::getMillisecondCounterHiRes();

        if (posix_spawn (&process, path.c_str(), nullptr, nullptr, arguments, environ) != 0)
            throw std::runtime_error ("Cannot start " + path);

        waitForScreen (display, true);
        times.push_back (juce::Time::getMillisecondCounterHiRes() - began);

        if (start == starts)
        {
            // Long enough to read the unit, and for the notice about that to go.
            std::this_thread::sleep_for (14s);
            const auto before = getCpuMs (process);
            std::this_thread::sleep_for (10s);
            figures.cpuPercent = (getCpuMs (process) - before) / 100.0;
            figures.megabytes = getResidentMegabytes (process);
        }

        kill (process, SIGTERM);
        waitpid (process, nullptr, 0);
        waitForScreen (display, false);
    }

    std::ranges::sort (times);
    figures.paintedMs = times[starts / 2];
    return figures;
}
} // namespace

int main (int argc, char**)
{
    if (argc > 1)
        return showEmptyWindow();

    std::signal (SIGPIPE, SIG_IGN);
    const test::TempHome home;
    const auto ports = (home / "ports").getFullPathName().toStdString();
    setenv ("QB7_PORT_DIR", ports.c_str(), 1);
    setenv ("QB7_SERVICE_URL", "http://127.0.0.1:9", 1);

    sim::SimulatedUnit unit;
    const sim::SocketServer server (unit, ports, "QB7 " + std::to_string (getpid()));
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return 1;

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto empty = measure (display, self, "empty");
    const auto editor = measure (display, self.getSiblingFile ("qb7-edit"), {});
    XCloseDisplay (display);

    std::printf ("painted after %.0f ms, an empty window after %.0f ms: ratio %.2f (goal: at most 3)\n",
                 editor.paintedMs, empty.paintedMs, editor.paintedMs / empty.paintedMs);
    std::printf ("connected and idle: %.1f %% of a core (goal: under 3), an empty window %.1f %%\n", editor.cpuPercent,
                 empty.cpuPercent);
    std::printf ("memory: %.0f MB (goal: under 150), an empty window %.0f MB\n", editor.megabytes, empty.megabytes);
}
