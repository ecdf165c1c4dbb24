#include "widgets/QuietTooltipWindow.h"

namespace qb7
{

/** Moving further than this between two events starts the rest again. */
static constexpr int restlessDistance = 12;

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

void QuietTooltipWindow::follow (juce::Component* underMouse, const juce::MouseEvent& e)
{
    if (underMouse == this)
        return hideTip();

    const auto now = clock.nowMs();
    const auto position = e.getScreenPosition();
    const auto tip = underMouse != nullptr ? getTipFor (*underMouse) : juce::String();
    const auto changed = tip != tipUnderMouse || underMouse != componentUnderMouse.getComponent();
    const auto restless = position.getDistanceFrom (mousePosition) > restlessDistance;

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

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (mousePosition);
    setBounds (getLookAndFeel().getTooltipBounds (tipShowing, mousePosition,
                                                  display != nullptr ? display->userArea : juce::Rectangle<int>()));
    setVisible (true);

    if (! isOnDesktop())
        addToDesktop (juce::ComponentPeer::windowHasDropShadow | juce::ComponentPeer::windowIsTemporary
                      | juce::ComponentPeer::windowIgnoresKeyPresses | juce::ComponentPeer::windowIgnoresMouseClicks);

    toFront (false);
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
