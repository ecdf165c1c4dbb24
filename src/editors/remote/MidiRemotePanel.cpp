/*
 * Builds a tabbed panel of controls for global parameters from constant tables of rows. The
 * constructor goes through the tabs, leaves out those that the connected firmware is too old for,
 * and makes a page for each of the others. A page turns its rows into layout items, has the
 * control factory build them, and registers the caller's listener, so edits are handled outside
 * the panel. Lookups cover the current tab only, and onTabChanged tells the owner when that set of
 * controls changes.
 */
#include "editors/remote/MidiRemotePanel.h"

#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "device/protocol/ParameterNames.h"
#include "model/layout/EditorControl.h"
#include "skin/SkinDrawing.h"
#include "skin/SkinManager.h"

namespace qb7
{
namespace
{

constexpr int panelWidth = 420, panelHeight = 340, viewHeight = 300, margin = 10, rowHeight = 26;
constexpr juce::uint32 tabColour = 0xff191919;

// One line of a page. The defaults suit the commonest case, a parameter chosen from a drop-down,
// so most rows give just a text and an id.
struct Row
{
    const char* text;
    uint16_t parameter = ParamId::none; ///< None for a header.
    ControlKind kind = ControlKind::dropdownExpertMidi;
};

constexpr Row header (const char* text) { return { text, ParamId::none, ControlKind::labelExpertHeader }; }

// Rows appear in table order, one below the other, and a header takes up as much height as a
// parameter.
constexpr Row presetRows[] = {
    header ("PRESETS"),
    { "Preset +1", paramId ("GLOBAL_PRESET_INCR_CC") },
    { "Preset -1", paramId ("GLOBAL_PRESET_DECR_CC") },
    header ("SCENES"),
    { "Scene Select", paramId ("GLOBAL_SCENE_CC") },
    { "Scene +1", paramId ("GLOBAL_SCENE_INCR_CC") },
    { "Scene -1", paramId ("GLOBAL_SCENE_DECR_CC") },
    { "Send Scene Sync Ch", paramId ("GLOBAL_SCENESYNC_CH") },
    { "Send Scene Sync CC", paramId ("GLOBAL_SCENESYNC_CC") },
};

constexpr Row modeRows[] = {
    { "Mode Select", paramId ("GLOBAL_MODE_SEL") },
    { "Preset Mode", paramId ("GLOBAL_PRESET_SEL") },
    { "Scene Mode", paramId ("GLOBAL_SCENE_SEL") },
    { "FX Mode", paramId ("GLOBAL_EFFECT_SEL") },
    { "Amp Mode", paramId ("GLOBAL_AMP_SEL") },
    { "Set Mode via CC Value", paramId ("GLOBAL_MODE_VIA_CC") },
};

constexpr Row controlRows[] = {
    { "Input Volume", paramId ("GLOBAL_IN1_VOL_CC") },
    { "Output Volume", paramId ("GLOBAL_OUT1_VOL_CC") },
    { "Amp Block Out Vol", paramId ("GLOBAL_AMP1_VOL_CC") },
    { "Amp Out Boost", paramId ("GLOBAL_OUT_BOOST_CC") },
    { "Amp Channel", paramId ("GLOBAL_AMP_CHAN_CC") },
    { "Tap Tempo", paramId ("GLOBAL_TEMPO_CC") },
    { "Metronome", paramId ("GLOBAL_METRONOME_CC") },
    { "Tuner", paramId ("GLOBAL_TUNER_CC") },
    { "Tuner on Heel Down", paramId ("GLOBAL_TUNER_ON_VOLUME") },
    { "QB7 Bypass", paramId ("GLOBAL_TRUEBYPASS_CC") },
};

constexpr Row bypassRows[] = {
    header ("BYPASS"),
    { "FX1 Bypass", paramId ("GLOBAL_BYPASS_FX1_CC") },
    { "FX2 Bypass", paramId ("GLOBAL_BYPASS_FX2_CC") },
    { "FX3 Bypass", paramId ("GLOBAL_BYPASS_FX3_CC") },
    { "FX4 Bypass", paramId ("GLOBAL_BYPASS_FX4_CC") },
    header ("CHANNEL"),
    { "FX1 Channel", paramId ("GLOBAL_CHANNEL_FX1_CC") },
    { "FX2 Channel", paramId ("GLOBAL_CHANNEL_FX2_CC") },
    { "FX3 Channel", paramId ("GLOBAL_CHANNEL_FX3_CC") },
    { "FX4 Channel", paramId ("GLOBAL_CHANNEL_FX4_CC") },
};

// The four ids of each group follow one another, so the third control's are first + 2. Both starts
// must stay constants: the sums are ints, and braces accept them for a uint16_t only when the
// compiler can see that they fit.
constexpr auto firstExternalCc = paramId ("GLOBAL_EXT_CC_BEGIN"),
               firstInitialValue = paramId ("GLOBAL_EXT_STARTVAL_BEGIN");

constexpr Row externalRows[] = {
    header ("EXTERNAL CONTROL"),
    { "External Control 1", firstExternalCc },
    { "External Control 2", firstExternalCc + 1 },
    { "External Control 3", firstExternalCc + 2 },
    { "External Control 4", firstExternalCc + 3 },
    header ("INITIAL VALUE"),
    { "External Control 1", firstInitialValue, ControlKind::sliderExpertMidi },
    { "External Control 2", firstInitialValue + 1, ControlKind::sliderExpertMidi },
    { "External Control 3", firstInitialValue + 2, ControlKind::sliderExpertMidi },
    { "External Control 4", firstInitialValue + 3, ControlKind::sliderExpertMidi },
};

struct Tab
{
    const char* name;
    // Points into the row tables above, which are static and so outlive the pages.
    std::span<const Row> rows;
    VersionControl::Version firstFirmware {};
};

// The order here is the order of the tabs. "Modes" needs firmware 2.1, and the others name no
// first version.
constexpr Tab remoteTabs[] = {
    { "Presets / Scenes", presetRows }, { "Modes", modeRows, { 2, 1 } }, { "Control", controlRows },
    { "Bypass / Channel", bypassRows }, { "External", externalRows },
};

ZnEditorControl makeItem (const Row& row, int y)
{
    ZnEditorControl item;
    item.name = row.text;
    item.kind = row.kind;
    item.paramId = row.parameter;
    item.exactPosition = juce::Point (margin, y);

    // A header has no parameter, so its effect id stays empty and the page passes EffectId::none
    // for it.
    if (item.hasParameter())
        item.effectId = EffectId::global;

    return item;
}

/** Plain text, underlined while it is the current tab. */
class TabButton final : public juce::TabBarButton
{
public:
    TabButton (const juce::String& name, juce::TabbedButtonBar& bar, const juce::Font& fontToUse)
        : juce::TabBarButton (name, bar), font (fontToUse)
    {
    }

    // The width follows the text, with 10 pixels on either side, and ignores the depth of the bar.
    int getBestTabLength (int) override { return juce::roundToInt (getTextWidth (font, getButtonText())) + 2 * margin; }
    // Accepts the whole rectangle, so a click beside the text also selects the tab.
    bool hitTest (int, int) override { return true; }

    void paintButton (juce::Graphics& g, bool isOver, bool) override
    {
        g.setColour (isFrontTab() || isOver ? Palette::text : Palette::secondary);
        g.setFont (font);
        g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);

        if (isFrontTab())
        {
            g.setColour (Palette::accent);
            // The line is 2 pixels high and inset by 6. As the text has a margin of 10, the line
            // reaches 4 pixels past it at both ends.
            g.fillRect (getLocalBounds().removeFromBottom (2).reduced (margin - 4, 0));
        }
    }

private:
    const juce::Font font;
};

} // namespace

// One tab's content. The page owns its controls, the view they sit in and the viewport that
// scrolls it.
struct MidiRemotePanel::Page
{
    Page (std::span<const Row> rows, const EditorContext& context, juce::ChangeListener& listener)
    {
        // The view starts at this size and only grows from it, so a short page still fills 300
        // pixels.
        auto area = juce::Rectangle (panelWidth, viewHeight);
        auto y = margin;

        for (const auto& row : rows)
        {
            // Hands out the current y and moves on by one row: 10, 36, 62 and so on. As this
            // happens before the null check, a row without a control leaves a gap and the rows
            // after it keep their places.
            const auto item = makeItem (row, std::exchange (y, y + rowHeight));
            auto control =
                context.controls.createControl (item.effectId.value_or (EffectId::none), item, nullptr, false);

            if (control == nullptr)
                continue;

            if (auto* dropDown = dynamic_cast<QB7DropDownCtrl*> (control.get()))
                dropDown->setPicker (&context.picker);

            auto& component = *control->asComponent();
            component.setHasFocusOutline (true);
            view.addAndMakeVisible (component);
            // Widens the area to take in the control with 10 pixels around it, so the last row
            // does not end flush with the edge of the scrolled view.
            area = area.getUnion (component.getBounds().expanded (margin));

            control->addChangeListener (&listener);
            controls.push_back (std::move (control));
        }

        view.setBounds (area);
        viewport.setScrollBarsShown (true, false);
        // False leaves ownership with the page; the view is a member, and the viewport must not
        // delete it.
        viewport.setViewedComponent (&view, false);
    }

    // Members are destroyed from the last to the first: the controls leave the view while it
    // exists, and the viewport goes before the view it shows.
    juce::Component view { "paramView" };
    juce::Viewport viewport;
    std::vector<std::unique_ptr<KVSEffectParam>> controls;
};

// The font has to be set in the initialiser list, because addTab below calls createTabButton,
// which uses it.
MidiRemotePanel::MidiRemotePanel (const EditorContext& context, juce::ChangeListener& controlListener)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop),
      tabFont (context.skin.getFont (SkinFonts::medium, 16.0f))
{
    const auto version = context.device.getFirmwareVersion();
    const auto firmware = VersionControl::withoutBetaFlag ((int) version.major, (int) version.minor);

    setSize (panelWidth, panelHeight);

    // A tab that is left out gets no page either, which keeps tab indices and page indices equal.
    // Without "Modes", "Control" is number 1 in both.
    for (const auto& tab : remoteTabs)
    {
        if (firmware < tab.firstFirmware)
            continue;

        // Pages are held by pointer, so the viewport's address given to addTab stays valid as the
        // vector grows. The final false keeps the tab component from deleting it.
        auto& page = *pages.emplace_back (std::make_unique<Page> (tab.rows, context, controlListener));
        addTab (tab.name, juce::Colour (tabColour), &page.viewport, false);
    }
}

MidiRemotePanel::~MidiRemotePanel()
{
    // Clearing the tabs changes the current tab and so reaches currentTabChanged; emptying the
    // callback first keeps the owner from being called during destruction. The tabs go here
    // because the pages, being members, are destroyed before the base class that refers to their
    // viewports.
    onTabChanged = nullptr;
    clearTabs();
}

// The pointers stay owned by the page and are valid as long as the panel. Headers are included,
// and with no current tab the index is -1 and the list is empty.
std::vector<KVSEffectParam*> MidiRemotePanel::getCurrentTabControls() const
{
    std::vector<KVSEffectParam*> controls;

    if (const auto index = getCurrentTabIndex(); juce::isPositiveAndBelow (index, pages.size()))
        for (const auto& control : pages[(size_t) index]->controls)
            controls.push_back (control.get());

    return controls;
}

// Null also when the parameter has a control on another tab, so callers must expect it.
KVSEffectParam* MidiRemotePanel::findControlOnCurrentTab (uint16_t effectId, uint16_t parameter) const
{
    for (auto* control : getCurrentTabControls())
        if (control->effectId == effectId && control->parameterId == parameter)
            return control;

    return nullptr;
}

void MidiRemotePanel::currentTabChanged (int, const juce::String&)
{
    // The callback may be unset, as it is while the constructor adds the first tab and that tab
    // becomes current.
    juce::NullCheckedInvocation::invoke (onTabChanged);
}

void MidiRemotePanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (tabColour));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    g.setColour (Palette::hairline);
    // A line one pixel high along the lower edge of the tab bar, drawn after the background so
    // that it stays visible.
    g.fillRect (0, getTabBarDepth() - 1, getWidth(), 1);
}

juce::TabBarButton* MidiRemotePanel::createTabButton (const juce::String& name, int)
{
    // The tab bar takes ownership of the returned button.
    return new TabButton (name, getTabbedButtonBar(), tabFont);
}

} // namespace qb7
