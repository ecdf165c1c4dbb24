#include "editors/pages/EffectStandardEditor.h"

#include "widgets/SkinSection.h"
#include "widgets/buttons/ChannelButtons.h"

namespace qb7
{
namespace
{

/** The amp's controls that other blocks' pages show, and that mean nothing in a preset without an amp. */
constexpr uint16_t borrowedAmpParameters[] = { ParamId::level, 150, ParamId::outBoost };

} // namespace

EffectStandardEditor::EffectStandardEditor (const EditorContext& contextToUse) : ParameterEditor (contextToUse)
{
    const SkinSection section { context.skin, "EffectStandardEditor" };

    setName ("EffectStandardEditor");
    setMixerBackground (section.getRectStyle ("mixerDivider"));
    createPageButtons (section.find ("btnPage"), ButtonFlow::column);

    channelLabel = section.addLabel (*this, "labelChannel");
    channelField = section.addField (*this, "fieldChannels");
    channelButtons = buildChannelButtons (&context.skin, section.find ("btnChannel"),
                                          [this] (int channel) { setParam2002 (EffectId::amp1, channel); });

    for (auto& button : channelButtons)
        channelField->addAndMakeVisible (*button);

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

    for (int channel = 0; channel < (int) channelButtons.size(); ++channel)
        channelButtons[(size_t) channel]->setToggleState (amp && amp->channel == channel, juce::dontSendNotification);

    channelLabel->setVisible (isOffered);
    channelField->setVisible (isOffered);
    channelField->setEnabled (amp && areControlsEnabled());

    if (std::exchange (hadAmp, amp.has_value()) && amp)
        return;

    for (const auto id : borrowedAmpParameters)
        for (auto* control : findControlsForParameter (EffectId::amp1, id))
            if (auto* component = control->asComponent())
                component->setEnabled (amp && areControlsEnabled());
}

} // namespace qb7
