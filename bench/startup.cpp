// Links: qb7_simulator
//
// The real editor beside an empty JUCE window of its size, each in a process of its own: how soon the window is
// painted, and what the program costs while it is connected and left alone. It needs an empty X11 display.
// At rest the editor's cost is held against the empty window's plus what the same polls cost a bare socket loop,
// which sends what the editor sent, at the same pace, and reads each answer.

#include "BareSocket.h"
#include "simulator/SocketServer.h"
#include "support/TestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <fstream>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

namespace
{
using namespace qb7;
using namespace std::chrono_literals;

constexpr auto idleSeconds = 10;

struct Figures
{
    double shownMs = 0.0, paintedMs = 0.0, cpuPercent = 0.0, megabytes = 0.0;
    std::vector<Bytes> sent; ///< what the unit heard while the program was idle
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

/** The colour at one point well inside either window. */
unsigned long readScreen (Display* display)
{
    auto* image = XGetImage (display, DefaultRootWindow (display), 800, 900, 1, 1, AllPlanes, ZPixmap);
    const auto colour = XGetPixel (image, 0, 0) & 0xffffff;
    XDestroyImage (image);
    return colour;
}

void waitForScreen (Display* display, const char* what, const std::function<bool (unsigned long)>& isReached)
{
    for (const auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;)
    {
        if (isReached (readScreen (display)))
            return;

        std::this_thread::sleep_for (1ms);
    }

    char colour[16];
    std::snprintf (colour, sizeof (colour), "%06lx", readScreen (display));
    throw std::runtime_error (std::string ("The window was not ") + what + " (the screen shows " + colour + ").");
}

// The display is black where no window is; a window that is mapped but not yet drawn shows the server's white.
constexpr unsigned long black = 0, unpainted = 0xffffff;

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

Figures measure (Display* display, const juce::File& program, std::string argument, sim::SimulatedUnit& unit)
{
    constexpr int starts = 5;
    auto path = program.getFullPathName().toStdString();
    char* arguments[] { path.data(), argument.data(), nullptr };
    std::vector<double> shownTimes, paintedTimes;
    Figures figures;
    int failedStarts = 0;

    for (int start = 1; start <= starts; ++start)
    {
        pid_t process = 0;
        const auto began = juce::Time::getMillisecondCounterHiRes();

        if (posix_spawn (&process, path.c_str(), nullptr, nullptr, arguments, environ) != 0)
            throw std::runtime_error ("Cannot start " + path);

        // Now and then the empty window is mapped and then shows nothing at all on this display. Such a start is made
        // again, for either program, and said.
        try
        {
            waitForScreen (display, "shown", [] (auto colour) { return colour != black; });
            const auto shown = juce::Time::getMillisecondCounterHiRes() - began;
            waitForScreen (display, "drawn", [] (auto colour) { return colour != black && colour != unpainted; });
            shownTimes.push_back (shown);
            paintedTimes.push_back (juce::Time::getMillisecondCounterHiRes() - began);
        }
        catch (const std::runtime_error& error)
        {
            const auto ended = waitpid (process, nullptr, WNOHANG) == process;
            std::fprintf (stderr, "%s, start %d: %s%s\n", path.c_str(), start, error.what(),
                          ended ? " It had ended." : " It is started again.");

            if (ended || ++failedStarts == 3)
                throw;

            kill (process, SIGTERM);
            waitpid (process, nullptr, 0);
            waitForScreen (display, "closed", [] (auto colour) { return colour == black; });
            --start;
            continue;
        }

        if (start == starts)
        {
            // Long enough to read the unit, and for the notice about that to go.
            std::this_thread::sleep_for (14s);
            unit.clearMessages();
            const auto before = getCpuMs (process);
            std::this_thread::sleep_for (std::chrono::seconds (idleSeconds));
            figures.cpuPercent = (getCpuMs (process) - before) / (10.0 * idleSeconds);
            figures.megabytes = getResidentMegabytes (process);

            for (const auto& message : unit.getMessages())
                figures.sent.push_back (message.bytes);
        }

        kill (process, SIGTERM);
        waitpid (process, nullptr, 0);
        waitForScreen (display, "closed", [] (auto colour) { return colour == black; });
    }

    std::ranges::sort (shownTimes);
    std::ranges::sort (paintedTimes);
    figures.shownMs = shownTimes[starts / 2];
    figures.paintedMs = paintedTimes[starts / 2];
    return figures;
}
/** Percent of a core that a plain loop takes to send these messages evenly over the idle time, each followed by a
    read of its answer (waiting at most a little for one, as not every message is answered). */
double measureBareSocketLoop (const std::string& path, const std::vector<Bytes>& messages)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy (address.sun_path, sizeof (address.sun_path) - 1);

    const auto handle = socket (AF_UNIX, SOCK_STREAM, 0);
    const juce::ScopeGuard closer { [handle] { close (handle); } };

    for (int attempt = 0; connect (handle, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0;
         ++attempt)
    {
        if (attempt == 500)
            throw std::runtime_error ("The simulated unit took no second client.");

        std::this_thread::sleep_for (10ms);
    }

    timespec began {}, ended {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &began);
    const auto start = std::chrono::steady_clock::now();
    const auto spacing = std::chrono::duration<double> (idleSeconds) / std::max<size_t> (messages.size(), 1);

    for (size_t i = 0; i < messages.size(); ++i)
    {
        std::this_thread::sleep_until (start
                                       + std::chrono::duration_cast<std::chrono::nanoseconds> (spacing * (double) i));

        if (write (handle, messages[i].data(), messages[i].size()) < 0)
            throw std::runtime_error ("The simulated unit hung up.");

        for (pollfd waiting { handle, POLLIN, 0 }; poll (&waiting, 1, 50) > 0;)
        {
            uint8_t reply[512];

            if (const auto count = read (handle, reply, sizeof (reply));
                count <= 0 || reply[count - 1] == SysExFrame::end)
                break;
        }
    }

    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ended);
    const auto cpuMs = (double) (ended.tv_sec - began.tv_sec) * 1e3 + (double) (ended.tv_nsec - began.tv_nsec) / 1e6;
    return cpuMs / (10.0 * idleSeconds);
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
    const auto empty = measure (display, self, "empty", unit);
    const auto editor = measure (display, self.getSiblingFile ("qb7-edit"), {}, unit);
    XCloseDisplay (display);
    const auto polls = measureBareSocketLoop (server.getPath(), editor.sent);
    const auto atRest = empty.cpuPercent + polls;

    std::printf ("window shown, not yet drawn: %.0f ms, an empty window %.0f ms: ratio %.2f\n", editor.shownMs,
                 empty.shownMs, editor.shownMs / empty.shownMs);
    std::printf ("first paint: %.0f ms, an empty window %.0f ms: ratio %.2f (goal: at most 2)\n", editor.paintedMs,
                 empty.paintedMs, editor.paintedMs / empty.paintedMs);
    std::printf ("connected and idle: %.2f %% of a core, an empty window %.2f %% plus %.1f messages a second on a bare "
                 "socket %.2f %%: ratio %.2f (goal: at most 1.5)\n",
                 editor.cpuPercent, empty.cpuPercent, (double) editor.sent.size() / idleSeconds, polls,
                 editor.cpuPercent / atRest);
    std::printf ("resident memory: %.0f MB, an empty window %.0f MB: ratio %.2f (goal: at most 2)\n", editor.megabytes,
                 empty.megabytes, editor.megabytes / empty.megabytes);
}
