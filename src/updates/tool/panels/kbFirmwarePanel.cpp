/*
 * Shows a release and turns the user's answer into the base panel's calls: the download button
 * accepts, the skip button and Escape cancel. setRelease() fills in the texts before the panel is
 * shown, and the check box is only reported through shouldSkipVersion(), not acted on here.
 */
#include "updates/tool/panels/kbFirmwarePanel.h"

namespace qb7
{

kbFirmwarePanel::kbFirmwarePanel (const SkinManager& skin, Listener& listenerToTell)
    : kbPanel ({ skin, "kbFirmwarePanel" }, listenerToTell)
{
    const SkinSection section { skin, "kbFirmwarePanel" };

    for (const auto* name : { "labelTitle", "labelImportant", "labelDescription1", "labelDescription2" })
        fixedWidgets.push_back (section.addLabel (*this, name));

    labelVersion       = section.addLabel (*this, "labelVersion");
    editorReleaseNotes = section.addTextEditor (*this, "editorReleaseNotes");
    checkSkip          = section.addCheckBox (*this, "checkSkip");
    fixedWidgets.push_back (section.addPaintedButton (*this, "btnSkip", [this] { cancel(); }));
    fixedWidgets.push_back (section.addPaintedButton (*this, "btnDownload", [this] { accept(); }));

    setWantsKeyboardFocus (true);
}

void kbFirmwarePanel::setRelease (const juce::String& versionSentence, const juce::String& releaseNotes)
{
    labelVersion->setText (versionSentence, juce::dontSendNotification);
    editorReleaseNotes->setText (releaseNotes, false);
    editorReleaseNotes->moveCaretToTop (false);
    // The panel can be used for several releases, so a tick left from the last one must not count
    // for this one.
    checkSkip->setToggleState (false, juce::dontSendNotification);
}

bool kbFirmwarePanel::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets JUCE offer other keys to the parent.
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    cancel();
    return true;
}

} // namespace qb7
