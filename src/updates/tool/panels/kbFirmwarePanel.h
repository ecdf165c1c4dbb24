#pragma once

#include "updates/tool/panels/kbPanel.h"

namespace qb7
{

/** Presents a newer firmware with its release notes. Accepting it means "download". */
class kbFirmwarePanel : public kbPanel
{
public:
    kbFirmwarePanel (const SkinManager&, Listener&);

    void setRelease (const juce::String& versionSentence, const juce::String& releaseNotes);
    bool shouldSkipVersion() const { return checkSkip->getToggleState(); }

    bool keyPressed (const juce::KeyPress&) override;

private:
    std::vector<std::unique_ptr<juce::Component>> fixedWidgets;
    std::unique_ptr<KVSLabelComponent> labelVersion;
    std::unique_ptr<juce::TextEditor> editorReleaseNotes;
    std::unique_ptr<KVSCheckBox> checkSkip;
};

} // namespace qb7
