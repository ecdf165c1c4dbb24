/*
 * Builds the dialog's content once, from the feed's info, and records how it was closed. The
 * constructor chooses between offer and notice by the same version comparison as
 * KVSAutoUpdate::runPrompt(). The buttons and Return all go through close(), and runPrompt() then
 * reads wasAccepted() before it destroys the panel.
 */
#include "updates/editor/UpdatePromptPanel.h"

#include "base/Version.h"
#include "widgets/dialogs/ModalWindow.h"

namespace qb7
{
namespace
{

// The pattern must take exactly three integers. With "%d.%02d.%02d", version 1.2.3 reads 1.02.03,
// while the plain "%d.%d.%d" of the end-of-life text gives 1.2.3.
juce::String format (const char* pattern, VersionNumber version)
{
    return juce::String::formatted (pattern, version.major, version.minor, version.revision);
}

juce::String getOfferText (VersionNumber offered, VersionNumber installed)
{
    return "IMPORTANT!\nBefore clicking OK to install this update, please review the notes below to ensure your "
           "hardware has the required firmware version!\n\n"
           + format ("Version %d.%02d.%02d is available. ", offered)
           + format ("You have version %d.%02d.%02d installed.", installed);
}

juce::String getEndOfLifeText (VersionNumber last)
{
    return format ("%d.%d.%d", last) + " is the final version of " + applicationName
           + ". No future updates are planned.";
}

} // namespace

UpdatePromptPanel::UpdatePromptPanel (const SkinSection& section, const KVSAutoUpdateInfo& info,
                                      VersionNumber installed)
    : LightPanel ("Update Info", section.getInt ("infoWidth"), section.getInt ("infoHeight")),
      infoLabel (section.addLabel (*this, "infoLabel")),
      notes (section.addTextEditor (*this, "infoNotes")),
      okayButton (section.addButton (*this, "infoOkayButton", [this] { close (true); })),
      cancelButton (section.addButton (*this, "infoCancelButton", [this] { close (false); }))
{
    const auto isOffer = info.version > installed;

    infoLabel->setText (isOffer ? getOfferText (info.version, installed) : getEndOfLifeText (info.version),
                        juce::dontSendNotification);
    // The `false` keeps the editor from sending a text change message.
    notes->setText (isOffer ? info.releaseNotes : info.eolNotes, false);

    // The notes are only read, so Return passes on to the dialog rather than starting a line that can't be typed.
    notes->setReturnKeyStartsNewLine (false);
    cancelButton->setVisible (isOffer);

    // Without Cancel beside it, OK moves to the skin's centred position and keeps its height in
    // the panel.
    if (! isOffer)
        okayButton->setTopLeftPosition (section["infoOkayButton"].getInt ("centerPositionX"), okayButton->getY());
}

// Other keys are reported as unused, so that JUCE offers them to the parent components.
bool UpdatePromptPanel::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::returnKey))
        return false;

    close (true);
    return true;
}

void UpdatePromptPanel::close (bool isAccepted)
{
    // Set before closing, because the dialog's callback reads it. Closing can lead to this panel's
    // deletion, so nothing may follow it. A dialog closed in another way leaves the flag false,
    // which counts as declined.
    accepted = isAccepted;
    ModalWindow::closeWindowOf (*this);
}

} // namespace qb7
