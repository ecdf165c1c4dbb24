#pragma once

#include "base/Juce.h"

namespace qb7
{

/** The dialogs that are drawn inside the main view, and how each is closed. The panels must outlive their use here. */
class PopupPanels
{
public:
    using Action = std::function<void()>;

    enum class Kind { needsDevice, worksOffline };

    void add (juce::Component&, Action close, Kind);

    /** For a panel that may ask the user before it closes, and calls back only if it did close. */
    void addAsking (juce::Component&, std::function<void (Action whenClosed)> close, Kind = Kind::needsDevice);

    bool isAnyVisible() const;

    /** Whether one that is visible lies in front of whatever holds the component in the view (see
        PanelHost::isBehindPopupPanel()).
    */
    bool covers (const juce::Component&) const;

    /** Closes those in front first. The callback may be empty. */
    void closeAll (Action whenClosed);

    /** Closes those that are of no use without a device. */
    void closeForLostDevice();

private:
    struct Popup
    {
        juce::Component& panel;
        std::function<void (Action whenClosed)> close;
        Kind kind;
    };

    void closeFrom (size_t count, bool includingOffline, Action whenClosed);

    std::vector<Popup> popups;
};

} // namespace qb7
