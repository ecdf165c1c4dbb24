/*
 * Lets a test drive the tool as a user does: open launches it through the host, press clicks a
 * named widget, and the wait helpers tick the host until a condition holds. Widgets are looked up
 * by name in whichever window is modal, so a question that pops up takes over from the tool until
 * it is answered. Both dialog and bot work on the host's current dialog, so open must come first.
 */
#pragma once

#include "base/Files.h"
#include "support/FakeLauncher.h"
#include "support/Gestures.h"
#include "support/LinkRig.h"
#include "support/LookRig.h"
#include "support/ServicesRig.h"
#include "updates/tool/KorvaneBot.h"
#include "updates/tool/KorvaneBotDialog.h"
#include "updates/tool/KorvaneBotHost.h"

#include <gtest/gtest.h>

namespace qb7::test
{

/** The tool in its real window, with a simulated unit and the stand-in services. */
struct ToolTest : testing::Test, LookRig, LinkRig
{
    ToolTest() { host.onClosed = [this] { ++timesClosed; }; }

    /** Opens the tool and waits until it has found the unit and read the feed. */
    void open (const juce::File& file = {})
    {
        host.launch (file);
        bot().settings.setReceiveFolder (backups.folder);
        // A failed ASSERT_TRUE leaves only this method; the test that called it carries on.
        ASSERT_TRUE (tickUntil ([&] { return bot().connection.isConnected() && ! bot().offer.isChecking(); }));
    }

    void tick() { host.tick(); }

    [[nodiscard]] bool tickUntil (const std::function<bool()>& condition)
    {
        return waitUntil (condition, [&] { tick(); });
    }
    [[nodiscard]] bool runUntil (const std::function<bool()>& condition)
    {
        return advanceUntil (condition, [&] { tick(); });
    }

    KorvaneBotDialog& dialog() { return *host.getDialog(); }
    KorvaneBot& bot() { return dialog().getTool(); }

    /** The window in front: the tool's, or that of a question. It is taken off the real desktop, where the windows of
        tests that run alongside would cover it.
    */
    static juce::Component& front()
    {
        // A modal component must exist by now. If it sits inside a DialogWindow, the whole window
        // is returned, so that everything in it can be found.
        auto* modal = juce::Component::getCurrentlyModalComponent();
        auto& window = modal->findParentComponentOfClass<juce::DialogWindow>() != nullptr
                           ? *modal->findParentComponentOfClass<juce::DialogWindow>()
                           : *modal;

        // Adding the window to the stage takes it off the desktop, so a later call leaves it where
        // it is.
        if (window.isOnDesktop())
            detail::Stage::getInstance()->addChildComponent (window);

        return window;
    }

    template <typename Type = juce::Component>
    static Type* findShowing (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;

            // A child with the right name but another type gives null, and its own children are
            // then not searched.
            if (auto* match = child->getName() == name ? dynamic_cast<Type*> (child) : findShowing<Type> (*child, name))
                return match;
        }

        return nullptr;
    }

    bool shows (const juce::String& name) { return findShowing (front(), name) != nullptr; }

    template <typename Type = juce::Component>
    Type& widget (const juce::String& name, const juce::String& within = {})
    {
        auto* found = findShowing<Type> (within.isEmpty() ? front() : widget (within), name);
        return found != nullptr ? *found : throw std::runtime_error (name.toStdString() + " is not showing");
    }

    juce::String textOf (const juce::String& label) { return widget<juce::Label> (label).getText(); }

    void press (const juce::String& name, const juce::String& within = {}, int keys = Keys::none)
    {
        tick();
        click (widget (name, within), keys);
        pumpMessages();
    }

    /** Waits for the next alert, and returns its text. */
    juce::String awaitAlert()
    {
        // The index moves on by one per call, so alerts that came in together are handed out
        // singly and in order. A wait that runs out gives an empty string.
        return tickUntil ([&] { return prompts.asked.size() > alertsRead; }) ? prompts.asked[alertsRead++].message : "";
    }

    void browseTo (const juce::File& file)
    {
        press ("btnBrowse");
        // The press comes first, because the pick answers the chooser it opens.
        ASSERT_TRUE (prompts.pickFile (file));
    }

    void beginSending (ByteSpan data)
    {
        ASSERT_TRUE (saveDataToFile (files / "Sounds.syx", data).wasOk());
        browseTo (files / "Sounds.syx");
        press ("btnBegin");
    }

    void openBackupPanel()
    {
        press ("btnTabRecv");
        press ("btnBegin");
    }

    juce::Array<juce::File> backupFiles (const juce::String& pattern = "*") const
    {
        return backups.folder.findChildFiles (juce::File::findFiles, false, pattern);
    }

    void snapshot (const juce::String& name)
    {
        tick();
        saveSnapshot (front(), "tool-" + name);
    }

    TempFolder files, backups;
    ServicesRig web;
    FakeLauncher launcher;
    size_t alertsRead = 0;
    int timesClosed = 0;
    // Declared last, since it is built from the services above and must be destroyed before them.
    KorvaneBotHost host { hub, UpdateContext { web.http, prompts, launcher } };
};

} // namespace qb7::test
