#pragma once

#include "widgets/RectStyle.h"
#include "widgets/TextBlock.h"

namespace qb7
{

/** What any panel may ask of the view that owns it. */
class PanelHost
{
public:
    virtual ~PanelHost() = default;

    /** A negative time is the skin's; 0 keeps the bubble until the next click. The menus stay free. */
    virtual void showBubbleMessage (const juce::String& text, int milliseconds = -1) = 0;

    /** The same, for the device operation under way: it points at the bar that shows the operation's progress. */
    virtual void showOperationBubble (const juce::String& text, int milliseconds = -1) = 0;

    /** Veils the view and shows help on top, until a click or Escape. Areas are in the view's design space. */
    virtual void showOverlayMessageBox (const RectStyle& panel, const TextBlockArray& texts) = 0;

    virtual bool isPopupPanelVisible() const = 0;

    /** Whether a pop-up panel is shown in front of whatever holds the component: the view behind a pop-up is veiled,
        and takes no input, so nothing in it is on the screen for the user. One inside the front pop-up is not behind.
    */
    virtual bool isBehindPopupPanel (const juce::Component&) const = 0;

    /** Closes every pop-up panel, then calls back. The manager may first ask about its staged changes, so the call
        can come later, or never.
    */
    virtual void closePopupPanels (std::function<void()> whenClosed) = 0;

    /** Closes quick build, the scene manager and the overlay. */
    virtual void closePopups() = 0;

    /** True while the ports are up, a device has been accepted and communication is not paused. */
    virtual bool isDeviceReady() const = 0;

    /** The usual rule for commands on the preset: the device is ready and idle, and no pop-up panel is in the way. */
    virtual bool canEditPreset() const = 0;
};

/** A panel with an undo history of its own. Undo and Redo go to the one that holds the keyboard focus. */
class UndoManagerClient
{
public:
    virtual ~UndoManagerClient() = default;
    virtual juce::UndoManager& getUndoManager() = 0;
};

} // namespace qb7
