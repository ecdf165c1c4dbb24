#pragma once

#include "base/Clock.h"
#include "updates/tool/ToolAlerts.h"
#include "updates/tool/device/kbDevice.h"

namespace qb7
{

/** Holds the file that is to be sent, sends it through the hub's uploader, and tells the user once how that ended.
    Message thread only.
*/
class FileSender
{
public:
    struct Loaded
    {
        Bytes data;
        ToolFileKind kind = ToolFileKind::unknown;
        juce::String label;
        juce::File file; ///< None for firmware that was downloaded.
    };

    FileSender (MidiProcessing&, kbDevice&, Prompts&);
    ~FileSender();

    /** A file that the unit can't take is refused with a message, and leaves nothing loaded. */
    void loadFileToSend (const juce::File&);

    /** As above, and anything but firmware is refused. */
    [[nodiscard]] bool loadFirmware (Bytes, const juce::String& label);

    void unload() { loaded = {}; }
    const Loaded& getLoaded() const { return loaded; }
    bool isFirmwareInMemory() const { return ! loaded.data.empty() && loaded.file == juce::File(); }

    /** Has the device confirm the loaded file, and then sends those of its frames that are for this model. */
    void begin (uint8_t model, int intervalMs);
    void cancel();

    /** Ends a transfer here and now, and leaves the uploader idle. */
    void interrupt (Interruption);
    void tick();

    bool isBusy() const { return sending.has_value(); }

    /** What the transfers begun so far have written into. */
    const ToolWrites& getWrites() const { return writes; }

    /** True after a firmware transfer, while the unit is given time to program itself. */
    bool isWaitingForUnit() const { return wait.has_value(); }

    /** A single preset or cabinet is over too soon. */
    bool canCancel() const;
    double getProgress() const { return uploader.getProgress(); }

private:
    using State = SysExMultiMsgTimer::State;

    struct Wait
    {
        ToolFileKind kind;
        int64_t until;
    };

    bool load (Loaded);
    /** Tells the user how the transfer ended: in these words, or by default as the uploader's state says. */
    void finish (State, juce::String text = {});
    juce::String describeEnd (State, ToolFileKind) const;
    TransferReach getReach() const;

    SysExMultiMsgTimer& uploader;
    const Clock& clock;
    kbDevice& device;
    Prompts& prompts;

    Loaded loaded;
    std::optional<ToolFileKind> sending;
    std::vector<SentDump> dumpsSending;
    ToolWrites writes;
    std::optional<Wait> wait;
};

} // namespace qb7
