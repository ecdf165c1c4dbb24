#include "app/EditorShell.h"
#include "base/Files.h"
#include "base/Launcher.h"
#include "base/ProcessLock.h"
#include "base/SystemHttp.h"
#include "base/Version.h"
#include "widgets/dialogs/DesktopPrompts.h"

#include <csignal>
#include <iostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qb7
{

/** The application object: puts the editor together with the real outside world, and takes it apart again. */
class QB7EditApplication final : public juce::JUCEApplication,
                                 private juce::Timer
{
public:
    const juce::String getApplicationName() override { return applicationName; }
    const juce::String getApplicationVersion() override { return getEditorVersionText(); }

    void initialise (const juce::String&) override
    {
        // Without a display no window, alert or prompt could ever appear, and nothing would end the program.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
            std::cerr << applicationName << " can't start: "
                      << (display.isEmpty() ? juce::String ("DISPLAY is not set, and no display could be opened.")
                                            : "the display " + display.quoted() + " could not be opened.")
                      << " It needs a graphical desktop." << std::endl;
            setApplicationReturnValue (1);
            return quit();
        }

#if defined(__GLIBC__)
        // The C library gives each thread that allocates while another does a heap of its own, and never takes one
        // back. The start-up readers and the link's threads would leave six, holding some 2 MB that none of them uses.
        // Even a second heap, shared, held some 2 MB of holes: whichever reader of the documents came to it left the
        // room of its parsed text there among the pages it keeps, and no other thread allocates enough to fill them.
        // In the one heap the window's own allocations fill them. The threads mostly wait, so sharing costs nothing.
        mallopt (M_ARENA_MAX, 1);
#endif

        // A port or a server that goes away must be an error, not the end of the program.
        std::signal (SIGPIPE, SIG_IGN);

        ports = createMidiPorts();
        http.emplace();
        prompts.emplace();
        context.emplace (OutsideWorld { *ports, clock, *prompts, launcher, *http });

        if (context->load().failed())
            return refuseToStart ("Unable to load application resources.");

        if (! instanceLock.tryEnter() && ! context->settings.allowMoreThanOne)
            return refuseToStart ("QB7-Edit is already running.");

        shell.emplace (*context, [] { quit(); });
        prompts->setMainWindow (&shell->getWindow());
        startTimer (EditorShell::tickIntervalMs);
    }

    void systemRequestedQuit() override
    {
        if (shell)
            shell->requestQuit();
        else
            quit();
    }

    void shutdown() override
    {
        stopTimer();
        shell.reset();

        // The prompts' windows are drawn by the context's look-and-feel, and the context refers to the prompts.
        // Without a display the start ends before either is made.
        if (prompts)
            prompts->closeAll();

        context.reset();
        prompts.reset();
        http.reset();
        ports.reset();
    }

private:
    void timerCallback() override { shell->tick(); }

    void refuseToStart (const juce::String& reason)
    {
        setApplicationReturnValue (1);
        prompts->showAlert (Prompts::Icon::warning, applicationName, reason, [] { quit(); });
    }

    // What two instances would fight over is the settings folder, so the lock is named after it.
    ProcessLock instanceLock { "QB7-Edit-" + juce::String::toHexString (getSettingsFolder().hashCode64()) };

    SystemClock clock;
    SystemLauncher launcher;
    std::unique_ptr<MidiPorts> ports;
    std::optional<SystemHttp> http;
    std::optional<DesktopPrompts> prompts;
    std::optional<AppContext> context;
    std::optional<EditorShell> shell;
};

} // namespace qb7

START_JUCE_APPLICATION (qb7::QB7EditApplication)
