#pragma once

#include "base/Juce.h"

namespace qb7
{

/** The main window's menu bar. It knows whether one of its menus is open, so that the look-and-feel lights that
    menu's title alone: after the arrow keys move to the next menu, the mouse may still rest on the title it opened.
    The model outlives the bar. Message thread only.
*/
class MenuBar final : public juce::MenuBarComponent
{
public:
    explicit MenuBar (juce::MenuBarModel&);
    ~MenuBar() override;

    bool isMenuOpen() const noexcept { return menuOpen; }

private:
    struct Watch final : juce::MenuBarModel::Listener
    {
        explicit Watch (MenuBar& barToWatch) : bar (barToWatch) {}
        void menuBarItemsChanged (juce::MenuBarModel*) override {}
        void menuCommandInvoked (juce::MenuBarModel*, const juce::ApplicationCommandTarget::InvocationInfo&) override {}
        void menuBarActivated (juce::MenuBarModel*, bool isActive) override;

        MenuBar& bar;
    };

    juce::MenuBarModel& model;
    Watch watch { *this };
    bool menuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};

} // namespace qb7
