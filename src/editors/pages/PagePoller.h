#pragma once

#include "editors/pages/ParameterEditor.h"
#include "model/PollIntervals.h"

namespace qb7
{

/** Decides what a page asks the device for, and when: the values of the blocks that have changed, the modifier marks,
    and the meters and graphs, each at its own rate. The page owns it.
*/
class PagePoller
{
public:
    explicit PagePoller (ParameterEditor&);

    /** Runs the rounds that are due. True when the values were asked in one of them. */
    bool poll();

    /** Whether poll() would run a round now; cheaper to ask than whether the page can be seen. */
    bool isRoundDue() const;

    /** Watches the blocks that the page shows now, and makes everything due. */
    void restart();

    void noteReply (const ParamValue&);

    /** Notices, on every tick, a change of scene or channel that the unit has told of: what each holds of its own is
        read again, and what the page shows of the one before waits for it.
    */
    void followChannels();

    /** Tells the stored values which preset the unit plays now, which forgets them when it is another. */
    void followPreset();

    /** Whether the page reads the binding's value from the unit, so that a control without one waits for it. */
    static bool readsFromTheUnit (const KVSEffectParam&);

private:
    bool isDue (PollInterval, const std::optional<int64_t>& lastRound, int64_t time) const;
    bool beginRound (PollInterval, std::optional<int64_t>& lastRound) const;
    void pollValues();
    void pollBinding (KVSEffectParam&);
    void pollModifierMarks();
    void pollMeters();
    void pollGraphs();

    ParameterEditor& page;
    const EditorContext& context;

    PollTime now;
    std::optional<int64_t> lastValuePoll, lastSlowPoll, lastMeterPoll;
    PollState selectorPoll;
    std::vector<ParamKey> definitionsToRead;
    std::vector<int> lastSelection;
    std::optional<int> lastPresetNumber;
};

} // namespace qb7
