#pragma once

#include "controls/ControlContext.h"
#include "controls/cabinet/CabSlotControl.h"
#include "device/ops/DeviceManagerListener.h"
#include "widgets/text/KVSLabelComponent.h"

namespace qb7
{

/** The name of the cabinet that a block plays. A file dropped on it is imported into that slot, and its context menu
    imports and exports. Owned by its page; message thread only.
*/
class QB7CabNameLabel final : public KVSLabelComponent,
                              public CabSlotControl,
                              public juce::FileDragAndDropTarget,
                              private DeviceManagerListener
{
public:
    QB7CabNameLabel (const WidgetSkin&, const ControlContext&);
    ~QB7CabNameLabel() override;

    void refreshCabinet() override;

    /** Sends a .syx, .ir or .wav file to the slot, or tells the user why not. */
    void importCabFile (const juce::File&);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override { return files.size() == 1; }
    void fileDragEnter (const juce::StringArray&, int, int) override { setDropHighlight (true); }
    void fileDragExit (const juce::StringArray&) override { setDropHighlight (false); }
    void filesDropped (const juce::StringArray&, int, int) override;

private:
    void deviceStatusChanged (OperationStatus) override;
    void deviceOperationFailed (Operation) override;

    void showContextMenu();
    void chooseFileToImport();
    void requestExport();
    void saveExportedCab();
    void setDropHighlight (bool);

    const ControlContext context;
    bool dropHighlight = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QB7CabNameLabel)
};

/** Null for a record that is not loaded. */
std::unique_ptr<QB7CabNameLabel> createCabNameLabelFromSkin (const WidgetSkin&, const ControlContext&);

} // namespace qb7
