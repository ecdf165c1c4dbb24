#pragma once

#include "base/Juce.h"

namespace qb7
{

class CommandTable;
class KorvaneBotDialog;
class MidiProcessing;
struct UpdateContext;

/** Opens and closes KorvaneBot, the firmware and backup tool, and owns its window, skin and transfers while it is open.

    The tool talks through the editor's hub on the ports that are open, and runs on a timer of its own. The editor
    should not poll the device while isOpen(). Owned by the main window; message thread only.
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

    /** Losing the ports closes the tool, but not while it downloads firmware or shows a package being installed,
        for which the unit has to be rebooted. Call it on every change; the ports count as connected at first.
    */
    void setPortsConnected (bool areConnected);

    /** Ends any transfer, tells the user how it ended, and closes the window. */
    void close();

    /** Called once the tool has gone. It may have replaced presets, so their names should be read again. */
    std::function<void()> onClosed;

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

    JUCE_DECLARE_NON_COPYABLE (KorvaneBotHost)
};

} // namespace qb7
