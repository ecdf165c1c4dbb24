/*
 * Shows the series-or-parallel selectors of the slots, with a note in place of the selector for
 * the slot after the amp loop. The slots' blocks come in through showSlots, the routing mode
 * through a watcher registered with the editor's link. Both are kept in members, and
 * updateSelectors works out from them afresh what is visible and enabled.
 */
#include "editors/mix/RoutingPage.h"

#include "editors/block/BlockEditorLink.h"

namespace qb7
{

namespace
{
/** Parameters of the preset. The mode is the number, from 1, of the slot that follows the amp loop. */
constexpr uint16_t firstSlotRoutingParam = 19, routingModeParam = 63;
} // namespace

RoutingPage::RoutingPage (const SkinSection& page, int columnSpacing, const EditorContext& context,
                          BlockEditorLink& deviceLink)
    : link (deviceLink), selectors (*this, page, context, link)
{
    firstSlotLabel = page.addLabel (*this, "labelFx1");

    for (int i = 0; i < numBlockSlots - 1; ++i)
        postLabels.push_back (page.withOrigin ({ i * columnSpacing, 0 }).addLabel (*this, "labelPost"));

    modeWatcher.effectId = EffectId::patchControl;
    modeWatcher.parameterId = routingModeParam;
    modeWatcher.onMode = [this] (int mode)
    {
        if (std::exchange (routingMode, mode) != mode)
            updateSelectors();
    };

    link.addControl (modeWatcher, *this);
    updateSelectors();
}

RoutingPage::~RoutingPage() { link.removeControl (modeWatcher); }

void RoutingPage::showSlots (const std::array<uint16_t, numBlockSlots>& newSlots)
{
    slots = newSlots;
    updateSelectors();
}

void RoutingPage::rebuild()
{
    selectors.rebuild ([] (ZnEditorControl&) { return true; });
    updateSelectors();
}

void RoutingPage::updateSelectors()
{
    // The mode counts from 1, the slots here from 0: mode 2 gives slot 1, so the first note shows
    // and the selector of parameter 20 hides. The initial mode 0 gives -1, which matches no note.
    const auto firstPostSlot = routingMode - 1;

    for (int slot = 1; auto& label : postLabels)
        label->setVisible (slot++ == firstPostSlot);

    for (const auto& selector : selectors)
    {
        const auto slot = selector->parameterId - firstSlotRoutingParam;
        const auto holdsBlock =
            juce::isPositiveAndBelow (slot, numBlockSlots) && slots[(size_t) slot] != EffectId::none;

        selector->asComponent()->setVisible (slot != firstPostSlot);
        selector->asComponent()->setEnabled (holdsBlock);
    }

    link.rebuildObjectSet();
}

} // namespace qb7
