/*
 * Resets the loaded preset's amp channel by channel while keeping what its first editor page
 * holds. For each channel the code asks the unit for the model and the settings on that page,
 * resets the channel, then writes those values back. All reads come before the reset, so a value
 * that can't be read leaves that channel as it was. Each step works on the channel selected at the
 * time, and the first failure ends the run.
 */
#include "manager/jobs/AmpReset.h"

#include "model/layout/EffectLayoutManager.h"

namespace qb7
{

namespace
{
// Decides both the query and the write-back in readControl(): these kinds travel as whole numbers
// with setValue, the others as a normalised value with setNormalised.
bool isReadAsInteger (ControlKind kind)
{
    using enum ControlKind;
    constexpr ControlKind kinds[] { toggle,          toggleCompact,       dropdown1,   dropdown1LFO,
                                    dropdown1Tight,  dropdown1Tight1Line, dropdown1p5, dropdown1p5Mini,
                                    dropdownCompact, dropdownMini };
    return std::ranges::count (kinds, kind) > 0;
}

const EffectPage* findFirstPage (const EffectLayoutManager& layouts, VersionControl::Version firmware, int ampType)
{
    const auto* layout = layouts.findLayoutForEffectType (BlockType::amp);

    // A missing layout or variant ends as nullptr, which resetCurrentChannel() treats as failure.
    // Otherwise the first page 0 that fits both model and firmware wins.
    if (const auto* variant = layout != nullptr ? layout->chooseVariant (firmware, ampType) : nullptr)
        for (const auto& page : variant->pages)
            if (page.pageNum == 0 && page.accepts (ampType) && page.appliesTo (firmware))
                return &page;

    return nullptr;
}

/** The edit that restores a control's present value. */
std::optional<ParameterChange> readControl (DeviceSession& session, const EditorControl& control)
{
    const auto effectId = control.effectId.value_or (EffectId::amp1);

    if (isReadAsInteger (control.kind))
    {
        // The cast goes through int32_t so that a negative setting survives: an answer of
        // 0xffffffff is written back as -1.
        if (const auto value = session.queryInteger (effectId, control.paramId))
            return ParameterChange { effectId, control.paramId, ParamAction::setValue, (float) (int32_t) *value };
    }
    else if (const auto value = session.queryValue (effectId, control.paramId))
    {
        return ParameterChange { effectId, control.paramId, ParamAction::setNormalised, *value };
    }

    return std::nullopt;
}

bool holdsSetting (const EditorControl& control)
{
    const auto family = getControlFamily (control.kind);
    return control.hasParameter() && family != ControlFamily::meter && family != ControlFamily::graph;
}

bool resetCurrentChannel (DeviceSession& session, const EffectLayoutManager& layouts, VersionControl::Version firmware)
{
    const auto ampType = session.queryInteger (EffectId::amp1, ParamId::ampType);
    const auto* page = ampType ? findFirstPage (layouts, firmware, (int) *ampType) : nullptr;

    if (page == nullptr)
        return false;

    // The reset brings back the default model too, and the model decides what the page's values mean, so it goes back
    // first.
    std::vector<ParameterChange> values { { EffectId::amp1, ParamId::ampType, ParamAction::setValue,
                                            (float) (int32_t) *ampType } };

    for (const auto* controls : { &page->pageControls, &page->parameterControls, &page->mixerControls })
    {
        for (const auto& control : *controls)
        {
            if (! holdsSetting (control))
                continue;

            const auto value = readControl (session, control);

            if (! value)
                return false;

            values.push_back (*value);
        }
    }

    const auto write = [&] (const ParameterChange& value)
    { return session.ask (session.codec.buildParameterChange (value)).has_value(); };
    // all_of stops at the first write that fails, which leaves the channel partly restored; the
    // false result then keeps resetAmpBlock() from storing the preset.
    return session.resetBlockChannel (EffectId::amp1) && std::ranges::all_of (values, write);
}
} // namespace

bool resetAmpChannels (DeviceSession& session, const EffectLayoutManager& layouts, const FirmwareVersionInfo& firmware,
                       const std::function<void (int)>& onChannel)
{
    const auto version = VersionControl::withoutBetaFlag ((int) firmware.major, (int) firmware.minor);
    // Read before any channel is selected, since record->channel is the one to return to at the
    // end.
    const auto record = session.readBlockRecord (EffectId::amp1);

    if (! record)
        return false;

    for (int channel = 0; channel < record->numChannels; ++channel)
    {
        onChannel (channel);

        if (! session.selectBlockChannel (EffectId::amp1, channel) || ! resetCurrentChannel (session, layouts, version))
            return false;
    }

    return session.selectBlockChannel (EffectId::amp1, record->channel);
}

} // namespace qb7
