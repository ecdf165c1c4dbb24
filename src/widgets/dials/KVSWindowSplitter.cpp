/*
 * Keeps a bar inside `windowBounds` and translates between its pixel offset and a proportion of
 * its travel. A drag moves the bar directly and reports each step, while a double click goes
 * through setProportion(). The position lives in the component's bounds alone, so getProportion()
 * is worked out afresh at each call.
 */
#include "widgets/dials/KVSWindowSplitter.h"

namespace qb7
{

int KVSWindowSplitter::getTravel() const
{
    // The bar's own thickness is taken off: a bar 8 wide in a window of 400 can travel 392.
    return std::max (0, vertical ? windowBounds.getWidth() - getWidth() : windowBounds.getHeight() - getHeight());
}

void KVSWindowSplitter::setProportion (double proportion, bool notify)
{
    // Written as a negation so that NaN, which fails both comparisons, also ends up at the
    // default.
    if (! (proportion >= 0.0 && proportion <= 1.0))
        proportion = defaultPosition;

    const int offset = juce::roundToInt (proportion * getTravel());
    setTopLeftPosition (vertical ? getPosition().withX (windowBounds.getX() + offset)
                                 : getPosition().withY (windowBounds.getY() + offset));

    if (notify)
        report (Change::placed);
}

double KVSWindowSplitter::getProportion() const
{
    const auto offset = getPosition() - windowBounds.getPosition();
    return getTravel() > 0 ? (double) (vertical ? offset.x : offset.y) / getTravel() : 0.0;
}

void KVSWindowSplitter::report (Change change)
{
    changeCode = change;
    // JUCE delivers this later and may merge several calls, so a listener finds the latest code.
    sendChangeMessage();
}

void KVSWindowSplitter::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // `heldAt` stays empty here, so the rest of a double click neither drags nor reports again.
    if (e.getNumberOfClicks() > 1)
        setProportion (defaultPosition, true);
    else
        heldAt = e.getPosition();
}

void KVSWindowSplitter::mouseDrag (const juce::MouseEvent& e)
{
    if (! heldAt)
        return;

    // Mouse positions are relative to the bar, which itself moves. Held at 3 with the bar at 100,
    // a pointer at 13 asks for 110.
    const auto wanted = getPosition() + e.getPosition() - *heldAt - windowBounds.getPosition();
    const int offset = std::clamp (vertical ? wanted.x : wanted.y, 0, getTravel());

    setTopLeftPosition (windowBounds.getPosition() + (vertical ? juce::Point (offset, 0) : juce::Point (0, offset)));
    report (Change::moving);
}

void KVSWindowSplitter::mouseUp (const juce::MouseEvent&)
{
    if (std::exchange (heldAt, std::nullopt))
        report (Change::placed);
}

juce::MouseCursor KVSWindowSplitter::getMouseCursor()
{
    if (! isEnabled() || ! showResizeCursor)
        return juce::MouseCursor::ParentCursor;

    return vertical ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor;
}

void KVSWindowSplitter::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.fillAll (backgroundColour);

    if (stripeWidth < (vertical ? getWidth() : getHeight()))
    {
        g.setColour (stripeColour);
        g.fillRect (vertical ? getLocalBounds().withX (getWidth() / 2 - stripeWidth / 2).withWidth (stripeWidth)
                             : getLocalBounds().withY (getHeight() / 2 - stripeWidth / 2).withHeight (stripeWidth));
    }

    const auto dot = area.withSizeKeepingCentre ((float) dotWidth, (float) dotHeight);
    g.setColour (dotColour);
    // A dot larger than the bar starts at its edge instead of outside it.
    g.fillEllipse (dot.withPosition (std::max (dot.getX(), 0.0f), std::max (dot.getY(), 0.0f)));
}

} // namespace qb7
