/*
 * Builds the page of controls for one block from the layouts, takes it down again and passes the
 * user's edits on. setEffect() and showFixedPage() both start with beginBlock(), which empties the
 * page; a page and its tables are then chosen, buildPage() fills the bindings with controls, and
 * the poller starts afresh. Controls report through changeListenerCallback() to the dispatcher.
 * builtPage and builtTables record what stands on the page, and fillPages() rebuilds when the
 * choice differs from them. A reported value can change that choice, so a control pointer must not
 * be kept across a call that shows values.
 */
#include "editors/pages/ParameterEditor.h"

#include "controls/dials/ParamValueBubble.h"
#include "controls/displays/ZnGraphCtrl.h"
#include "controls/displays/ZnMeterCtrl.h"
#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "controls/picker/PickerWindow.h"
#include "device/link/MidiProcessing.h"
#include "device/protocol/ParameterNames.h"
#include "editors/pages/EditDispatcher.h"
#include "editors/pages/PageDisplay.h"
#include "editors/pages/PagePoller.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"
#include "model/layout/EffectLayoutManager.h"

namespace qb7
{
namespace
{

constexpr int scrollingMargin = 10;

} // namespace

/** Apart from the page, which would otherwise get its controls' wheel events a second time. */
class ParameterEditor::HoverWatcher final : public juce::MouseListener
{
public:
    explicit HoverWatcher (ParamValueBubble& bubbleToShow) : bubble (bubbleToShow) {}

    void mouseEnter (const juce::MouseEvent& e) override { bubble.mouseEntered (e.eventComponent); }
    void mouseExit (const juce::MouseEvent& e) override { bubble.mouseLeft (e.eventComponent); }

private:
    ParamValueBubble& bubble;
};

//==============================================================================
ParameterEditor::ParameterEditor (const EditorContext& contextToUse)
    : ParameterEditor (contextToUse, contextToUse.layouts)
{
}

// The context is copied but the layouts are held by reference, so they must outlive the page. The
// poller and the dispatcher are handed a page still under construction; being declared last, they
// are made after the other members and destroyed before them.
ParameterEditor::ParameterEditor (const EditorContext& contextToUse, const EffectLayoutManager& layoutsToUse)
    : QB7ComponentComm (contextToUse.getCommContext(), this),
      context (contextToUse),
      layouts (layoutsToUse),
      poller (std::make_unique<PagePoller> (*this)),
      dispatcher (std::make_unique<EditDispatcher> (*this))
{
    // tick() compares both of these with the present state, so they start from it: otherwise the
    // first tick could take values that are already known for those of a sound that has gone.
    presetKnown = context.device.getCurrentPresetNumber().has_value();
    valuesGeneration = context.effects.getValuesGeneration();
    leadsChangeReads = true;

    // A click on the background would otherwise focus the first control, as if that had been clicked.
    setWantsKeyboardFocus (true);
    context.device.addListener (this);
}

ParameterEditor::~ParameterEditor() { context.device.removeListener (this); }

void ParameterEditor::createPageButtons (const juce::XmlElement* widget, ButtonFlow flow)
{
    // Every button comes from the same widget and so starts at the same position, from which it is
    // moved by whole steps. In a row of buttons 30 wide the step is 31, so slot 2 lies 62 to the
    // right; in a column the buttons touch. They stay hidden until updatePageButtons() finds a
    // page for their slot.
    for (int slot = 0; widget != nullptr && slot < PageChoice::numSlots; ++slot)
    {
        auto& button = *pageButtons.emplace_back (createRectTextButtonFromWidget (&context.skin, widget));
        const auto step = flow == ButtonFlow::column ? juce::Point (0, button.getHeight())
                                                     : juce::Point (button.getWidth() + 1, 0);

        button.setTopLeftPosition (button.getPosition() + step * slot);
        button.Component::setName ("btnPage" + juce::String (slot + 1));
        button.setWantsKeyboardFocus (false);
        button.onClick = [this, slot] { selectPage (slot); };
        addChildComponent (button);
    }
}

void ParameterEditor::createScrollingArea (juce::Rectangle<int> area)
{
    // Without a viewport, createControlsFromLayout() puts the controls straight on the page.
    if (area.isEmpty())
        return;

    viewport = std::make_unique<juce::Viewport>();
    viewport->setBounds (area);
    viewport->setScrollBarsShown (true, false);
    // The viewport takes ownership of the component and deletes it, so nothing here keeps it.
    viewport->setViewedComponent (new juce::Component ("paramView"));
    viewport->getViewedComponent()->setSize (area.getWidth(), area.getHeight());

    auto& scrollBar = viewport->getVerticalScrollBar();
    scrollBar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colours::black);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff494949));
    addAndMakeVisible (*viewport);
}

void ParameterEditor::createValueBubble()
{
    valueBubble = ParamValueBubble::createFromSkin (context.skin);

    // A skin may have no bubble. hoverWatcher then stays null too, and the controls get no hover
    // listener.
    if (valueBubble == nullptr)
        return;

    addChildComponent (*valueBubble);
    hoverWatcher = std::make_unique<HoverWatcher> (*valueBubble);
}

void ParameterEditor::paint (juce::Graphics& g)
{
    // Zero stands for a page without a mixer column; clearPage() sets it back to that.
    if (mixerX == 0)
        return;

    // A copy is shifted, so that the stored bounds stay relative to the column: with bounds at x 4
    // and mixerX 600, the background is painted at 604.
    auto style = mixerBackground;
    style.bounds.translate ((float) mixerX, 0.0f);
    paintRectStyle (g, style);
}

//==============================================================================
// Choosing the page

ParameterEditor::VariantParameters ParameterEditor::getModelParameters (int blockType)
{
    // A negative id means that the type has no selector. It is tested before the cast, which would
    // turn -1 into the ordinary-looking id 65535.
    const auto selector = getBlockTypeInfo (blockType).selectorParamId;
    return selector < 0 ? VariantParameters {} : VariantParameters { (uint16_t) selector, (uint16_t) selector };
}

void ParameterEditor::beginBlock (uint16_t newEffectId)
{
    // The device is not to turn to the block that the page leaves, as after a change of preset, which the page hears
    // of before it follows the grid to the new preset's block.
    cancelPendingAnnouncements();
    // This runs while effectId still names the old block, because it delivers that block's last
    // edits. The undo history is cleared after it, so that a step recorded during the delivery
    // goes as well; where a history is shared, it is the shared one that is cleared.
    clearPage();
    bindings.clearHiddenBindings();
    getUndoManager().clearUndoHistory();

    effectId = newEffectId;
    codec.model = context.device.getModelByte();
    variantParameters = {};
    pages.reset (getBlockType());
    fixedPage.reset();
    // With no page on record, fillPages() builds the new block's page even if it is the very page
    // that stood here before.
    builtPage = nullptr;
    builtTables.clear();
    updatePageButtons();
}

// For the block already shown nothing is rebuilt, and at most an announcement becomes due. For
// another block, variantParameters must be set before fillPages(), which reads the selector from
// it. The first choice rests on the last known values, with 0 for unknown ones; showValue() calls
// fillPages() again when a watched value arrives.
void ParameterEditor::setEffect (uint16_t newEffectId, bool requestValues)
{
    if (newEffectId != effectId)
    {
        beginBlock (newEffectId);
        variantParameters = getVariantParameters (getBlockType());

        if (const auto* layout = layouts.findLayoutForEffectType (getBlockType()))
            for (const auto id : layout->parameters)
                watchValue (effectId, id);

        rebuildObjectSet();
        fillPages();
    }

    if (requestValues)
        requestParameterValues();
}

void ParameterEditor::showFixedPage (uint16_t newEffectId, const juce::String& variantName,
                                     const juce::String& pageName)
{
    beginBlock (newEffectId);
    // fixedPage has three states: empty when the tabs choose the page, a page when one was found
    // by name, and null when the name was not found. Null still counts as fixed, so the page stays
    // blank and does not fall back to the tabs.
    fixedPage = nullptr;

    if (const auto* layout = layouts.findLayoutForEffectType (getBlockType()))
        if (const auto* variant = EffectLayoutManager::findEffectVariant (*layout, variantName))
            if (const auto page = std::ranges::find (variant->pages, pageName, &EffectPage::name);
                page != variant->pages.end())
                fixedPage = &*page;

    rebuildPage();
    requestParameterValues();
}

void ParameterEditor::closePickersAndRefresh()
{
    // Leaving the page on no block makes the next setEffect() see a different id, even for the
    // block just closed, and so build it again.
    beginBlock (EffectId::none);
    rebuildObjectSet();
}

/** Keeps a parameter polled whether or not it has a control, and gives its last known value. */
int ParameterEditor::watchValue (uint16_t watchedEffectId, uint16_t paramId)
{
    // EffectId::none in a condition or a table stands for the page's own block.
    const auto id = watchedEffectId != EffectId::none ? watchedEffectId : effectId;

    if (paramId == ParamId::none)
        return 0;

    if (bindings.addHiddenBinding (id, paramId))
    {
        objectSet.addObject (id);
        objectSet.find (id)->reset();
    }

    // An unknown value reads as 0, which callers cannot tell from a reported 0. Their choice is
    // provisional until the unit's value arrives.
    return getCurrentValue (id, paramId).value_or (ParamValue {}).intValue;
}

VersionControl::Version ParameterEditor::getFirmware() const
{
    const auto firmware = context.device.getFirmwareVersion();
    return VersionControl::withoutBetaFlag ((int) firmware.major, (int) firmware.minor);
}

// Every table's parameter is watched, including those of tables that are turned down, so that a
// later value can bring such a table in. The result keeps the page's order and holds pointers,
// which fillPages() compares with the last list.
ParameterEditor::Tables ParameterEditor::findTablesToShow()
{
    Tables tables;

    if (const auto* page = getCurrentPage())
        for (const auto& table : page->tables)
            if (table.accepts (watchValue (table.effectId, table.paramId)))
                tables.push_back (&table);

    return tables;
}

void ParameterEditor::fillPages()
{
    const auto* layout = layouts.findLayoutForEffectType (getBlockType());

    if (effectId == EffectId::none || layout == nullptr)
        return;

    // A fixed page skips the choice of variant and tabs, but its tables still follow their values
    // below.
    if (! fixedPage)
    {
        const auto firmware = getFirmware();
        pages.offerPages (layout->chooseVariant (firmware, watchValue (effectId, variantParameters.selector)), firmware,
                          [this] (const ValueCondition& condition)
                          { return watchValue (condition.effectId, condition.paramId); });
        updatePageButtons();
    }

    // Most values change neither the page nor its tables, and then the controls are left standing,
    // with their focus and any open editor. Where a table accepts 2 but not 1, a change from 1 to
    // 2 lengthens the list and causes a rebuild.
    if (getCurrentPage() != builtPage || findTablesToShow() != builtTables)
        rebuildPage();
}

void ParameterEditor::updatePageButtons()
{
    for (int slot = 0; slot < (int) pageButtons.size(); ++slot)
    {
        auto& button = *pageButtons[(size_t) slot];
        const auto hasPage = pages.getPage (slot) != nullptr;

        button.setText (pages.getTitle (slot));
        button.setVisible (hasPage);
        button.setEnabled (hasPage && controlsEnabled);
        // No notification is sent, as this shows a choice already made and must not select the
        // page again.
        button.setToggleState (hasPage && slot == pages.getSelectedSlot(), juce::dontSendNotification);
    }
}

void ParameterEditor::selectPage (int slot)
{
    const auto left = pages.getSelectedSlot();

    if (! pages.selectSlot (slot))
        return;

    // rebuildPage() takes this up at once, and needs it to find the way back if the new page turns
    // out to open a dialog.
    slotLeft = left;
    dialogSlot.reset();
    updatePageButtons();
    rebuildPage();
}

void ParameterEditor::stepPage (bool forward)
{
    if (context.panels.isPopupPanelVisible())
        return;

    // A step after the sequencer's tab has opened its dialog goes on past that tab, not back into it.
    auto slot = pages.findNeighbour (forward, std::exchange (dialogSlot, std::nullopt));

    // Going back from the dialog's tab can lead to the page already shown. If slot 1 opened the
    // dialog at slot 2, a step forward starts from 2 and reaches 3, but a step back from 2 reaches
    // 1, where the page is; the search then runs again from 1 and gives 0.
    if (slot == pages.getSelectedSlot())
        slot = pages.findNeighbour (forward);

    if (slot)
        selectPage (*slot);
}

//==============================================================================
// Building it

void ParameterEditor::rebuildPage()
{
    // The focus is remembered by ids, since buildPage() deletes the controls. Passing true counts
    // a focused child, such as an open text field, as its control's focus.
    std::optional<ParamKey> focused;

    for (auto* control : bindings.getControls())
        if (control->asComponent()->hasKeyboardFocus (true))
            focused = { control->effectId, control->parameterId };

    // Both are recorded before buildPage(), which creates the table controls from builtTables.
    builtPage = getCurrentPage();
    builtTables = findTablesToShow();
    buildPage();

    // The sequencer's dialog holds its page, so this one goes back to the page that it came from: closing the
    // dialog, by its button, Escape or another panel, then leaves no empty tab behind it.
    if (const auto back = std::exchange (slotLeft, std::nullopt), opened = std::optional (pages.getSelectedSlot());
        back && *back != *opened && opensSequencer (builtPage) && pages.selectSlot (*back))
    {
        dialogSlot = opened;
        updatePageButtons();
        // The second run finds slotLeft empty, so this goes no deeper than one level.
        return rebuildPage();
    }

    rebuildObjectSet();
    // New controls do not know that the page is disabled. With false this switches them off; with
    // true it ends after the page buttons.
    setControlsEnabled (controlsEnabled);
    setFocusOrder (focused);
}

bool ParameterEditor::opensSequencer (const EffectPage* page) const
{
    return page != nullptr && ! fixedPage && effectId == EffectId::controllers && page->name == "Sequencer";
}

void ParameterEditor::buildPage()
{
    clearPage();

    const auto* page = getCurrentPage();
    const auto* geometry = page != nullptr ? layouts.findPageLayout (page->layoutId) : nullptr;

    if (geometry == nullptr)
        return;

    if (opensSequencer (page))
    {
        // A hidden page opens no dialog. Either way no controls are made for this page.
        if (isVisible())
            context.host.openSequencer();

        return;
    }

    createControlsFromLayout (page->pageControls, *geometry, false);
    createControlsFromLayout (page->parameterControls, *geometry, false);
    createControlsFromLayout (page->mixerControls, *geometry, true);

    // The tables come last, and so do their controls in the focus order, which follows the order
    // of the bindings.
    for (const auto* table : builtTables)
        createControlsFromLayout (table->controls, *geometry, false);

    mixerX = geometry->mixerX;
    announceOtherBlocks();
    refreshControlValues();

    // Meters and graphs are read as they go, and keep no value of their own.
    for (auto* control : bindings.getControls())
        if (auto* graph = dynamic_cast<ZnGraphCtrl*> (control))
            PageDisplay::awaitGraph (*graph);
        else if (dynamic_cast<ZnMeterCtrl*> (control) != nullptr && ! control->getLastRecord())
            control->awaitValue();
}

void ParameterEditor::createControlsFromLayout (const std::vector<ZnEditorControl>& items, const ZnPageLayout& geometry,
                                                bool mixerPlacement)
{
    const auto firmware = getFirmware();
    auto& holder = viewport != nullptr ? *viewport->getViewedComponent() : *this;

    for (const auto& item : items)
    {
        auto made = item.appliesTo (firmware)
                        ? context.controls.createControl (effectId, item, &geometry, mixerPlacement)
                        : nullptr;

        if (made == nullptr)
            continue;

        auto& control = bindings.addControl (std::move (made));
        auto& component = *control.asComponent();
        control.addChangeListener (this);

        // The control's visibility depends on this parameter, which need not have a control of its
        // own on the page.
        if (control.condition)
            watchValue (control.effectId, control.condition->parameterId);

        if (auto* dropDown = dynamic_cast<QB7DropDownCtrl*> (&control))
            dropDown->setPicker (&context.picker);

        // True passes on the events of nested components too, so the bubble also hears of the
        // mouse over a control's children.
        if (hoverWatcher != nullptr)
            component.addMouseListener (hoverWatcher.get(), true);

        if (item.alwaysOnTop)
            component.setAlwaysOnTop (true);

        component.setHasFocusOutline (item.kind != ControlKind::labelMenuArrow);
        // Visibility is set first because addChildComponent() leaves it alone, where
        // addAndMakeVisible() would show an empty control.
        component.setVisible (item.kind != ControlKind::emptyControl);
        holder.addChildComponent (component);

        // The area grows to fit the lowest control and never shrinks here: at a height of 400, a
        // control ending at 520 makes it 530, and one ending at 400 changes nothing.
        if (viewport != nullptr && component.getBottom() > holder.getHeight())
            holder.setSize (holder.getWidth(), component.getBottom() + scrollingMargin);
    }
}

void ParameterEditor::setFocusOrder (std::optional<ParamKey> focused)
{
    int order = 0;

    // Counting starts at 1, because JUCE reads 0 as no explicit order.
    for (auto* control : bindings.getControls())
        control->asComponent()->setExplicitFocusOrder (++order);

    // Taking the focus now would pull it away from a pop-up panel.
    if (! focused || ! isShowing() || context.panels.isPopupPanelVisible())
        return;

    // The rebuilt page may lack the control or hide it, and then the page itself takes the focus.
    auto* control = findControl (focused->effectId, focused->paramId);
    auto* component = control != nullptr ? control->asComponent() : nullptr;
    (component != nullptr && component->isVisible() ? component : this)->grabKeyboardFocus();
}

/** Controls report through the message queue, and a report dies with its control. */
void ParameterEditor::deliverPendingEdits()
{
    using enum PARAM_CHANGE_CODE;

    // Dispatching here runs changeListenerCallback() at once, before the control is deleted.
    // Clicks, modifier requests and context menus carry no edit and are dropped, as are reports
    // from ids that exist only in the editor.
    for (auto* control : getAllControls())
        if (const auto code = control->getChangeCode(); code != clicked && code != editModifier && code != contextMenu
                                                        && control->parameterId < firstEditorOnlyParamId)
            control->dispatchPendingMessages();
}

void ParameterEditor::clearPage()
{
    deliverPendingEdits();
    closeDropDownPickers();
    cancelPendingQueries();

    // A control deleted where it can be seen asks the window system whether the window is minimised, one round trip
    // each; hidden first, it asks nothing. The focused one goes as it always did, so that its focus moves on.
    for (auto* control : bindings.getControls())
        if (auto* component = control->asComponent(); ! component->hasKeyboardFocus (true))
            component->setVisible (false);

    bindings.clearControls();
    mixerX = 0;

    if (valueBubble != nullptr)
        valueBubble->hideNow();

    // Back to the visible size, or a shorter page would keep the scrolling range of a longer one.
    if (viewport != nullptr)
        viewport->getViewedComponent()->setSize (viewport->getWidth(), viewport->getHeight());

    repaint();
}

void ParameterEditor::dropTypedValues()
{
    for (auto* control : getAllControls())
        if (control->isEditorShown())
            control->hideEditor();
}

void ParameterEditor::closeDropDownPickers()
{
    for (auto* dropDown : PageDisplay::ofKind<QB7DropDownCtrl> (getAllControls()))
        dropDown->closePicker();

    dispatcher->cabinetActions.closePicker();
}

//==============================================================================
KVSEffectParam* ParameterEditor::findControl (uint16_t controlEffectId, uint16_t paramId) const
{
    const auto found = findControlsForParameter (controlEffectId, paramId);
    return found.empty() ? nullptr : found.front();
}

PageBindings::List ParameterEditor::findControlsForParameter (uint16_t controlEffectId, uint16_t paramId) const
{
    return bindings.find (controlEffectId, paramId);
}

PageBindings::List ParameterEditor::getAllControls() const
{
    auto controls = bindings.getControls();
    addPolledBindings (controls);
    return controls;
}

// The value is looked up for the channel that the block is on now, so after a change of channel
// the same call can give another value, or none until the unit has reported it.
std::optional<ParamValue> ParameterEditor::getCurrentValue (uint16_t valueEffectId, uint16_t paramId) const
{
    return context.effects.getParamValue (valueEffectId, paramId, context.device.getCurrentChannel (valueEffectId));
}

juce::String ParameterEditor::describeEdit (const ParameterChange& change) const
{
    const auto name = context.effects.getParameterDisplayName (change.effectId, change.paramId, &layouts);
    return name.isNotEmpty() ? name : QB7ComponentComm::describeEdit (change);
}

void ParameterEditor::setControlsEnabled (bool shouldBeEnabled)
{
    const auto wereEnabled = std::exchange (controlsEnabled, shouldBeEnabled);
    updatePageButtons();

    // Only going from enabled to enabled ends here. Disabling a page that is already disabled must
    // run on, since rebuildPage() relies on it for newly made controls.
    if (wereEnabled && shouldBeEnabled)
        return;

    // The focus is put to rest before the controls go off, as a disabled component cannot keep it,
    // and woken after they are on again.
    if (! shouldBeEnabled)
        restingFocus.rest();

    for (auto* control : getAllControls())
        if (dynamic_cast<KVSLabelComponent*> (control) == nullptr)
            control->asComponent()->setEnabled (shouldBeEnabled);

    // Some are disabled or dimmed by a value, and must stay so.
    if (shouldBeEnabled)
    {
        refreshControlValues();
        restingFocus.wake();
    }
}

void ParameterEditor::updateControlsEnabled()
{
    // Refreshed here as well, so that tick() sees no difference until the preset becomes known or
    // unknown again.
    presetKnown = context.device.getCurrentPresetNumber().has_value();
    setControlsEnabled (! operationRunning && presetKnown && context.device.isConnected()
                        && ! context.hub.arePortsSuspended());
}

void ParameterEditor::communicationPauseChanged() { updateControlsEnabled(); }

void ParameterEditor::inputPreferencesChanged()
{
    for (auto* control : getAllControls())
        applyInputPreferences (*control, context.settings);
}

void ParameterEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* control = dynamic_cast<KVSEffectParam*> (source))
        dispatcher->dispatch (*control);
}

void ParameterEditor::editModifier (KVSEffectParam& control)
{
    // Line breaks in the control's name become spaces one for one, so a name on two lines reads as
    // one in the dialog.
    if (control.modifierAttached)
        context.host.openModifierDialog (control.effectId, control.parameterId,
                                         control.getName().replaceCharacters ("\r\n", "  "));
}

} // namespace qb7
