#pragma once

#include "device/link/QB7ComponentComm.h"
#include "editors/EditorContext.h"
#include "editors/pages/PageBindings.h"
#include "editors/pages/PageChoice.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/PanelHost.h"

namespace qb7
{

class EditDispatcher;
class PagePoller;
class ParamValueBubble;

/** A page that shows one block's parameters as the layouts describe them, sends what the user does to the device, and
    keeps its controls in step with what the device reports.

    As it stands it has no page buttons and no variants, which suits a dialog: call showFixedPage() or setEffect(), and
    tick() on every tick. It listens to the device manager by itself. Message thread only.
*/
class ParameterEditor : public juce::Component,
                        public juce::ChangeListener,
                        public UndoManagerClient,
                        public QB7ComponentComm,
                        private DeviceManagerListener
{
public:
    /** What the layouts bind the input block's level meter to. */
    static constexpr uint16_t inputMeterParamId = 65520;

    /** On the standard layouts. */
    explicit ParameterEditor (const EditorContext&);
    ParameterEditor (const EditorContext&, const EffectLayoutManager&);
    ~ParameterEditor() override;

    /** Shows a block, or nothing for 0, on the page where its type was left. */
    void setEffect (uint16_t newEffectId, bool requestValues);

    /** Builds one page by name, afresh, and stays on it. The page is empty when the layouts have no such page. */
    void showFixedPage (uint16_t newEffectId, const juce::String& variantName, const juce::String& pageName);

    /** Does nothing for a slot without a page. */
    void selectPage (int slot);

    /** Does nothing while a pop-up panel is showing. */
    void stepPage (bool forward);

    /** Polls while the page is showing, and always services its request queue. */
    virtual void tick();

    /** Labels are left as they are. */
    void setControlsEnabled (bool);
    bool areControlsEnabled() const noexcept { return controlsEnabled; }

    void communicationPauseChanged();

    /** Call when the knob-tracking or the mouse-scrolling preference has changed. */
    void inputPreferencesChanged();

    /** Has the device turn to this block, as after a change of preset: on the first tick on which the page is on the
        screen, so that a page kept hidden, as the expert page behind the standard one, turns it to nothing.
    */
    void requestParameterValues();

    /** Has every value read again on the next tick. */
    void rebuildObjectSet();

    /** Closes the picker if this page or one of its controls opened it. */
    void closeDropDownPickers();

    /** Closes every control's editor without sending what was typed: it was meant for a sound that has gone. */
    void dropTypedValues();

    /** Empties the page, at quit or when the device changes. The next setEffect() builds it again. */
    void closePickersAndRefresh();

    /** What the M key and a context click do. Opens the modifier dialog for a parameter that can carry a modifier. */
    virtual void editModifier (KVSEffectParam&);

    //==============================================================================
    const EditorContext& getContext() const noexcept { return context; }
    const EffectLayoutManager& getLayouts() const noexcept { return layouts; }
    uint16_t getEffectId() const noexcept { return effectId; }
    int getBlockType() const { return effectIdToType (effectId); }

    /** The parameter that chooses the block's model, or ParamId::none. */
    uint16_t getPollParamId() const noexcept { return variantParameters.polled; }

    /** Null while there is none. */
    const EffectPage* getCurrentPage() const { return fixedPage ? *fixedPage : pages.getSelectedPage(); }
    const PageChoice& getPages() const noexcept { return pages; }
    const PageBindings& getBindings() const noexcept { return bindings; }

    /** The first of findControlsForParameter(), or null. A hidden binding is no component. */
    KVSEffectParam* findControl (uint16_t controlEffectId, uint16_t paramId) const;
    virtual PageBindings::List findControlsForParameter (uint16_t controlEffectId, uint16_t paramId) const;

    /** The page's own controls, then those of addPolledBindings(). */
    PageBindings::List getAllControls() const;

    /** While the user sees the page, how many of its controls still wait for the unit's value; otherwise none. */
    int countWaitsOnScreen() const;

    /** What the device last reported for the channel that the block is on. */
    std::optional<ParamValue> getCurrentValue (uint16_t valueEffectId, uint16_t paramId) const;

    /** Shows a value that is in the effect manager already, with all that depends on it. May rebuild the page. */
    void showValue (const ParamValue&);

    /** Records the page's edits in a history that outlives it, in place of its own: for pages that edit one block
        with other panels, so that Undo takes back the block's last edit wherever it was made. Null for its own again.
    */
    void shareUndoHistory (juce::UndoManager* history) { sharedHistory = history; }

    juce::UndoManager& getUndoManager() override { return sharedHistory != nullptr ? *sharedHistory : undoManager; }

    /** The parameter's name on the pages. */
    juce::String describeEdit (const ParameterChange&) const override;

    /** Takes the change codes of controls: register the page with any control that is made elsewhere. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void paint (juce::Graphics&) override;

protected:
    struct VariantParameters
    {
        uint16_t polled = ParamId::none;   ///< Read in every round of polling.
        uint16_t selector = ParamId::none; ///< Its value chooses the variant.
    };

    virtual VariantParameters getVariantParameters (int /*blockType*/) const { return {}; }

    /** Both parameters are the one that chooses the model of that block type. */
    static VariantParameters getModelParameters (int blockType);

    /** Replaces the controls with those of the current page. */
    virtual void buildPage();

    /** Deletes the controls. Edits that are still on their way are sent all the same. */
    virtual void clearPage();

    /** For controls that a subclass makes itself, which it also adds in findControlsForParameter(). */
    virtual void addPolledBindings (PageBindings::List&) const {}

    /** Makes the ten buttons from a skin widget, which may be null: in a column, or in a row. */
    enum class ButtonFlow { column, row };
    void createPageButtons (const juce::XmlElement* widget, ButtonFlow);

    /** From now on the controls go into an area that scrolls vertically. */
    void createScrollingArea (juce::Rectangle<int>);

    /** From now on knobs without a readout show their value under the mouse. */
    void createValueBubble();

    /** Painted on pages that have a mixer column, with its x counted from that column's. */
    void setMixerBackground (const RectStyle& style) { mixerBackground = style; }

    /** Builds the current page again and polls all of it. */
    void rebuildPage();

    /** Shows the last known values, and marks as waiting those that the unit is still to tell. */
    void refreshControlValues();

    /** After the values of the sound before have gone: every control waits, typed values, meters and graphs too. */
    void awaitAllValues();

    const EditorContext context;

private:
    class HoverWatcher;
    using Tables = std::vector<const ControlTable*>;

    void deviceStatusChanged (OperationStatus) override;

    void onParameterUpdate (const ParamValue&) override;
    void onParameterQueryReply (const ParamValue& record) override { onParameterUpdate (record); }
    void onIndexedValue (uint16_t, int line, uint32_t stamp) override;
    void onIndexedData (uint16_t, int line, std::span<const float>) override;
    void onParameterFlag (uint16_t, uint16_t, uint32_t modifierId) override;
    void onValueSet (uint16_t, const std::array<float, 4>&) override;
    void onEditUnconfirmed (const ParameterChange&, EditAnswer) override;

    /** An edit lands on whatever preset the unit plays, so the controls take none while an operation runs, while the
        link is down or paused, and while no preset is known, as after a failure that the unit stayed silent through.
    */
    void updateControlsEnabled();

    /** The meters wait for the unit's next reading: the last one, frozen, would pass for a live level. */
    void awaitLevels();

    void beginBlock (uint16_t newEffectId);
    void fillPages();
    void updatePageButtons();
    void deliverPendingEdits() override;
    void announceOtherBlocks();
    void sendDueAnnouncements();
    int watchValue (uint16_t watchedEffectId, uint16_t paramId);
    Tables findTablesToShow();
    VersionControl::Version getFirmware() const;
    void createControlsFromLayout (const std::vector<ZnEditorControl>&, const ZnPageLayout&, bool mixerPlacement);
    void setFocusOrder (std::optional<ParamKey> focused);
    bool opensSequencer (const EffectPage*) const;

    const EffectLayoutManager& layouts;
    uint16_t effectId = EffectId::none;
    VariantParameters variantParameters;
    PageChoice pages;
    std::optional<const EffectPage*> fixedPage;
    std::optional<int> slotLeft;   ///< the slot that selectPage() came from, for a page that opens a dialog instead
    std::optional<int> dialogSlot; ///< the slot of that page, when the page went back from it, for the next step
    const EffectPage* builtPage = nullptr;
    Tables builtTables;
    bool controlsEnabled = true, operationRunning = false, presetKnown = false;
    bool blockAnnouncementDue = false, otherBlocksAnnouncementDue = false;
    bool unitUnanswered = false;
    uint32_t valuesGeneration = 0;
    RestingFocus restingFocus { *this };

    RectStyle mixerBackground;
    int mixerX = 0;
    juce::UndoManager undoManager;
    juce::UndoManager* sharedHistory = nullptr;

    std::vector<std::unique_ptr<RectTextButton>> pageButtons;
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<ParamValueBubble> valueBubble;
    std::unique_ptr<HoverWatcher> hoverWatcher;
    PageBindings bindings;
    std::unique_ptr<PagePoller> poller;
    std::unique_ptr<EditDispatcher> dispatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterEditor)
};

} // namespace qb7
