/*
 * Shows a short notice in a bubble and takes it away again by polling. A call to show() lays out
 * the text, places the bubble and notes an expiry time and the desktop's click count. The timer
 * then compares both with their current values until one of them ends the bubble. Calling show()
 * again while a bubble is up or fading replaces its text, time and click count.
 */
#include "widgets/ZnBubbleMessage.h"

#include "widgets/TextBlock.h"

namespace qb7
{

namespace
{
    constexpr float marginX = 10.0f, marginY = 7.0f;
    constexpr int checkIntervalMs = 77, fadeOutMs = 150;

    // The toolkit's own margin around the body, where the tail goes.
    constexpr int distanceFromTarget = 15;
} // namespace

// The clock is held by reference, so it must outlive the bubble.
ZnBubbleMessage::ZnBubbleMessage (const Clock& clockToUse) : clock (clockToUse) {}

void ZnBubbleMessage::show (const juce::AttributedString& text, juce::Colour background, juce::Rectangle<int> target,
                            int milliseconds, Pointing pointingAt)
{
    pointing = pointingAt;
    auto& desktop = juce::Desktop::getInstance();
    // An earlier bubble may still be fading. Passing false stops the fade without jumping to its
    // end, which would hide the component.
    desktop.getAnimator().cancelAnimation (this, false);

    // This must come before setPosition(), which asks getContentSize() for the size of the
    // laid-out text.
    layoutNotice (textLayout, text, maxTextWidth);
    setTitle (text.getText());
    setColour (backgroundColourId, background);
    setAlwaysOnTop (true);
    setPosition (target);
    // A finished fade leaves the component at alpha 0, so the next bubble would be invisible
    // without this.
    setAlpha (1.0f);
    setVisible (true);
    repaint();

    // With 5000 ms at clock time 20000, the bubble expires at the first check after 25000.
    expiryTime = milliseconds > 0 ? std::optional { clock.nowMs() + milliseconds } : std::nullopt;

    // Nobody has seen a bubble in a hidden window, so a click there must not take it away.
    clickCountWhenShown = isShowing() ? std::optional { desktop.getMouseButtonClickCounter() } : std::nullopt;
    startTimer (checkIntervalMs);
}

void ZnBubbleMessage::paint (juce::Graphics& g)
{
    if (pointing == Pointing::atTarget)
        return BubbleComponent::paint (g);

    // The body keeps the place that the toolkit gave it; a tip inside it draws no tail.
    const auto body = getLocalBounds().reduced (distanceFromTarget);
    getLookAndFeel().drawBubble (g, *this, body.getCentre().toFloat(), body.toFloat());

    // Moves the origin to the body's corner, since paintContent() draws from 0, 0.
    g.reduceClipRegion (body);
    g.setOrigin (body.getPosition());
    paintContent (g, body.getWidth(), body.getHeight());
}

void ZnBubbleMessage::getContentSize (int& width, int& height)
{
    // Text of 100 by 28 asks for 120 by 42, and paintContent() takes the same margins off again.
    width = static_cast<int> (textLayout.getWidth() + 2.0f * marginX);
    height = static_cast<int> (textLayout.getHeight() + 2.0f * marginY);
}

void ZnBubbleMessage::paintContent (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    textLayout.draw (g, juce::Rectangle<int> { width, height }.toFloat().reduced (marginX, marginY));
}

void ZnBubbleMessage::timerCallback()
{
    auto& desktop = juce::Desktop::getInstance();

    if (! clickCountWhenShown && isShowing())
        clickCountWhenShown = desktop.getMouseButtonClickCounter();

    // Only a count above the noted one ends the bubble, so clicks counted before it was showing
    // have no effect.
    const auto wasClickedAway = clickCountWhenShown && desktop.getMouseButtonClickCounter() > *clickCountWhenShown;

    if (! wasClickedAway && ! (expiryTime && clock.nowMs() > *expiryTime))
        return;

    stopTimer();

    // Only a bubble whose time is up fades. After a click it vanishes at once.
    if (! wasClickedAway && isShowing())
        desktop.getAnimator().fadeOut (this, fadeOutMs);

    setVisible (false);
}

} // namespace qb7
