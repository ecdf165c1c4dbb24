#pragma once

#include "updates/tool/panels/QB7BackupDialog.h"
#include "updates/tool/panels/ToolMainControls.h"
#include "updates/tool/panels/kbFirmwarePanel.h"
#include "updates/tool/panels/kbMultiFirmwarePanel.h"

namespace qb7
{

class ModalWindow;

/** The content of the tool's window: the mascot and links, the two tabs, and either the main controls or one panel.
    It only shows the KorvaneBot, which must outlive it, as must the skin.
*/
class KorvaneBotDialog : public juce::Component,
                         public juce::FileDragAndDropTarget,
                         private kbPanel::Listener,
                         private ToolMainControls::Owner
{
public:
    KorvaneBotDialog (const SkinManager&, KorvaneBot&);
    ~KorvaneBotDialog() override;

    /** Shows the tool's present state. */
    void refresh();

    KorvaneBot& getTool() const { return bot; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    bool isInterestedInFileDrag (const juce::StringArray&) override;
    void fileDragEnter (const juce::StringArray&, int, int) override { setDragOver (true); }
    void fileDragExit (const juce::StringArray&) override { setDragOver (false); }
    void filesDropped (const juce::StringArray&, int, int) override;

private:
    ToolTab getTab() const override { return tab; }
    void showBackupPanel() override;
    void showFirmwareNotice() override;
    void panelAccepted (kbPanel&) override;
    void panelCancelled (kbPanel&) override;

    void addLinks();
    void selectTab (ToolTab);

    /** Null brings the main controls back. */
    void showPanel (kbPanel*);
    void updateEyes();
    void setDragOver (bool);
    void showReleaseNotes();

    const SkinSection section;
    KorvaneBot& bot;
    const RectStyle backgroundField;

    ToolTab tab = ToolTab::send;
    kbPanel* shownPanel = nullptr;
    bool dragOver = false;
    int64_t eyesChangedAt = 0;

    std::vector<std::unique_ptr<juce::Component>> fixedWidgets;
    std::unique_ptr<juce::Drawable> svgBotEyes;
    std::unique_ptr<RectTextButton> btnTabSend, btnTabRecv, btnCopyright;

    ToolMainControls mainControls;
    QB7BackupDialog backupPanel;
    kbFirmwarePanel firmwareNoticePanel;
    kbMultiFirmwarePanel firmwarePanel;
    std::unique_ptr<ModalWindow> releaseNotesWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneBotDialog)
};

} // namespace qb7
