/*
 * Shows a moving window of page numbers and turns button clicks into page requests. The
 * constructor builds the buttons that the skin element describes; one it lacks stays null, so
 * later code tests each pointer first. A click arrives in changeListenerCallback(), requestFor()
 * translates it, and setCurrentPage() updates the row before the owner is told. Within
 * setCurrentPage(), numbering comes before layout, because the widths are measured from the new
 * labels and fonts.
 */
#include "widgets/buttons/KVSPaginationComponent.h"

#include "base/Text.h"
#include "skin/SkinDrawing.h"
#include "skin/SkinValues.h"

namespace qb7
{

KVSPaginationComponent::KVSPaginationComponent (const SkinManager* document, const juce::XmlElement* element)
    : juce::Component ("PaginationWidget")
{
    const SkinAttributes keys { element };
    buttonGap = keys.getInt ("pixelBufferBtnBounds");
    dividerOffset = keys.getInt ("pixelBufferDivider");
    nextGap = keys.getInt ("pixelBufferBtnNext");
    lastGap = keys.getInt ("pixelBufferBtnLast");

    const auto addButton = [&] (const juce::String& widgetName)
    {
        auto button = createPaintedButtonFromWidget (document, findSkinWidget (element, widgetName), true);

        if (button != nullptr)
        {
            button->addChangeListener (this);
            addAndMakeVisible (*button);
        }

        return button;
    };

    btnFirst = addButton ("btnFirst");
    btnPrev = addButton ("btnPrev");

    for (size_t i = 0; i < pageButtons.size(); ++i)
        pageButtons[i] = addButton ("btn" + juce::String (i + 1));

    btnNext = addButton ("btnNext");
    btnLast = addButton ("btnLast");

    for (size_t i = 0; i < dividers.size(); ++i)
    {
        WidgetSkin skin;
        loadLabelSkin (document, findSkinWidget (element, "labelDivider" + juce::String (i + 1)), skin);
        dividers[i].applySkin (skin);
        // A divider that overlaps a button must not swallow its clicks.
        dividers[i].setInterceptsMouseClicks (false, false);
        addAndMakeVisible (dividers[i]);
    }

    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // layoutPageButtons() preserves the right edge set here, so this has to precede the first
    // setCurrentPage().
    setBounds (keys.getRectangle ("bounds"));
    setCurrentPage (1);
}

KVSPaginationComponent::~KVSPaginationComponent() = default;

void KVSPaginationComponent::setItemCounts (int newTotalItems, int newItemsPerPage)
{
    totalItems = std::max (0, newTotalItems);
    itemsPerPage = newItemsPerPage;
    // Rounds up without adding first, which could overflow: 41 items at 20 a page give 2 + 1 = 3.
    // No items give 0 pages, and a page size of 0 or less counts as one page.
    pageCount = itemsPerPage > 0 ? totalItems / itemsPerPage + (totalItems % itemsPerPage != 0 ? 1 : 0) : 1;

    setVisible (pageCount > 1);
    setCurrentPage (1);
}

void KVSPaginationComponent::setCurrentPage (int page)
{
    // The inner max keeps the range valid while pageCount is 0; the current page is then 1.
    currentPage = juce::jlimit (1, std::max (1, pageCount), page);
    updatePageButtons();
    updateNavigationButtons();
    layoutPageButtons();
}

KVSPaginationComponent::Request KVSPaginationComponent::requestFor (const KVSPaintedButton& button) const
{
    if (&button == btnFirst.get())
        return { Action::first, 1 };

    if (&button == btnPrev.get())
        return currentPage > 1 ? Request { Action::previous, currentPage - 1 } : Request {};

    if (&button == btnNext.get())
        return currentPage < pageCount ? Request { Action::nextOrLast, currentPage + 1 } : Request {};

    if (&button == btnLast.get())
        return { Action::nextOrLast, pageCount };

    // Relies on the label being the bare number that updatePageButtons() wrote.
    return { Action::numbered, readInteger (button.getLabelText()) };
}

void KVSPaginationComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* button = dynamic_cast<KVSPaintedButton*> (source);

    if (! isEnabled() || button == nullptr || button->getChangeCode() != PARAM_CHANGE_CODE::toggled)
        return;

    // Worked out before setCurrentPage() renumbers the row. With 20 pages and 1 to 5 showing, the
    // fifth button asks for 5, and afterwards that same button reads 7.
    if (const auto wanted = requestFor (*button); wanted.action != Action::none)
    {
        request = wanted;
        setCurrentPage (wanted.page);
        sendChangeMessage();
    }
}

void KVSPaginationComponent::updatePageButtons()
{
    constexpr auto shown = (int) numPageButtons;
    // Centres the window, then holds it inside the range. Of 20 pages, page 10 gives 8 to 12 and
    // page 19 gives 16 to 20. With 3 pages it starts at 1, and buttons 4 and 5 are disabled.
    auto page = std::max (1, std::min (currentPage - shown / 2, pageCount - shown + 1));

    for (auto& button : pageButtons)
    {
        if (button != nullptr)
        {
            button->setLabelText (juce::String (page));
            button->setLabelFont (page == currentPage ? button->secondaryFont : button->primaryFont);
            button->setEnabled (page <= pageCount);
        }

        // Counts for a missing button too, so the others keep their numbers.
        ++page;
    }
}

void KVSPaginationComponent::updateNavigationButtons()
{
    for (auto* button : { btnFirst.get(), btnPrev.get() })
        if (button != nullptr)
            button->setEnabled (currentPage > 1);

    for (auto* button : { btnNext.get(), btnLast.get() })
        if (button != nullptr)
            button->setEnabled (currentPage < pageCount);
}

void KVSPaginationComponent::layoutPageButtons()
{
    const juce::Component* previous = nullptr;

    const auto placeNext = [&previous] (juce::Component* button, int gap)
    {
        if (button == nullptr)
            return;

        // The first button present stays where it is and anchors the rest.
        if (previous != nullptr)
            button->setTopLeftPosition (previous->getRight() + gap, button->getY());

        previous = button;
    };

    for (size_t i = 0; i < pageButtons.size(); ++i)
    {
        if (auto* button = pageButtons[i].get())
        {
            const auto number = button->getLabelText();
            // Doubles the length with spaces, so that the margin grows with the digits: "12" is
            // measured as four characters.
            const auto padded = number.paddedRight (' ', number.length() * 2);

            button->setSize ((int) std::ceil (getTextWidth (button->getLabelFont(), padded)), button->getHeight());
            placeNext (button, buttonGap);
            dividers[i + 1].setTopLeftPosition (button->getRight() + dividerOffset, dividers[i + 1].getY());
        }
    }

    placeNext (btnNext.get(), nextGap);
    placeNext (btnLast.get(), lastGap);

    // withLeft() moves the left edge and keeps the right one. With the right edge at 800 and the
    // last button ending at 300, the row starts at 500 and is 300 wide.
    if (previous != nullptr)
        setBounds (getBounds().withLeft (getRight() - previous->getRight()));
}

} // namespace qb7
