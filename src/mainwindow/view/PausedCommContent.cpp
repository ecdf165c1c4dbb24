/*
 * Shows a veil with a large and a small text during a pause, and turns a click, the space bar or
 * the loss of the ports into the pause command. The panel never hides itself: the command leads to
 * a later setPaused (false), which does.
 */
#include "mainwindow/view/PausedCommContent.h"

#include "model/Commands.h"
#include "model/LanguageStrings.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/SkinSection.h"

namespace qb7
{

PausedCommContent::PausedCommContent (const SkinManager& skin, const LanguageStrings& texts,
                                      CommandPerformer& performer)
    : commands (performer), textLarge (texts.getText (TextId::promptPauseCommBlock1)),
      textSmall (texts.getText (TextId::promptPauseCommBlock2))
{
    const SkinSection section { skin, "PauseCommunicationMode" };
    setName ("PauseCommunicationMode");
    setTitle (textLarge);
    setBounds (section.getRectangle ("backgroudBounds"));

    backgroundColour = section.getColour ("backgroundColor");
    textColour = section.getColour ("textFontColor");
    fontLarge = section.getFont (skin, "textFont", "fontSizeLarge");
    fontSmall = section.getFont (skin, "textFont", "fontSizeSmall");

    const auto size = section.getRectangle ("dlgBounds");
    box = section.getRectStyle ("dialog");
    // Only the size is taken from the skin's dialog rectangle; its position is ignored, and the
    // box sits in the middle of the panel.
    box.bounds = getLocalBounds().withSizeKeepingCentre (size.getWidth(), size.getHeight()).toFloat();
}

void PausedCommContent::setPaused (bool isPaused)
{
    // Each change of the pause allows one new request on a loss of the ports.
    resumeRequested = false;
    // Visible first, since a hidden component can't take the focus.
    setVisible (isPaused);
    setWantsKeyboardFocus (isPaused);

    if (isPaused)
        KeyboardFocus::take (*this);
}

void PausedCommContent::setPortsConnected (bool areConnected)
{
    // The command toggles, so a second request would land after the resume and pause again.
    if (! areConnected && isVisible() && ! std::exchange (resumeRequested, true))
        requestResume();
}

void PausedCommContent::requestResume()
{
    // Performing it only leaves a request for the window's tick, so there is no need to defer it.
    if (isVisible())
        commands.perform (CommandId::pauseCommunications);
}

void PausedCommContent::mouseDown (const juce::MouseEvent&) { requestResume(); }

bool PausedCommContent::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets other keys travel on to the parent.
    if (! key.isKeyCode (juce::KeyPress::spaceKey))
        return false;

    requestResume();
    return true;
}

void PausedCommContent::paint (juce::Graphics& g)
{
    constexpr int margin = 24;

    g.fillAll (backgroundColour);
    paintRectStyle (g, box);

    // The large text takes the upper half and removeFromTop() leaves the lower one for the
    // explanation: a box of 400 by 200 gives each 352 by 100.
    auto area = box.bounds.toNearestInt().reduced (margin, 0);
    g.setColour (textColour);
    g.setFont (fontLarge);
    g.drawFittedText (textLarge, area.removeFromTop (area.getHeight() / 2), juce::Justification::centredBottom, 2);

    juce::AttributedString explanation;
    explanation.append (textSmall, fontSmall, textColour);
    explanation.setJustification (juce::Justification::centred);
    explanation.draw (g, area.toFloat());
}

} // namespace qb7
