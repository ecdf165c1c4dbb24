#pragma once

#include "sharing/SharingServices.h"
#include "sharing/view/SearchBox.h"
#include "sharing/view/VornChangeDetailsComponent.h"
#include "sharing/view/VornChangeTableListBox.h"
#include "widgets/buttons/KVSPaginationComponent.h"

namespace qb7
{

/** The preset-sharing dialog: searches the Vorn-Change service, shows the results and downloads them.
    A subclass takes them to the device. Cabinets get a tab only in a skin that has one. Message thread only.
*/
class VornChange : public juce::Component, private ResultBrowser::View
{
public:
    struct DeviceInfo
    {
        int model = 0, scratchpadCount = 0;
        std::vector<int> productCodes; ///< The models that the product menu offers.
    };

    explicit VornChange (const SharingServices&);

    /** Activates the dialog. It searches, unless it still has the results from when it was closed. */
    void setDeviceAndRefresh (DeviceInfo);

    /** Deactivates the dialog and cancels its requests. */
    virtual void closeDialog();

    /** Back to the first page of the default search; what the user has typed stays. */
    virtual void resetSearchState();

    /** True while a search or a download is under way. */
    bool isWaitingForService() const { return client.isBusy(); }

    void paint (juce::Graphics&) override;

protected:
    virtual void sendPresetToDevice (const Bytes& file, bool audition) = 0;
    virtual void sendCabToDevice (const Bytes& file, bool audition, int scratchpad) = 0;

    void setControlsEnabled (bool);

    const SharingServices services;

private:
    /** The widgets of one kind of result. There is no button when the skin does not offer that kind. */
    struct Tab
    {
        std::unique_ptr<VornChangeTableListBox> table;
        std::unique_ptr<RectTextButton> button;
        std::unique_ptr<KVSLabelComponent> count;
    };

    /** Lets the dialog follow a broadcaster without being a listener that its subclass would inherit. */
    struct Follower final : juce::ChangeListener
    {
        explicit Follower (std::function<void()> actionToRun) : action (std::move (actionToRun)) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { action(); }

        std::function<void()> action;
    };

    using MenuItems = std::vector<std::pair<int, juce::String>>;

    juce::String getSearchTerms() const override { return searchBox.getText(); }
    juce::String getFilterText() const override { return filterBox.getText(); }
    void resultsChanged() override;
    void resultVisited() override;

    void createSearchControls();
    void createTab (ResultKind, const char* tableName, const char* buttonName, const char* countName);
    void selectTab (ResultKind);
    void fitTablesToSplitter();
    void showFilters();

    void showMenu (juce::Component& target, const MenuItems&, std::function<void (int)> onChoice);
    void showFilterMenu (juce::Component& target, std::span<const char* const> names, int& choice);
    void showProductMenu();
    void showItemsPerPageMenu();

    void perform (DetailsRequest);
    void download (SharingClient::Purpose);

    /** Whatever the user asked the download for is not done, and they are told why. */
    void tellDownloadFailed (SharingClient::Purpose, ResultKind, const juce::String& name, const juce::String& fault);
    void saveToDisk (ResultKind, const juce::String& fileName, Bytes file);

    const SkinSection section;
    SharingClient client;
    ResultBrowser browser;
    DeviceInfo deviceInfo;
    bool controlsEnabled = true, showsWaitCursor = false;
    SafePointer<Component> focusBeforeDisabling;

    Follower pageFollower, splitterFollower;
    SearchBox searchBox, filterBox;
    std::unique_ptr<juce::Drawable> logo;
    std::vector<std::unique_ptr<KVSLabelComponent>> captions;
    std::unique_ptr<RectTextButton> ddSearchFields, ddSearchSetups, ddSearchProducts, ddResultsPerPage;
    std::unique_ptr<KVSDrawableButton> helpSearch;
    std::unique_ptr<KVSPaintedButton> btnSearch;
    KVSPaginationComponent pagination;
    std::array<Tab, 2> tabs;
    std::unique_ptr<KVSLabelComponent> headerOverlay;
    VornChangeDetailsComponent details;
    std::unique_ptr<KVSWindowSplitter> splitter;
};

} // namespace qb7
