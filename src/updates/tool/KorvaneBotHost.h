#pragma once

#include "updates/tool/device/kbDevice.h"

namespace qb7
{

class CommandTable;
class KorvaneBotDialog;
class MidiProcessing;
struct UpdateContext;

/** Opens and closes KorvaneBot, the firmware and backup tool, and owns its window, skin and transfers while it is open.

    The tool talks through the editor's hub on the ports that are open, and runs on a timer of its own. The editor
    should not poll the device while isOpen(), and must send nothing at all while isTransferring().
    Owned by the main window; message thread only.
*/
class KorvaneBotHost : private juce::Timer
{
public:
    /** The context is copied. What it refers to, and the hub, must outlive this object. */
    KorvaneBotHost (MidiProcessing&, const UpdateContext&);

    /** Stops any transfer and saves what a backup has received, without a word and without calling onClosed. */
    ~KorvaneBotHost() override;

    void addCommands (CommandTable&);

    /** Opens the tool, with a file ready to send if one is given. Does nothing while it is open. */
    void launch (const juce::File& fileToSend = {});

    bool isOpen() const { return tool != nullptr; }

    bool isTransferring() const;

    /** Empty unless a file is on its way to the unit, which would be left with half of it. */
    juce::String getReasonNotToQuit() const;

    /** Enables the command; the ports count as connected at first. The open tool watches the hub for itself: when the
        ports go, it ends what it was sending or receiving and waits for them to come back.
    */
    void setPortsConnected (bool areConnected) { portsConnected = areConnected; }

    /** Ends any transfer, tells the user how it ended, and closes the window. */
    void close();

    /** Does what the destructor does, for when the editor is about to quit. */
    void closeSilently();

    /** Asked before the tool opens. It should end a pause, or tell the user why it can't and return false. */
    std::function<bool()> claimLink = [] { return true; };

    /** No transfer begins while this says that the editor has work of its own under way on the link. */
    std::function<bool()> isEditorBusy = [] { return false; };

    /** Where backups go while the user has chosen no folder for them. */
    juce::File defaultBackupFolder;

    /** Called once the tool has gone. It may have replaced presets, so their names should be read again. */
    std::function<void()> onClosed;

    /** What the tool that closed last sent into the unit. */
    const ToolWrites& getWrites() const { return writes; }

    /** The window's content; null while the tool is closed. */
    KorvaneBotDialog* getDialog() const;

    /** What the timer does. The owner need not call it. */
    void tick();

private:
    struct OpenTool;

    void timerCallback() override { tick(); }

    MidiProcessing& hub;
    const std::unique_ptr<const UpdateContext> context;
    std::unique_ptr<OpenTool> tool;
    bool portsConnected = true;
    ToolWrites writes;

    JUCE_DECLARE_NON_COPYABLE (KorvaneBotHost)
};

} // namespace qb7
