// The whole editor on a unit that answers 60 ms late, with the definitions cached on a prompt unit before: how soon a
// drag on A1's Compressor page shows EDITED, how soon a click in the preset list shows a page on which every value is
// the new preset's, and how many messages the editor sends while it is left alone. Each is held against the least the
// wire allows: the round trips that it needs, times the unit's answer time. The goal is at most 1.5 for each.
//
//   - A drag needs one round trip: the edit, and the unit's confirmation of it. It is timed from the pointer's first
//     move, the press having come a moment before, as a hand's does.
//   - A preset click needs one for the change; one for the new preset's status, which names the blocks that it holds
//     and so the one that the page shows; one for that block's record, whose type lays the page out; and one more for
//     each parameter that the page shows. Until the status is in, no page can know which block it is to show, and
//     until the record is in, which parameters. The figure against the change and the parameters alone is printed
//     beside it.
//   - Left alone on a page with a meter, the editor has something to ask all the time, and the wire carries one round
//     trip per answer time: the messages a second are held against that many.
//
// The editor runs in real time, a tick every 33 ms as its timer does, and its clock follows. Several trials of each;
// the worst is the figure.
// Links: qb7_app qb7_services qb7_simulator

#include "controls/displays/ZnGraphCtrl.h"
#include "controls/displays/ZnMeterCtrl.h"
#include "device/protocol/EffectIds.h"
#include "device/protocol/ParameterNames.h"
#include "editors/pages/ParameterEditor.h"
#include "mainwindow/strip/PresetTable.h"
#include "support/LookRig.h"
#include "support/ProgramRig.h"
#include "widgets/dials/KVSRotaryKnob.h"

namespace
{
using namespace qb7;

constexpr int answerMs = 60, trials = 3, idleSeconds = 10;
constexpr int handRestsMs = 150, dragSteps = 4;
constexpr int presetA1 = 0, presetA3 = 2;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

template <typename Type>
void findAllShowing (juce::Component& parent, std::vector<Type*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;

        if (auto* match = dynamic_cast<Type*> (child))
            found.push_back (match);

        findAllShowing (*child, found);
    }
}

struct SlowUnit : test::ProgramRig
{
    /** Ticks as the window's timer does, in real time, until the condition holds. False after the time-out. The
        condition is looked at as soon as a tick or a message has changed what the screen shows, not when the next tick
        is due. */
    bool runInRealTime (const std::function<bool()>& condition, double timeoutMs = 60'000)
    {
        const auto start = nowMs();

        for (auto next = start; ! condition();)
        {
            if (nowMs() - start > timeoutMs)
                return false;

            tick();
            next += EditorShell::tickIntervalMs;

            // Between ticks the messages go round, as the application's loop has them do, and the screen shows what
            // they change at once.
            for (;;)
            {
                test::pumpMessages();

                if (condition())
                    return true;

                if (nowMs() >= next)
                    break;

                juce::Thread::sleep (1);
            }
        }

        return true;
    }

    void runInRealTimeFor (double milliseconds)
    {
        std::ignore = runInRealTime ([end = nowMs() + milliseconds] { return nowMs() >= end; }, milliseconds + 1000);
    }

    bool isSettled()
    {
        return content().isDeviceReady() && ! device().isBusy() && ! device().areNamesDue() && device().isStateFresh()
               && ! prompts.isShowing();
    }

    bool settleInRealTime()
    {
        device().resetPollClock();
        return runInRealTime ([this] { return isSettled(); }) && runInRealTime ([this] { return pageIsShown(); });
    }

    bool isEditedShown()
    {
        auto* label = findDescendant<juce::Component> (window(), "labelEdited");
        return label != nullptr && label->isShowing();
    }

    ParameterEditor* getPage()
    {
        std::vector<ParameterEditor*> pages;
        findAllShowing (window(), pages);
        return pages.empty() ? nullptr : pages.front();
    }

    /** The page's controls that show a value of the unit's: not its meters and graphs, nor what only the editor keeps.
     */
    std::vector<KVSEffectParam*> getValueControls()
    {
        std::vector<KVSEffectParam*> controls;

        if (auto* page = getPage())
            for (auto* control : page->getBindings().getControls())
                if (control->parameterId < firstEditorOnlyParamId && control->effectId != EffectId::none
                    && dynamic_cast<ZnMeterCtrl*> (control) == nullptr
                    && dynamic_cast<ZnGraphCtrl*> (control) == nullptr)
                    controls.push_back (control);

        return controls;
    }

    /** Whether every value on the page is the one that the unit holds for the preset that it plays. */
    bool pageIsShown()
    {
        const auto controls = getValueControls();

        return ! controls.empty()
               && std::ranges::all_of (
                   controls,
                   [this] (const KVSEffectParam* control)
                   {
                       const auto& record = control->getLastRecord();
                       return record.has_value()
                              && record->text.trim()
                                     == juce::String (unit.getParameterText (control->effectId, control->parameterId))
                                            .trim();
                   });
    }

    int countParametersShown()
    {
        std::set<std::pair<uint16_t, uint16_t>> parameters;

        for (const auto* control : getValueControls())
            parameters.emplace (control->effectId, control->parameterId);

        return (int) parameters.size();
    }
};

/** What the editor asked while idle, a second: the status, the meters, the change counts, and the rest. */
juce::String describeIdleMessages (const std::vector<sim::ReceivedMessage>& messages, double seconds)
{
    std::map<juce::String, int> counts;

    for (const auto& message : messages)
    {
        const auto action = (ParamAction) message.action;
        const auto kind = action == ParamAction::queryPresetStatus                              ? "status"
                          : action == ParamAction::queryFloat                                   ? "meters"
                          : message.parameter == ParamId::objectStamp                           ? "change counts"
                          : message.parameter == ParamId::blockState                            ? "block records"
                          : action == ParamAction::query || action == ParamAction::queryInteger ? "values"
                                                                                                : "other";
        ++counts[kind];
    }

    juce::StringArray parts;

    for (const auto& [kind, count] : counts)
        parts.add (kind + " " + juce::String (count / seconds, 1));

    return parts.joinIntoString (", ");
}

struct Figure
{
    const char* name;
    std::vector<double> ratios;
    juce::String detail;

    void print() const
    {
        const auto worst = ratios.empty() ? 0.0 : *std::ranges::max_element (ratios);
        std::printf ("%-40s %s, worst of %d ratio %.2f (goal: at most 1.5)\n", name, detail.toRawUTF8(),
                     (int) ratios.size(), worst);
    }
};

} // namespace

int main()
{
    using namespace qb7;

    const juce::ScopedJuceInitialiser_GUI juce;
    const test::TempHome home;
    SlowUnit rig;

    // The definitions are read once on a prompt unit, as a user would have done before.
    if (! rig.connect())
        return std::puts ("The editor did not connect to the prompt unit."), 1;

    rig.shell->requestQuit();

    if (! rig.runUntil ([&] { return rig.hasQuit; }))
        return std::puts ("The editor did not quit."), 1;

    rig.unit.setLatency (answerMs);
    rig.launch();

    if (! rig.runInRealTime ([&] { return rig.isSettled(); }, 180'000))
        return std::puts ("The editor did not connect to the slow unit."), 1;

    std::fputs ("connected to the slow unit\n", stderr);
    rig.perform (CommandId::selectEffect, EffectId::compressor1);

    if (! rig.settleInRealTime())
        return std::puts ("A1's Compressor page did not show the unit's values."), 1;

    // A drag, until EDITED shows. Taking the edit back between trials, as Revert does.
    Figure drag { "drag to EDITED:", {}, {} };
    double worstDragMs = 0;

    for (int trial = 0; trial < trials; ++trial)
    {
        std::vector<KVSRotaryKnob*> knobs;
        findAllShowing (*rig.getPage(), knobs);

        if (knobs.empty() || rig.isEditedShown())
            return std::puts ("The page has no knob, or the preset is edited already."), 1;

        auto& knob = *knobs.front();
        const auto centre = test::centreOf (knob);
        const auto dy = trial % 2 == 0 ? -25 : 25;
        test::Pointer pointer (knob, centre);
        pointer.press();

        // The hand rests on the knob a moment before it moves, while the editor runs on.
        rig.runInRealTimeFor (handRestsMs);

        const auto start = nowMs();

        for (int step = 1; step <= dragSteps; ++step)
            pointer.moveTo (knob, centre.translated (0, dy * step / dragSteps));

        pointer.release();

        if (! rig.runInRealTime ([&] { return rig.isEditedShown(); }))
            return std::puts ("EDITED never showed after a drag."), 1;

        const auto ms = nowMs() - start;
        std::fprintf (stderr, "drag %d: %.0f ms\n", trial, ms);
        worstDragMs = std::max (worstDragMs, ms);
        drag.ratios.push_back (ms / answerMs);

        rig.device().revertPreset();

        if (! rig.settleInRealTime() || ! rig.runInRealTime ([&] { return ! rig.isEditedShown(); }))
            return std::puts ("Reverting did not take EDITED away."), 1;
    }

    drag.detail = juce::String::formatted ("worst %.0f ms against 1 round trip of %d ms", worstDragMs, answerMs);

    // A click in the preset list, until the page shows the new preset's values, and back.
    Figure click { "preset click to its values on the page:", {}, {} };
    double worstClickMs = 0, worstAgainstParametersAlone = 0;
    int worstClickTrips = 0;

    for (int trial = 0; trial < trials * 2; ++trial)
    {
        const auto target = trial % 2 == 0 ? presetA3 : presetA1;
        auto& table = rig.find<PresetTable> ("presetTable");
        const auto start = nowMs();
        test::click (table, table.getRowPosition (target, true).getCentre());

        const auto shown = [&] { return rig.device().getCurrentPresetNumber() == target && rig.pageIsShown(); };

        if (! rig.runInRealTime (shown))
            return std::printf ("Preset %d's values never showed.\n", target), 1;

        const auto ms = nowMs() - start;
        const auto parameters = rig.countParametersShown();
        const auto trips = 3 + parameters;
        std::fprintf (stderr, "click %d: %.0f ms, %d round trips\n", trial, ms, trips);
        click.ratios.push_back (ms / (trips * answerMs));
        worstAgainstParametersAlone = std::max (worstAgainstParametersAlone, ms / ((1 + parameters) * answerMs));

        if (ms > worstClickMs)
            worstClickMs = ms, worstClickTrips = trips;

        if (! rig.settleInRealTime())
            return std::puts ("The editor did not settle after a preset change."), 1;
    }

    click.detail = juce::String::formatted (
        "worst %.0f ms against %d round trips of %d ms (against the change and the parameters alone: %.2f)",
        worstClickMs, worstClickTrips, answerMs, worstAgainstParametersAlone);

    // Left alone on A1's Compressor page.
    Figure idle { "messages a second while idle:", {}, {} };

    if (rig.device().getCurrentPresetNumber() != presetA1)
        return std::puts ("The editor is not back on A1."), 1;

    constexpr double wirePerSecond = 1000.0 / answerMs;
    double mostPerSecond = 0;
    juce::String idleKinds;

    for (int trial = 0; trial < 3; ++trial)
    {
        rig.unit.clearMessages();
        const auto start = nowMs();
        rig.runInRealTimeFor (idleSeconds * 1000);
        const auto seconds = (nowMs() - start) / 1000.0;
        const auto messages = rig.unit.getMessages();
        const auto perSecond = (double) messages.size() / seconds;
        std::fprintf (stderr, "idle %d: %.1f a second\n", trial, perSecond);

        if (perSecond >= mostPerSecond)
            mostPerSecond = perSecond, idleKinds = describeIdleMessages (messages, seconds);

        idle.ratios.push_back (perSecond / wirePerSecond);
    }

    idle.detail = juce::String::formatted ("most %.1f a second against the %.1f round trips a second of the wire",
                                           mostPerSecond, wirePerSecond);

    std::printf ("On a unit that answers %d ms late:\n", answerMs);

    for (const auto* figure : { &drag, &click, &idle })
        figure->print();

    std::printf ("%-40s %s\n", "  of which, a second:", idleKinds.toRawUTF8());
}
