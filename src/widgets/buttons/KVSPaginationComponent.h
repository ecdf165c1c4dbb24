#pragma once

#include "widgets/buttons/KVSPaintedButton.h"
#include "widgets/text/KVSLabelComponent.h"

namespace qb7
{

/** The page selector under a table of results: First, Prev, five page numbers around the current one, Next and Last.

    A click moves the current page and sends a change message; the owner reads getRequest() and fetches that page.
    The row keeps its right edge while the numbers change width. Message thread only.
*/
class KVSPaginationComponent : public juce::Component,
                               public KVSResizableComponent,
                               public juce::ChangeBroadcaster,
                               private juce::ChangeListener
{
public:
    /** Builds the row from a PaginationWidget element, leaving out the buttons and dividers that it lacks. */
    KVSPaginationComponent (const SkinManager*, const juce::XmlElement*);
    ~KVSPaginationComponent() override;

    /** Goes back to page 1, and shows the row only if there is more than one page. */
    void setItemCounts (int totalItems, int itemsPerPage);

    /** Numbers, marks, enables and lays out the buttons for that page (from 1), without a change message. */
    void setCurrentPage (int page);

    int getCurrentPage() const noexcept  { return currentPage; }
    int getPageCount() const noexcept    { return pageCount; }
    int getTotalItems() const noexcept   { return totalItems; }
    int getItemsPerPage() const noexcept { return itemsPerPage; }

    enum class Action { none, first, previous, numbered, nextOrLast };

    struct Request
    {
        Action action = Action::none;
        int page = 0;

        bool operator== (const Request&) const = default;
    };

    /** What the last click asked for. */
    Request getRequest() const noexcept { return request; }

private:
    static constexpr size_t numPageButtons = 5;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    Request requestFor (const KVSPaintedButton&) const;
    void updatePageButtons();
    void updateNavigationButtons();
    void layoutPageButtons();

    int buttonGap = 0, dividerOffset = 0, nextGap = 0, lastGap = 0;
    std::unique_ptr<KVSPaintedButton> btnFirst, btnPrev, btnNext, btnLast;
    std::array<std::unique_ptr<KVSPaintedButton>, numPageButtons> pageButtons;
    std::array<KVSLabelComponent, numPageButtons + 1> dividers; /**< The first stands before the numbers. */
    int totalItems = 0, itemsPerPage = 0, pageCount = 0, currentPage = 1;
    Request request;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVSPaginationComponent)
};

} // namespace qb7
