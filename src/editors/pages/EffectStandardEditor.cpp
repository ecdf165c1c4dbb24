/*
 * Extends the common parameter page with two extras that depend on the block shown. The amp's
 * channel buttons are made once and then shown, hidden and updated on each tick while the editor
 * is visible. The MIDI and remote panel is made with its page and destroyed with it. While it
 * exists, the polling and the search for controls include those of its current tab.
 */
#include "editors/pages/EffectStandardEditor.h"

#include "editors/remote/MidiRemotePanel.h"
#include "widgets/SkinSection.h"
#include "widgets/buttons/ChannelButtons.h"

namespace qb7
{
namespace
{

/** The amp's controls that other blocks' pages show, and that mean nothing in a preset without an amp. */
constexpr uint16_t borrowedAmpParameters[] = { ParamId::level, 150, ParamId::outBoost };

constexpr juce::Point<int> midiRemotePosition { 750, 8 };

} // namespace

EffectStandardEditor::EffectStandardEditor (const EditorContext& contextToUse) : ParameterEditor (contextToUse)
{
    const SkinSection section { context.skin, "EffectStandardEditor" };

    setName ("EffectStandardEditor");
    setMixerBackground (section.getRectStyle ("mixerDivider"));
    createPageButtons (section.find ("btnPage"), ButtonFlow::column);

    channelLabel = section.addLabel (*this, "labelChannel");
    channelField = section.addField (*this, "fieldChannels");
    // A press always sets the channel of the first amp, whichever block the page shows.
    channelButtons = buildChannelButtons (&context.skin, section.find ("btnChannel"),
                                          [this] (int channel) { setParam2002 (EffectId::amp1, channel); });

    for (auto& button : channelButtons)
        channelField->addAndMakeVisible (*button);

    // Hidden until showAmpChannel() finds the page that offers them.
    channelLabel->setVisible (false);
    channelField->setVisible (false);
    createValueBubble();
}

EffectStandardEditor::~EffectStandardEditor() = default;

void EffectStandardEditor::tick()
{
    ParameterEditor::tick();

    if (isVisible())
        showAmpChannel();
}

void EffectStandardEditor::showAmpChannel()
{
    const auto amp = context.device.getBlockRecord (EffectId::amp1);
    const auto* page = getCurrentPage();
    const auto isOffered = getEffectId() == EffectId::output1 && page != nullptr && page->pageNum == 0;

    // Without an amp no button is on, since the comparison is reached only if there is a record.
    for (int channel = 0; channel < (int) channelButtons.size(); ++channel)
        channelButtons[(size_t) channel]->setToggleState (amp && amp->channel == channel, juce::dontSendNotification);

    channelLabel->setVisible (isOffered);
    channelField->setVisible (isOffered);
    channelField->setEnabled (amp && areControlsEnabled());

    // The exchange stands first so that the new state is stored on every call. It returns early
    // only if the amp was there before and still is. The borrowed controls are thus disabled on
    // every tick without an amp, which covers a page built meanwhile, and enabled once when an amp
    // returns.
    if (std::exchange (hadAmp, amp.has_value()) && amp)
        return;

    for (const auto id : borrowedAmpParameters)
        for (auto* control : findControlsForParameter (EffectId::amp1, id))
            if (auto* component = control->asComponent())
                component->setEnabled (amp && areControlsEnabled());
}

//==============================================================================
void EffectStandardEditor::buildPage()
{
    ParameterEditor::buildPage();

    if (const auto* page = getCurrentPage();
        page == nullptr || getEffectId() != EffectId::global || page->name != "MIDI/Remote")
        return;

    midiRemotePanel = std::make_unique<MidiRemotePanel> (context, *this);
    midiRemotePanel->setTopLeftPosition (midiRemotePosition);

    // A new tab brings other controls into use, so they take on the page's enabled state and are
    // given their current values.
    midiRemotePanel->onTabChanged = [this]
    {
        for (auto* control : midiRemotePanel->getCurrentTabControls())
            control->asComponent()->setEnabled (areControlsEnabled());

        refreshControlValues();
        rebuildObjectSet();
    };

    addAndMakeVisible (*midiRemotePanel);
    refreshControlValues();
}

void EffectStandardEditor::clearPage()
{
    // The null pointer also tells the two functions below that there are no panel controls to add.
    ParameterEditor::clearPage();
    midiRemotePanel = nullptr;
}

void EffectStandardEditor::addPolledBindings (PageBindings::List& list) const
{
    if (midiRemotePanel != nullptr)
        std::ranges::copy (midiRemotePanel->getCurrentTabControls(), std::back_inserter (list));
}

// The panel's controls aren't among those that the base class finds. Adding them here lets callers
// that search by parameter treat both alike.
PageBindings::List EffectStandardEditor::findControlsForParameter (uint16_t controlEffectId, uint16_t paramId) const
{
    auto found = ParameterEditor::findControlsForParameter (controlEffectId, paramId);

    if (midiRemotePanel != nullptr)
        for (auto* control : midiRemotePanel->getCurrentTabControls())
            if (control->effectId == controlEffectId && control->parameterId == paramId)
                found.push_back (control);

    return found;
}

} // namespace qb7
