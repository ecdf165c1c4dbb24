#pragma once

#include "manager/SearchField.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/browser/BrowserEntries.h"

namespace qb7
{

class CommandPerformer;
class Launcher;

/** The manager's file browser: a searchable list of the presets or cabinets that were found in files, from which the
    user drags them into the device's memory. It keeps one list for each tab. Owned by the manager dialog.
*/
class BrowserListComponent : public juce::Component, private juce::ChangeListener
{
public:
    BrowserListComponent (const ManageServices&, const SkinManager&, CommandPerformer&, Launcher&, BrowserChooserDlg&);
    ~BrowserListComponent() override;

    /** Shows that tab's entries, unfiltered. */
    void showTab (ManageTab);

    /** The current tab's entries. Call updateList() after changing them. */
    BrowserEntries& getEntries() { return entryLists[(size_t) listIndex]; }

    void updateList (BrowserOrder = BrowserOrder::unchanged);

    /** Entries that are filtered out have no row, and are never counted or selected. */
    int getNumItems (bool selectedOnly) const { return selectedOnly ? list.getNumSelected() : list.getNumItems(); }
    std::vector<BrowserEntry> getSelectedEntries() { return getEntries().getCopies (getIds (true)); }

    enum class Select
    {
        all,
        none,
        inverse
    };
    void selectItems (Select);

    void markSelectedFavorites (BrowserEntries::Mark);
    void clearFavorites();
    void setShowOnlyFavorites (bool);
    bool isShowingOnlyFavorites() const { return showOnlyFavorites; }

    void clearItems (bool all);
    void showSelectedInFolder();
    void setSearchActive (bool);

    /** With no paths, the user is asked for a folder. What is found replaces the entries, unless `append` is set. */
    void scan (const juce::StringArray& paths, bool append);
    void openBankFile();
    void saveListAsBank();

    /** Called when a scan's results have been added. */
    std::function<void()> onFilled;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    BrowserEntries::Ids getIds (bool selectedOnly) const;
    void updateListInPlace();
    void rowsDropped();
    void filesDropped (juce::StringArray paths);
    void showContextMenu();

    const ManageServices services;
    CommandPerformer& commands;
    Launcher& launcher;
    BrowserChooserDlg& scanDialog;

    juce::Colour backgroundColour { 0xff555555 }, searchBarColour { 0xffd3d3d3 };
    int searchBarHeight = 30;
    SearchField searchField;
    KvsScrollableListCtrl list { 0, 0, 0, 0 };

    std::array<BrowserEntries, 2> entryLists;
    ManageTab listIndex = ManageTab::presets;
    bool showOnlyFavorites = false;
};

} // namespace qb7
