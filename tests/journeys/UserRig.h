#pragma once

#include "base/Files.h"
#include "support/ProgramRig.h"

#include <gtest/gtest.h>

namespace qb7::test
{

/** The whole editor, and a user who can find the way back to the main view from anywhere. */
struct UserRig : ProgramRig
{
    static constexpr int amp = 58;

    /** The items that can be chosen now, in sub-menus too. */
    static std::vector<juce::PopupMenu::Item> listItems (const juce::PopupMenu& menu)
    {
        std::vector<juce::PopupMenu::Item> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (const auto& item = it.getItem(); item.isEnabled && item.subMenu != nullptr)
                std::ranges::copy (listItems (*item.subMenu), std::back_inserter (items));
            else if (item.isEnabled && ! item.isSeparator && ! item.isSectionHeader)
                items.push_back (item);

        return items;
    }

    juce::PopupMenu getMenu (int index) { return shell->getMenuBar().getMenuForIndex (index, {}); }
    int countMenus() { return shell->getMenuBar().getMenuBarNames().size(); }

    /** The window that takes the user's input. */
    juce::Component& front()
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();

        if (modal == nullptr || window().isParentOf (modal))
            return window();

        return *modal;
    }

    /** Declines or closes whatever is open, until the main view is ready again. */
    [[nodiscard]] bool returnToMainView()
    {
        const auto isBack = [this]
        {
            return ! prompts.isShowing() && juce::Component::getCurrentlyModalComponent() == nullptr
                && content().canEditPreset() && ! content().isPopupPanelVisible();
        };

        // Reading a unit afresh takes real time, however fast the editor's clock runs.
        const auto deadline = juce::Time::getCurrentTime() + juce::RelativeTime::seconds (60);

        for (int attempt = 0; juce::Time::getCurrentTime() < deadline; ++attempt)
        {
            // Some panels only close when the user agrees to lose their changes.
            while (prompts.pickFiles ({}) || prompts.pressAt (attempt % 3 == 2 ? 0 : -1))
                pumpMessages();

            if (hasQuit)
                launch();

            // A unit that did not say what it is gets forgotten, and the user has to choose it again.
            context->settings.midiIn = context->settings.midiOut = ports.name;
            runFor (300);

            if (isBack())
                return settle();

            if (auto* modal = dynamic_cast<juce::DocumentWindow*> (&front()); modal != nullptr && modal != &window())
                modal->closeButtonPressed();
            else if (&front() != &window())
                pressKey (front(), juce::KeyPress::escapeKey);
            else if (auto* typing = juce::Component::getCurrentlyModalComponent())
                pressKey (*typing, juce::KeyPress::escapeKey);
            else if (panels().pausedComm.isVisible())
                perform (CommandId::pauseCommunications);
            else if (content().isPopupPanelVisible() && ! prompts.isShowing())
                content().closePopupPanels ([] {});
        }

        saveSnapshot (front(), "stuck");
        return false;
    }
};

} // namespace qb7::test
