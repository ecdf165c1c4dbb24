#pragma once

#include "app/EditorShell.h"
#include "device/protocol/DeviceReplies.h"
#include "mainwindow/view/MainPanels.h"
#include "support/FakeLauncher.h"
#include "support/FakePrompts.h"
#include "support/Gestures.h"
#include "support/LookRig.h"
#include "support/ServicesRig.h"
#include "support/SimulatedPorts.h"
#include "support/TestSupport.h"

namespace qb7::test
{

/** The whole editor as the application puts it together, with a simulated unit and the stand-in services outside it.
    Time only passes while the test runs the editor.
*/
struct ProgramRig
{
    /** Starts the editor, or starts it again with what the last run left in the home folder. */
    void launch()
    {
        shell.reset();
        context.reset();
        hasQuit = false;

        context.emplace (OutsideWorld { ports, clock, prompts, launcher, services.http });
        std::ignore = context->load();
        shell.emplace (*context, [this] { hasQuit = true; });

        // Tests that run side by side would take the window manager's focus from each other.
        window().removeFromDesktop();
        putOnStage (window());
    }

    /** Launches, and runs until the unit's preset shows. */
    [[nodiscard]] bool connect()
    {
        launch();
        return settle();
    }

    void tick()
    {
        clock.advance (EditorShell::tickIntervalMs);
        shell->tick();
    }

    [[nodiscard]] bool runUntil (const std::function<bool()>& condition)
    {
        return waitUntil (condition, [this] { tick(); }, 60000);
    }

    void runFor (int milliseconds)
    {
        std::ignore = runUntil ([this, end = clock.nowMs() + milliseconds] { return clock.nowMs() >= end; });
    }

    /** Runs until no operation is left and the panels have seen the unit as it is now. */
    bool settle()
    {
        const auto idle = [this]
        {
            return content().isDeviceReady() && ! device().isBusy() && ! device().areNamesDue()
                   && device().isStateFresh();
        };
        runFor (200);
        device().resetPollClock();

        if (! runUntil (idle))
            return false;

        runFor (500);
        return runUntil (idle);
    }

    /** Clears the record of what the unit has heard once every request asked so far has reached it, and then does what
        the test counts the messages of. Even once the editor has settled, the panels' polls wait in the hub, and the
        device poller may be half way through a look at the preset: both go on in their own time, and would be counted
        too. The poller rests until the action has been done, after which an operation that it queued holds it by
        itself. Time stands still throughout.
    */
    [[nodiscard]] bool countFromAQuietLine (const std::function<void()>& action)
    {
        auto& hub = context->midiHub;
        device().setPollingSuspended (true);

        // The hub asks one request at a time: once one of the test's own has ended, all asked before it have reached
        // the unit. A request that the poller was queuing as it came to rest is withdrawn, or goes before.
        auto quiet = false;

        for (int round = 0; round < 3 && ! quiet; ++round)
        {
            if (! waitUntil ([&] { return hub.getPendingCount() == 0; }))
                break;

            const auto last = hub.send (buildFirmwareVersionRequest (ModelByte::qb7));
            quiet = waitUntil ([&] { return last->isFinished(); }) && hub.getPendingCount() == 0;
        }

        unit.clearMessages();
        action();
        device().setPollingSuspended (false);
        return quiet;
    }

    bool perform (CommandId id, int argument = 0) { return context->commands.perform (id, argument); }

    /** Presses a key as the user would, wherever the focus is. */
    bool press (int keyCode, int keys = Keys::none)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return pressKey (focused != nullptr ? *focused : window(), keyCode, keys);
    }

    /** The first showing component of this name; the test ends if there is none. */
    template <typename Type = juce::Component>
    Type& find (const juce::String& name)
    {
        if (auto* found = findShowing<Type> (window(), name))
            return *found;

        throw std::runtime_error ("Nothing is showing that is named " + name.toStdString());
    }

    MainAppWindow& window() { return shell->getWindow(); }
    MainContentComponent& content() { return window().getMainContent(); }
    MainPanels& panels() { return content().getPanels(); }
    QB7DeviceManager& device() { return context->deviceManager; }
    juce::String status() { return content().getConnection().getStatusText(); }

    ManualClock clock;
    FakePrompts prompts;
    FakeLauncher launcher;
    ServicesRig services;
    sim::SimulatedUnit unit;
    SimulatedPorts ports { unit };
    std::optional<AppContext> context;
    std::optional<EditorShell> shell;
    bool hasQuit = false;

private:
    template <typename Type>
    static Type* findShowing (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;

            if (auto* match = dynamic_cast<Type*> (child); match != nullptr && child->getName() == name)
                return match;

            if (auto* match = findShowing<Type> (*child, name))
                return match;
        }

        return nullptr;
    }
};

} // namespace qb7::test
