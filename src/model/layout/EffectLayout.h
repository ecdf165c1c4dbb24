#pragma once

#include "model/layout/EditorControl.h"

namespace qb7
{

/** The values of one parameter for which a page or a table is meant. */
struct ValueCondition
{
    uint16_t effectId = EffectId::none; ///< None: the block being edited.
    uint16_t paramId = ParamId::none;
    std::vector<int16_t> values;

    bool isConditional() const { return paramId != ParamId::none && ! values.empty(); }

    /** True for a value in the list, and for every value when there is no condition. */
    bool accepts (int value) const;
};

/** A column of controls, all with exact positions. */
struct ControlTable : ValueCondition
{
    std::vector<ZnEditorControl> controls;
};

struct EditorImage
{
    juce::String image; ///< The name of a skin image.
    juce::Rectangle<float> placement;
    std::optional<ControllingParameter> controllingParameter;
};

/** A rounded frame drawn behind the controls. */
struct EditorField
{
    juce::Rectangle<float> placement;
    float radius = 0.0f, strokeWidth = 0.0f;
    juce::Colour strokeColour;
    std::optional<ControllingParameter> controllingParameter;
};

/** One page of a block's editor. Several pages of a variant may share a name and differ only in their condition. */
struct EffectPage : VersionControl, ValueCondition
{
    juce::String name, typeContains;
    int pageNum = 0;
    int layoutId = 0; ///< A PageLayoutId; 0, and nothing on the page, when the document names none that is known.
    uint8_t graphIndex = 0;
    bool showBlockLibrary = true;

    std::vector<ZnEditorControl> pageControls, parameterControls, mixerControls;
    std::vector<ControlTable> tables;
    std::vector<EditorImage> images;
    std::vector<EditorField> fields;

    /** The first control of that parameter outside the tables, or null. */
    const ZnEditorControl* findControl (int controlParamId) const;
};

/** The pages of a block for some of its models. */
struct EffectVariant : VersionControl
{
    juce::String name;
    std::vector<int> values; ///< The selector values it is meant for; empty for the variant of all others.
    std::vector<ZnEditorControl> controls;
    std::vector<EffectPage> pages;
};

/** Everything that a layout document says about one block type. */
struct EffectLayout
{
    int effectType = BlockType::none;
    juce::String name;
    std::vector<uint16_t> parameters; ///< Queried from the device when such a block is opened.
    std::vector<EffectVariant> variants;

    /** Of the variants for that firmware: the first that lists the selector value, else the first that lists none,
        else the first. Null when none applies.
    */
    const EffectVariant* chooseVariant (VersionControl::Version firmware, int selectorValue) const;
};

namespace PageLayoutId
{
inline constexpr int mixer0 = 1, mixer1 = 2, mixer2 = 3, mixer2Small = 4, mixer3 = 5, mixer3Extra = 6, graphicEq = 7,
                     expert = 8, dialog = 9, ampGraphicEq = 10, ampCab = 11, modifierDialog = 12, sequencerDialog = 13;
}

/** A geometry template from the skin: where a page's parameter grid and mixer column start, and their cell spacing. */
struct PageLayout
{
    int id = 0;
    juce::Image background;
    int backgroundX = 0, backgroundY = 0;
    int parametersX = 0, parametersY = 0, parametersSpacingX = 0, parametersSpacingY = 0;
    int mixerX = 0, mixerY = 0, mixerSpacingX = 0, mixerSpacingY = 0;
};

struct ZnPageLayout : PageLayout
{
    juce::Point<int> btnBypassPosition, btnIgnoreScenePosition;
};

/** A parameter that a document's ModifierAssignment section lists as modifiable. */
struct ModifierParameter
{
    int effectType = BlockType::none;
    uint16_t paramId = ParamId::none;

    bool operator== (const ModifierParameter&) const = default;
};

} // namespace qb7
