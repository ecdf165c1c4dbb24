#pragma once

#include "updates/LightPanel.h"
#include "updates/feeds/EditorFeed.h"
#include "widgets/SkinSection.h"

namespace qb7
{

/** The content of the "Software Update" dialog: the offer of a newer editor, or else the end-of-life notice.
    Its buttons close the dialog, and Return presses OK, which is drawn as the default.
*/
class UpdatePromptPanel : public LightPanel
{
public:
    UpdatePromptPanel (const SkinSection&, const KVSAutoUpdateInfo&, VersionNumber installed);

    bool wasAccepted() const { return accepted; }

    bool keyPressed (const juce::KeyPress&) override;

private:
    void close (bool isAccepted);

    bool accepted = false;
    std::unique_ptr<KVSLabelComponent> infoLabel;
    std::unique_ptr<juce::TextEditor> notes;
    std::unique_ptr<RectTextButton> okayButton, cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdatePromptPanel)
};

} // namespace qb7
