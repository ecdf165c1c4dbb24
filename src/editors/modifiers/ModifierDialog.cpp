/*
 * Builds the pop-up that edits one parameter's modifier, from the layout page that suits the
 * firmware and the chosen basic or expert view. A control's change message reaches
 * changeListenerCallback, which hands the edit to the link; the link talks to the unit and writes
 * the answers back into the same controls. The controls are destroyed and made again on opening
 * and on a change of view; on a change of view the link keeps the modifier it has found. The
 * owner's tick drives polling, the request queue and the enabled state of the controls.
 */
#include "editors/modifiers/ModifierDialog.h"

#include "editors/pages/ValueCoding.h"

#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "device/protocol/ParameterNames.h"
#include "editors/RestingOperations.h"
#include "model/EffectManager.h"
#include "model/layout/EffectLayoutManager.h"
#include "widgets/dials/KVSRotaryKnob.h"

namespace qb7
{
namespace
{

// Gives the first page numbered 0 that applies to this firmware, or null if the layout, its
// variant or such a page is lacking; the dialog then shows no parameter controls.
const EffectPage* findModifierPage (const EffectLayoutManager& layouts, VersionControl::Version firmware)
{
    if (const auto* layout = layouts.findLayoutForEffectType (BlockType::modifier))
        if (const auto* variant = EffectLayoutManager::findEffectVariant (*layout, {}))
            for (const auto& page : variant->pages)
                if (page.pageNum == 0 && page.appliesTo (firmware))
                    return &page;

    return nullptr;
}

void setUpKnob (KVSRotaryKnob& knob)
{
    knob.disableOnPrefix = false;

    if (knob.parameterId != paramId ("MOD_MIN") && knob.parameterId != paramId ("MOD_MAX"))
        return;

    knob.setValueEntryEnabled (false);
    knob.setReadoutAlpha (0.6f);

    if (auto* readout = knob.getValueReadout())
        readout->setTooltip ("Min and Max can not be edited through direct entry.\n"
                             "Their range of values are determined by the parameter being modified.\n\n"
                             "Please use the knob below to change the value.");
}

} // namespace

ModifierDialog::ModifierDialog (const EditorContext& contextToUse)
    : ModifierDialog (contextToUse, { contextToUse.skin, "ModifierDialog" })
{
}

// The initialisers depend on the order of the members in the class: the buttons come before the
// offsets, which record their places in the skin while nothing has moved them yet, and the
// controls before the link, which works on that same list.
ModifierDialog::ModifierDialog (const EditorContext& contextToUse, const SkinSection& section)
    : OverlayDialog (section),
      context (contextToUse),
      basicFrame (section["dlgBasic"].getBounds().withCentre (viewBounds.getCentre())),
      expertFrame (section["dlgExpert"].getBounds().withCentre (viewBounds.getCentre())),
      sourceEditButton (QB7RectTextBtn::createFromWidget (context.skin, section.find ("btnSourceEdit"))),
      expertButton (QB7RectTextBtn::createFromWidget (context.skin, section.find ("btnExpertMode"))),
      sourceEditOffset (sourceEditButton->getPosition()),
      expertOffset (expertButton->getPosition()),
      link (context.getCommContext(), *this, controls),
      sourceEditor (context)
{
    setName ("ModifierDialog");
    setFrame (basicFrame);

    sourceEditButton->Component::setName ("btnSourceEdit");
    sourceEditButton->onClick = [this] { sourceEditor.open (link.getSource().intValue); };
    expertButton->Component::setName ("btnExpertMode");
    expertButton->onClick = [this] { rebuildControls (! expertButton->getToggleState()); };
    link.onStateChanged = [this] { updateSourceEditButton(); };
    link.onValueNotTaken = [this] (const juce::String& text)
    { context.panels.showBubbleMessage (text, ValueCoding::untakenValueNoticeMs); };
    link.onAttachFailed = [this] (bool answered)
    {
        context.prompts.showAlert (Prompts::Icon::warning, titleLabel->getText(),
                                   answered ? "The QB7 attached no modifier, so the source is still None."
                                            : "The QB7 did not answer whether it attached a modifier. The source is "
                                              "read again, and shows what the QB7 holds once it answers.");
    };

    addChildComponent (*sourceEditButton);
    addAndMakeVisible (*expertButton);
    addChildComponent (sourceEditor);
    context.device.addListener (this);
}

ModifierDialog::~ModifierDialog() { context.device.removeListener (this); }

// The preset list stays open to clicks while the dialog is shown.
void ModifierDialog::deviceStatusChanged (OperationStatus status)
{
    if (startsReplacingTheSound (status))
        link.cancelPendingRequests();
}

void ModifierDialog::open (uint16_t effectId, uint16_t parameter, const juce::String& label)
{
    juce::String title ("Edit Modifier");

    if (const auto block = effectIdToName (effectId); block.isNotEmpty())
        title << ": " << block;

    if (const auto name = label.isNotEmpty()
                              ? label
                              : context.effects.getParameterDisplayName (effectId, parameter, &context.layouts);
        name.isNotEmpty())
        title << " - " << name;

    titleLabel->setText (title, juce::dontSendNotification);

    if (const auto block = context.device.getBlockRecord (effectId))
        context.effects.editParamStringList (
            EffectId::modifier1, ParamId::modifierChannel, EffectManager::IfMissing::skip,
            [&] (ParamStringList& list) { list.maximum = (float) block->numChannels; });

    // The old controls go first: clearing them delivers their waiting edits, which must still
    // reach the link under the previous owner. After setOwner, a waiting source change would
    // attach a modifier to the new parameter instead.
    clearControls();
    link.codec.model = context.device.getModelByte();
    link.setOwner (effectId, parameter);
    showAndTakeFocus();
    rebuildControls (false);
}

// Closes one layer per request: the source editor first, and the dialog itself on the next
// request.
void ModifierDialog::requestClose()
{
    if (sourceEditor.isVisible())
        sourceEditor.requestClose();
    else if (std::ranges::none_of (controls, &KVSEffectParam::isEditorShown))
        closeDialog();
}

void ModifierDialog::closeDialog()
{
    sourceEditor.requestClose();
    clearControls();
    setVisible (false);
}

// Serves both opening and the switch between the basic and expert views. The frame is set before
// anything is placed, since the buttons and the controls are positioned relative to it.
void ModifierDialog::rebuildControls (bool expert)
{
    clearControls();
    setFrame (expert ? expertFrame : basicFrame);
    expertButton->setToggleState (expert, juce::dontSendNotification);
    expertButton->setTopLeftPosition (getFrame().getPosition() + expertOffset);
    sourceEditButton->setTopLeftPosition (getFrame().getPosition() + sourceEditOffset);

    const auto& layouts = expert ? context.expertLayouts : context.layouts;
    const auto version = context.device.getFirmwareVersion();
    const auto firmware = VersionControl::withoutBetaFlag ((int) version.major, (int) version.minor);

    if (const auto* page = findModifierPage (layouts, firmware))
        if (const auto* geometry = layouts.findPageLayout (page->layoutId))
            for (const auto* items : { &page->pageControls, &page->parameterControls })
                for (const auto& item : *items)
                    if (item.appliesTo (firmware))
                        addControl (item, *geometry);

    // The new controls carry the id they were made with, so the link points them at the attached
    // modifier, if there is one, and makes their values due for reading.
    link.bindControls();
    updateEnablement();
}

void ModifierDialog::addControl (const ZnEditorControl& item, const ZnPageLayout& geometry)
{
    auto made = context.controls.createControl (EffectId::modifier1, item, &geometry, false);

    if (made == nullptr)
        return;

    auto& control = *controls.emplace_back (std::move (made));
    control.addChangeListener (this);

    if (auto* dropDown = dynamic_cast<QB7DropDownCtrl*> (&control))
        dropDown->setPicker (&context.picker);
    else if (auto* knob = dynamic_cast<KVSRotaryKnob*> (&control))
        setUpKnob (*knob);

    auto& component = *control.asComponent();
    component.setHasFocusOutline (item.kind != ControlKind::labelMenuArrow);
    // The size counts this control too, so the order runs 1, 2, 3; JUCE takes 0 to mean that no
    // order was set.
    component.setExplicitFocusOrder ((int) controls.size());
    // The layout's positions are relative to the area below the title: in a frame at (300, 200), a
    // control at (10, 20) goes to x 310 and y 220 plus the title height.
    component.setTopLeftPosition (component.getPosition() + getFrame().getPosition().translated (0, usualTitleHeight));

    // Behind the two buttons, which stand in the gaps between the controls.
    addAndMakeVisible (component, 0);
}

void ModifierDialog::clearControls()
{
    for (const auto& control : controls)
    {
        // Delivers a waiting change at once, through changeListenerCallback to the link. Left for
        // later, it would be lost with the control, which is destroyed below.
        control->dispatchPendingMessages();
        control->hideEditor();

        if (auto* dropDown = dynamic_cast<QB7DropDownCtrl*> (control.get()))
            dropDown->closePicker();
    }

    controls.clear();
}

KVSEffectParam* ModifierDialog::findControl (uint16_t parameter) const
{
    const auto found = std::ranges::find (controls, parameter, &KVSEffectParam::parameterId);
    return found != controls.end() ? found->get() : nullptr;
}

void ModifierDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (const auto* control = dynamic_cast<KVSEffectParam*> (source))
        link.sendEdit (*control);
}

void ModifierDialog::tick()
{
    // Reading stops while the dialog is hidden, the source editor covers it or the unit is
    // disconnected. The queue below is processed all the same, so that an edit delivered by
    // closing the dialog still goes out.
    if (isVisible() && ! sourceEditor.isVisible() && context.device.isConnected())
        link.poll();

    sourceEditor.getPage().tick();
    link.processRequestQueue();

    if (isVisible())
        updateEnablement();
}

void ModifierDialog::updateSourceEditButton()
{
    const auto& source = link.getSource();
    const auto hasPage = ControllerEditor::hasPageFor (source.intValue);

    // Keeps the text up to the first space: a source called "LFO 1" gives "Edit LFO".
    sourceEditButton->setText (hasPage ? "Edit " + source.text.upToFirstOccurrenceOf (" ", false, false)
                                       : juce::String());
    sourceEditButton->setVisible (hasPage);
}

void ModifierDialog::updateEnablement()
{
    const auto inFront = ! sourceEditor.isVisible();
    // A layout without a source control counts as having a source, since otherwise its other
    // controls could stay disabled with no way to choose one. With the source control present,
    // source 0 leaves those others disabled.
    const auto hasSource = link.getSource().intValue != 0 || findControl (ParamId::modifierSource) == nullptr;

    closeButton->setVisible (inFront);

    // While a modifier is being attached, the source can't be chosen again: it shows the unit's until the unit answers.
    for (const auto& control : controls)
        control->asComponent()->setEnabled (control->parameterId == ParamId::modifierSource
                                                ? ! link.isAttaching()
                                                : inFront && getModifierId() != EffectId::none && hasSource);
}

} // namespace qb7
