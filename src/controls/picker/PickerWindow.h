#pragma once

#include "controls/picker/PickerRequest.h"
#include "widgets/KVSResizableComponent.h"
#include "widgets/RectStyle.h"

namespace qb7
{

class Clock;
class GlobalConfiguration;
class KvsScrollableListCtrl;
class Prompts;
class QB7ImageDepot;
class SkinManager;
struct PickerWidgets;

/** The searchable chooser for long lists: presets, cabinets, the values of a parameter. It veils the whole of its
    parent, which builds it once and adds it hidden.

    It serves one listener at a time and never acts on a choice: it stores the result and sends a change message. The
    listener reads getResult(), acts, and calls closePicker() after a cancel, or after a choice unless isPinned().
    A listener that may be deleted first calls closeFor() in its destructor. Message thread only.
*/
class PickerWindow final : public juce::Component,
                           public juce::ChangeBroadcaster,
                           public KVSResizableComponent,
                           private juce::ChangeListener
{
public:
    enum class Result { none = 0, cancelled = 1, chosen = 2, refreshRequested = 3, manageRequested = 4 };

    /** All of it outlives the picker. */
    struct Services
    {
        const SkinManager& skin;
        const QB7ImageDepot& images;
        GlobalConfiguration& settings;
        Prompts& prompts;
        const Clock& clock;
    };

    /** Choices this soon after opening are dropped, so that the click which opened the picker cannot also choose. */
    static constexpr int choiceDelayMs = 200;

    /** A widget that the section does not name is a feature that this picker lacks. */
    PickerWindow (const Services&, int width, int height, const juce::String& sectionName = "PickerWindow");
    ~PickerWindow() override;

    /** Opens the picker, or fills it anew, for this listener alone; it may be null. With Command held it opens pinned.
     */
    void showForControl (juce::ChangeListener*, PickerRequest);

    /** Hides the picker and forgets its items and its listener. */
    void closePicker();

    bool isOpenFor (const juce::ChangeListener* candidate) const { return isVisible() && listener == candidate; }

    /** Closes the picker if it is open for this listener. */
    void closeFor (const juce::ChangeListener*);

    Result getResult() const noexcept { return result; }
    const std::vector<int>& getResultIds() const noexcept { return resultIds; }
    int getFirstResultId() const noexcept { return resultIds.empty() ? 0 : resultIds.front(); }

    /** To open the picker as it was after `refreshRequested`, put these two into the next request. */
    bool isPinned() const noexcept { return pinned; }
    juce::String getSearchText() const;

    /** Off while a device operation runs. */
    void setControlsEnabled (bool);

    /** Shows the Shift key on the cab-lock button, unless the user has clicked that on. */
    void tick();

    /** The colour for an item that should stand back, such as an empty slot. */
    juce::Colour getNumbersColour() const noexcept { return numbersColour; }

    /** Null when the section has no list. */
    KvsScrollableListCtrl* getList() const;
    juce::Rectangle<int> getDialogBounds() const noexcept { return dialogBounds; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void connectWidgets();
    void showButtons();
    void showBanks();
    void showFilterColour();
    void fillList();
    void focusList();
    void setSearchText (const juce::String&);
    void setPinned (bool);
    void toggleMultiSelection();
    void toggleSorting();

    void listChanged();
    void searchFieldChanged();
    void chooseSelected();
    void saveSelection();
    bool isTooSoonToChoose() const;
    void setResult (Result, std::vector<int> ids = {});

    void chooseFilterColour();
    void chooseAssignedColour();
    void assignColour (juce::Colour);
    void readAssignedColours();
    void exportItems();

    const Services services;
    juce::Rectangle<int> dialogBounds;
    juce::Colour overlayColour, dialogColour, numbersColour;
    std::unique_ptr<PickerWidgets> widgets;

    const juce::ChangeListener* listener = nullptr;
    PickerRequest request;
    Result result = Result::none;
    std::vector<int> resultIds;
    juce::Colour filterColour;
    int64_t shownAtMs = 0;
    bool pinned = false, cabLockLatched = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PickerWindow)
};

} // namespace qb7
