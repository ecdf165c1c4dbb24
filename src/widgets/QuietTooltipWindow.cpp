#include "widgets/QuietTooltipWindow.h"

namespace qb7
{

/** Moving further than this within restlessMs starts the rest again: a mouse that glides steadily across a wide
    control is not resting on it, however small each of its steps. */
static constexpr int restlessDistance = 12, restlessMs = 123;

/** Just after a tip has gone, the next one comes at once, as the mouse runs along a row of controls. */
static constexpr int followingTipMs = 500;

QuietTooltipWindow::QuietTooltipWindow (const Clock& clockToUse, std::function<bool()> inFront)
    : juce::Component ("tooltip"), clock (clockToUse), isInFront (std::move (inFront))
{
    setAlwaysOnTop (true);
    setOpaque (true);
    setAccessible (false);
    watchNewWindows();
}

QuietTooltipWindow::~QuietTooltipWindow()
{
    hideTip();

    for (auto& window : watched)
        if (window != nullptr)
            window->removeMouseListener (this);
}

void QuietTooltipWindow::tick()
{
    watchNewWindows();

    // What the control under a resting mouse has to say can change without a mouse event: its text, a button let go
    // where the drag ended, the program sent behind another.
    follow (componentUnderMouse.getComponent(), mousePosition);

    if (! isVisible() && tipUnderMouse.isNotEmpty() && clock.nowMs() >= restingSince + restBeforeTipMs
        && mousePosition != lastClickPosition)
        showTip();
}

void QuietTooltipWindow::watchNewWindows()
{
    std::erase_if (watched, [] (const auto& window) { return window == nullptr; });
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent (i);

        if (window != this
            && std::ranges::none_of (watched, [window] (const auto& known) { return known.getComponent() == window; }))
        {
            window->addMouseListener (this, true);
            watched.emplace_back (window);
        }
    }
}

void QuietTooltipWindow::follow (juce::Component* underMouse, juce::Point<int> position)
{
    if (underMouse == this)
        return hideTip();

    const auto now = clock.nowMs();
    const auto tip = underMouse != nullptr ? getTipFor (*underMouse) : juce::String();
    const auto changed = tip != tipUnderMouse || underMouse != componentUnderMouse.getComponent();
    const auto restless = position.getDistanceFrom (movedFrom) > restlessDistance;

    if (restless || now >= movedAt + restlessMs)
    {
        movedFrom = position;
        movedAt = now;
    }

    componentUnderMouse = underMouse;
    tipUnderMouse = tip;
    mousePosition = position;

    if (changed || restless)
        restingSince = now;

    if (isVisible() || now < hiddenAt + followingTipMs)
    {
        if (tip.isEmpty())
            hideTip();
        else if (changed)
            showTip();
    }
}

void QuietTooltipWindow::mouseDown (const juce::MouseEvent& e)
{
    lastClickPosition = e.getScreenPosition();
    dismiss();
}

void QuietTooltipWindow::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) { dismiss(); }

void QuietTooltipWindow::dismiss()
{
    restingSince = clock.nowMs();

    if (isVisible())
    {
        hideTip();
        hiddenAt = std::numeric_limits<int32_t>::min();
    }
}

juce::String QuietTooltipWindow::getTipFor (juce::Component& component) const
{
    if (isInFront() && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        if (auto* client = dynamic_cast<juce::TooltipClient*> (&component))
            if (! component.isCurrentlyBlockedByAnotherModalComponent())
                return client->getTooltip();

    return {};
}

void QuietTooltipWindow::showTip()
{
    if (std::exchange (tipShowing, tipUnderMouse) != tipUnderMouse)
        repaint();

    auto* described = componentUnderMouse.getComponent();
    const auto scale = described != nullptr ? getApproximateScaleFactorForComponent (described) : 1.0f;
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (mousePosition);
    const auto displayArea = display != nullptr ? display->userArea : juce::Rectangle<int>();

    if (const auto newScale = std::max (1.0f, scale); ! juce::approximatelyEqual (newScale, tipScale))
    {
        // The window takes the new scale only when it is put on the desktop again.
        removeFromDesktop();
        tipScale = newScale;
    }

    setBounds (placeTip (described != nullptr ? described->getScreenBounds() : juce::Rectangle<int>(), displayArea));
    setVisible (true);

    if (! isOnDesktop())
        addToDesktop (juce::ComponentPeer::windowHasDropShadow | juce::ComponentPeer::windowIsTemporary
                      | juce::ComponentPeer::windowIgnoresKeyPresses | juce::ComponentPeer::windowIgnoresMouseClicks);

    toFront (false);
}

juce::Rectangle<int> QuietTooltipWindow::placeTip (juce::Rectangle<int> described, juce::Rectangle<int> displayArea) const
{
    // Everything here is in the tip's own units, which are screen pixels divided by its scale.
    const auto toTipUnits = [this] (auto area) { return (area.toFloat() / tipScale).toNearestInt(); };
    const auto mouse = (mousePosition.toFloat() / tipScale).roundToInt();
    const auto area = toTipUnits (displayArea), control = toTipUnits (described);
    const auto beside = getLookAndFeel().getTooltipBounds (tipShowing, mouse, area);

    // Beside the mouse, a tip would hide the control that it speaks of. A tall control, such as a list, is left to
    // the look-and-feel: a tip under it would be far from the mouse.
    constexpr int gap = 4, tallestControl = 160;

    if (control.isEmpty() || control.getHeight() > tallestControl)
        return beside;

    auto tip = beside.withPosition (mouse.x - beside.getWidth() / 2, control.getBottom() + gap);

    if (tip.getBottom() > area.getBottom())
        tip.setY (control.getY() - gap - tip.getHeight());

    return tip.constrainedWithin (area);
}

void QuietTooltipWindow::hideTip()
{
    if (! isVisible())
        return;

    tipShowing.clear();
    removeFromDesktop();
    setVisible (false);
    hiddenAt = clock.nowMs();
}

void QuietTooltipWindow::paint (juce::Graphics& g)
{
    getLookAndFeel().drawTooltip (g, tipShowing, getWidth(), getHeight());
}

} // namespace qb7
