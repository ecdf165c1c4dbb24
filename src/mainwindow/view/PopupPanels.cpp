/*
 * Keeps the pop-ups in a list from back to front and closes the visible ones from the end of it,
 * one after the other, each going on from the callback of the one before.
 */
#include "mainwindow/view/PopupPanels.h"

namespace qb7
{

void PopupPanels::add (juce::Component& panel, Action close, Kind kind)
{
    // A panel that closes without asking gets the same signature as one that asks, so closeFrom()
    // needs no distinction.
    const auto closeAtOnce = [close = std::move (close)] (Action whenClosed)
    {
        close();
        whenClosed();
    };

    popups.push_back ({ panel, closeAtOnce, kind });
}

void PopupPanels::addAsking (juce::Component& panel, std::function<void (Action)> close, Kind kind)
{
    popups.push_back ({ panel, std::move (close), kind });
}

bool PopupPanels::isAnyVisible() const
{
    return std::ranges::any_of (popups, [] (const Popup& popup) { return popup.panel.isVisible(); });
}

bool PopupPanels::covers (const juce::Component& component) const
{
    return std::ranges::any_of (popups, [&] (const Popup& popup)
    {
        const auto* view = popup.panel.getParentComponent();
        const auto* holder = &component;

        // Climbs to the direct child of the view that holds the component, since only siblings can
        // be compared by index.
        while (holder != nullptr && holder->getParentComponent() != view)
            holder = holder->getParentComponent();

        // Those that the view holds later are drawn over those before.
        return popup.panel.isVisible() && view != nullptr && holder != nullptr && holder != &popup.panel
               && view->getIndexOfChildComponent (&popup.panel) > view->getIndexOfChildComponent (holder);
    });
}

void PopupPanels::closeAll (Action whenClosed) { closeFrom (popups.size(), true, std::move (whenClosed)); }

void PopupPanels::closeForLostDevice() { closeFrom (popups.size(), false, {}); }

void PopupPanels::closeFrom (size_t count, bool includingOffline, Action whenClosed)
{
    // With pop-ups 0 and 2 of three visible, 2 is closed first, and its callback goes on with a
    // count of 2, skips 1 and closes 0. If a panel stays open, its callback never comes, so those
    // behind it stay too and whenClosed isn't called.
    while (count-- > 0)
        if (const auto& popup = popups[count];
            popup.panel.isVisible() && (includingOffline || popup.kind == Kind::needsDevice))
            return popup.close ([=, this] { closeFrom (count, includingOffline, whenClosed); });

    juce::NullCheckedInvocation::invoke (whenClosed);
}

} // namespace qb7
