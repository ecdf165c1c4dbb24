#include "device/protocol/ParameterNames.h"
#include "editors/pages/EffectExpertEditor.h"
#include "editors/pages/EffectStandardEditor.h"
#include "simulator/Catalogue.h"
#include "skin/SkinDrawing.h"
#include "support/EditorRig.h"

#include <set>

namespace qb7::test
{
namespace
{

using Kind = sim::Parameter::Kind;

/** Right of the page buttons, and inside the card that is painted behind the page. */
const juce::Rectangle<int> standardArea { 140, 8, 1044, 396 }, besideRemotePanel { 140, 8, 610, 396 };

/** Left of the scroll bar. */
const juce::Rectangle<int> expertArea { 0, 0, 1174, 2000 };

/** The room that a dialog gives its page; empty for a page that the block editor shows. */
juce::Rectangle<int> getDialogArea (int blockType, const EffectVariant& variant, const EffectPage& page, bool expert)
{
    // The first match wins, and an empty result sends checkVariants to the shared block editor.
    // The modifier's page is 752 high in expert layout and 422 in standard.
    if (blockType == BlockType::modifier)                  return { 756, expert ? 752 : 422 };
    if (blockType == BlockType::tuner)                     return { 736, 546 };
    if (variant.name == "LevelingPanel")                   return { 535, 380 };
    if (variant.name == "ControllersViaModifier")          return { 1016, 360 };
    if (page.layoutId == PageLayoutId::sequencerDialog)    return { 1200, 445 };

    return {};
}

/** Settable parameters that are on no page on purpose. */
bool isSetElsewhere (int blockType, const juce::String& name)
{
    // Names listed here are exempt for any block type. For patchControl the second half of the
    // test exempts whatever lacks "_MIDI_", so its MIDI parameters must still be on a page.
    const juce::StringArray others { "GLOBAL_TUNER_MUTE_SWITCH",
                                     "GLOBAL_EDITOR_REFRESH",
                                     "MOD_EFFECTID",
                                     "MOD_PARAM",
                                     "MOD_CHANNEL",
                                     "MOD_CTRLID2",
                                     "MOD_SCALE1",
                                     "MOD_SCALE2",
                                     "MOD_OPERATION",
                                     "MOD_DAMPING" };

    // The preset's own values belong to the grid, the scenes and the routing page.
    return others.contains (name) || (blockType == BlockType::patchControl && ! name.contains ("_MIDI_"));
}

struct Backdrop : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (Palette::panel); }
};

// GoogleTest builds a fresh fixture per block type, so both id sets start empty and nothing
// carries over from another block.
struct ShippedPages : testing::TestWithParam<int>, EditorRig
{
    ShippedPages()
    {
        if (block.isPlaceable() && blockType != BlockType::amp)
            unit.setSlot (0, effectId);

        sync();
        show (backdrop);
    }

    // onTick may still hold a reference to an editor local to the test body, which is gone by now.
    // It is cleared here, before the rig's own destructor runs.
    ~ShippedPages() override { onTick = nullptr; }

    void checkVariants (const EffectLayoutManager& manager, ParameterEditor& editor)
    {
        // The manager's address tells the two passes apart, so callers must pass the rig's own
        // layouts or expertLayouts, not a copy.
        const auto expert = &manager == &expertLayouts;
        const auto* layout = manager.findLayoutForEffectType (blockType);
        // The tuner alone may lack an expert layout. A failure leaves this function but not the
        // test, so the other pass still runs.
        ASSERT_TRUE (layout != nullptr || (expert && blockType == BlockType::tuner));

        if (layout == nullptr)
            return;

        for (const auto& variant : layout->variants)
        {
            for (const auto& page : variant.pages)
            {
                // Serves as trace text and snapshot name, hence no spaces or slashes: a standard
                // page "MIDI/Remote" ends in "-MIDIRemote".
                const auto name =
                    ((expert ? "expert-" : "standard-") + variant.name + "-" + page.name).removeCharacters (" /");
                SCOPED_TRACE (name);

                if (const auto area = getDialogArea (blockType, variant, page, expert); ! area.isEmpty())
                {
                    // Lives for one page. checkPage drops the tick callback before returning, so
                    // nothing refers to this editor once it is destroyed.
                    ParameterEditor dialogPage { editorContext, manager };
                    dialogPage.setBounds (area);
                    dialogPage.showFixedPage (effectId, variant.name, page.name);
                    checkPage (dialogPage, page, area, name);
                    continue;
                }

                selectVariant (*layout, variant);

                // The amp shows the cabinet's pages too, and the first of them depends on the cabinet's mode.
                if (blockType == BlockType::amp)
                    unit.setParameter (EffectId::cab1, paramId ("CABINET_MODE"),
                                       page.paramId != ParamId::none ? 1.0f : 0.0f);

                // Must precede the wait below, since the editor is ticked through the callback set
                // here.
                present (editor);
                editor.setEffect (effectId, true);
                // Compares addresses, not names, so an equally named page of another variant does
                // not pass for this one.
                ASSERT_TRUE (runUntil ([&] { return editor.getPages().getPage (page.pageNum) == &page; }));
                editor.selectPage (page.pageNum);

                // Beside the remote panel the right edge is 140 + 610 = 750 instead of 1184.
                const auto area = expert ? expertArea : page.name == "MIDI/Remote" ? besideRemotePanel : standardArea;
                checkPage (editor, page, area, name);

                // A page with the align button has a second view, which is checked under its own
                // snapshot name.
                if (auto* align = editor.findControl (EffectId::cab1, paramId ("CABINET_ALIGN_BTN"));
                    align && align->asComponent())
                    checkAlignView (editor, *align, area, name + "-aligning");
            }
        }
    }

    void selectVariant (const EffectLayout& layout, const EffectVariant& variant)
    {
        // A negative selector means there is nothing to choose, and the loop ends before it is
        // used as an index. Otherwise the first value that leads to this variant is written; if
        // none does, nothing is written and the caller's wait decides.
        const auto selector = getBlockTypeInfo (blockType).selectorParamId;

        for (int value = 0; selector >= 0 && value <= block.parameters[(size_t) selector].highestWord(); ++value)
            if (layout.chooseVariant ({}, value) == &variant)
                return unit.setParameter (effectId, selector, (float) value);
    }

    void checkAlignView (ParameterEditor& editor, KVSEffectParam& button, juce::Rectangle<int> area,
                         const juce::String& name)
    {
        // Needed again because checkPage has removed the tick callback.
        present (editor);

        const auto isAligning = [&]
        { return editor.findControl (EffectId::cab1, paramId ("CABINET_DELAY1")) != nullptr; };

        button.setChangeCode (PARAM_CHANGE_CODE::toggled);
        ASSERT_TRUE (runUntil (isAligning));
        checkPage (editor, *editor.getCurrentPage(), area, name);

        present (editor);
        // Looked up afresh, because the reference passed in was taken before the view changed.
        // Toggling back lets the next page start from the normal view.
        editor.findControl (EffectId::cab1, paramId ("CABINET_ALIGN_BTN"))->setChangeCode (PARAM_CHANGE_CODE::toggled);
        ASSERT_TRUE (runUntil ([&] { return ! isAligning(); }));
    }

    // Makes this editor the backdrop's sole child and the one being ticked. The callback keeps a
    // reference, so it must be cleared or replaced before the editor dies.
    void present (ParameterEditor& editor)
    {
        backdrop.removeAllChildren();
        backdrop.addAndMakeVisible (editor);
        backdrop.setSize (editor.getWidth(), editor.getHeight());
        editor.setTopLeftPosition (0, 0);
        onTick = [&editor] { editor.tick(); };
    }

    void checkPage (ParameterEditor& editor, const EffectPage& page, juce::Rectangle<int> area,
                    const juce::String& name)
    {
        present (editor);

        // Parameters that are unknown to the catalogue or not stored count as ready, as no value
        // need arrive for them.
        const auto hasValue = [] (const KVSEffectParam* control)
        {
            const auto* parameter = findParameter (*control);
            return parameter == nullptr || ! parameter->isStored() || control->receiveCount > 0;
        };

        // The further ticks let the meters and the curves come in.
        int ticks = 0;
        // The counter advances only when all controls are ready, so the wait ends on the 41st such
        // pass. A timeout is recorded but the snapshot is still taken.
        EXPECT_TRUE (runUntil (
            [&] { return std::ranges::all_of (editor.getBindings().getControls(), hasValue) && ++ticks > 40; }));
        onTick = nullptr;
        saveSnapshot (backdrop, "pages-" + name);

        const auto& made = editor.getBindings().getControls();
        // The editor may make more controls than the page lists, but not fewer, or the indexing
        // below would run past the end. The page's own controls are expected first and in page
        // order.
        ASSERT_GE (made.size(), page.pageControls.size());

        for (size_t i = 0; i < page.pageControls.size(); ++i)
            checkKind (page.pageControls[i], *made[i]);

        for (auto* control : made)
        {
            const auto& component = *control->asComponent();
            EXPECT_TRUE (area.contains (component.getBounds()))
                << component.getName() << " " << component.getBounds().toString();

            (control->effectId == effectId ? offered : offeredOfOthers).insert (control->parameterId);

            // Comparing pointers visits each pair once and skips the control itself. Hidden
            // controls may share a place, and touching edges do not count as overlap.
            for (auto* other : made)
                if (const auto& second = *other->asComponent();
                    other < control && second.isVisible() && component.isVisible())
                    EXPECT_FALSE (component.getBounds().intersects (second.getBounds()))
                        << component.getName() << " overlaps " << second.getName();
        }
    }

    // Gives null for an unknown block or an id past its parameters; callers treat that as nothing
    // to check.
    static const sim::Parameter* findParameter (const KVSEffectParam& control)
    {
        const auto* type = sim::findBlockType (control.effectId);
        return type != nullptr && control.parameterId < type->numParameters() ? &type->parameters[control.parameterId]
                                                                              : nullptr;
    }

    /** A control must suit what the unit says of its parameter. */
    static void checkKind (const ZnEditorControl& item, const KVSEffectParam& control)
    {
        const auto* parameter = findParameter (control);
        const auto family = getControlFamily (item.kind);

        if (parameter == nullptr)
            return;

        SCOPED_TRACE (parameter->symbol);
        EXPECT_NE (parameter->kind, Kind::unused);
        // Holds both ways: a meter control needs a meter parameter, and a meter parameter accepts
        // no other control.
        EXPECT_EQ (family == ControlFamily::meter, parameter->kind == Kind::meter);

        if (family == ControlFamily::toggle || family == ControlFamily::button)
            EXPECT_EQ (parameter->highestWord(), 1);
        else
            EXPECT_NE (parameter->kind, Kind::toggle);

        // A fixed list needs at least two entries to offer a choice.
        if (family == ControlFamily::dropDown && ! item.dropDownEditable)
            EXPECT_GT (control.getValueLabels().size(), 1u);

        // A negative tempoParameter means none. With 12, the item must lock exactly { 12 }; an
        // empty or longer list fails.
        if (parameter->tempoParameter >= 0)
            EXPECT_EQ (item.lockParamIds, std::vector { (uint16_t) parameter->tempoParameter });
    }

    // Declaration order matters: block is found through blockType, and effectId is read from
    // block. The search succeeds because the test values come from the same catalogue.
    const int blockType = GetParam();
    const sim::BlockType& block = *std::ranges::find (sim::getCatalogue(), blockType, &sim::BlockType::type);
    const uint16_t effectId = (uint16_t) block.firstId;

    Backdrop backdrop;
    // Kept apart because the same id number means a different parameter in another block.
    std::set<int> offered, offeredOfOthers;
};

TEST_P (ShippedPages, FitTogetherAndOfferEveryParameter)
{
    for (const auto* manager : { &layouts, &expertLayouts })
        ASSERT_TRUE (manager->getUnresolved().isEmpty()) << manager->getUnresolved().joinIntoString ("\n");

    EffectStandardEditor standard { editorContext };
    // Leaves room for standardArea, which ends at 1184 across and 404 down.
    standard.setSize (1197, 415);
    checkVariants (layouts, standard);

    EffectExpertEditor expert { editorContext };
    checkVariants (expertLayouts, expert);

    // Being on either a standard or an expert page is enough.
    for (const auto& [id, name] : getParameterNames (blockType))
        if (id < block.numParameters() && block.parameters[id].isStored() && ! isSetElsewhere (blockType, name))
            EXPECT_TRUE (offered.contains (id)) << name << " is on no page";

    // No tile selects the cabinet, so only the amp's pages lead to it.
    if (blockType == BlockType::amp)
        for (const auto id : { paramId ("CABINET_MODE"), paramId ("CABINET_NAME1"), paramId ("CABINET_TAVIK_R2") })
            EXPECT_TRUE (offeredOfOthers.contains (id)) << id;

    // Placeable blocks must offer this range whatever the name table or the exemptions say;
    // outBoost itself is excluded.
    for (int id = ParamId::level; block.isPlaceable() && id < ParamId::outBoost; ++id)
        EXPECT_TRUE (offered.contains (id)) << block.parameters[(size_t) id].symbol << " is on no page";
}

std::vector<int> listEditableTypes()
{
    std::vector<int> types;

    for (const auto& block : sim::getCatalogue())
        if (block.firstId > 0 && block.numParameters() > 0 && block.type != BlockType::irCapture)
            types.push_back (block.type);

    return types;
}

INSTANTIATE_TEST_SUITE_P (Blocks, ShippedPages, testing::ValuesIn (listEditableTypes()), [] (const auto& info)
{
    // GoogleTest allows only letters, digits and underscores in these names, so slashes go.
    return juce::String (getBlockTypeInfo (info.param).layoutName).removeCharacters ("/").toStdString();
});

} // namespace
} // namespace qb7::test
