/*
 * Builds its widgets from the skin section, fills in the message, the notes and the support link,
 * and ties them together so that ticking the notes box unlocks OK, which closes the surrounding
 * window.
 */
#include "updates/firmware/EndOfLifePanel.h"

#include "updates/UpdateContext.h"
#include "widgets/dialogs/ModalWindow.h"

namespace qb7
{

EndOfLifePanel::EndOfLifePanel (const SkinSection& section, Launcher& launcherToUse, const juce::String& message,
                                const juce::String& releaseNotes)
    : LightPanel ("Update Info", section.getInt ("width"), section.getInt ("height")), launcher (launcherToUse)
{
    infoLabel   = section.addLabel (*this, "infoLabel");
    hintLabel   = section.addLabel (*this, "additionalInfoLabel");
    linkLabel   = section.addLabel (*this, "additionalInfoLinkLabel");
    notes       = section.addTextEditor (*this, "infoNotes");
    // The callback looks okayButton up through `this` when it runs, so the button may be made
    // further down. Clearing the box locks OK again.
    notesToggle = section.addCheckBox (*this, "releaseNotesToggle",
                                       [this] { okayButton->setEnabled (notesToggle->getToggleState()); });
    okayButton  = section.addButton (*this, "btnOkay", [this] { ModalWindow::closeWindowOf (*this); });

    infoLabel->setText (message, juce::dontSendNotification);
    notes->setText (releaseNotes, false);
    okayButton->alphaDisabled = disabledAlpha;
    okayButton->setEnabled (false);

    linkLabel->setText (supportPageName, juce::dontSendNotification);
    linkLabel->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    linkLabel->addMouseListener (this, false);
}

void EndOfLifePanel::mouseDown (const juce::MouseEvent& event)
{
    // Clicks on the panel itself arrive here as well as those on the label it listens to, so the
    // source decides.
    if (event.eventComponent == linkLabel.get())
        launcher.openAddress (supportPageAddress);
}

} // namespace qb7
