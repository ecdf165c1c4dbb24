/*
 * Shows the preset's slots as mix columns on one page and the routing on another, and keeps the
 * meters supplied. showPreset hands each slot's block to its column and level source. On ticks of
 * the mix page, pollLevels requests levels from each source that is free; onValueSet stores the
 * answers and showLevels passes them to the columns. Both pages exist all the time, and
 * showCurrentPage only switches their visibility.
 */
#include "editors/mix/MixRoutingPanel.h"

#include "device/link/MidiProcessing.h"
#include "editors/EditorContext.h"
#include "editors/block/BlockEditorLink.h"
#include "editors/block/ChannelMenus.h"
#include "model/GlobalConfiguration.h"
#include "widgets/PanelHost.h"

namespace qb7
{

namespace
{
SkinSection getPage (const SkinSection& section, const char* tag)
{
    return { section.getSkin(), section.exists() ? section.getElement()->getChildByName (tag) : nullptr };
}
} // namespace

MixRoutingPanel::MixRoutingPanel (const EditorContext& editorContext, BlockEditorLink& deviceLink)
    : QB7ComponentComm (editorContext.getCommContext(), this), context (editorContext), link (deviceLink)
{
    const SkinSection section { context.skin, "MixRoutingPanel" };
    section.setUpPanel (*this);

    for (const auto* text : { "Mix Overview", "Routing" })
    {
        // The count before adding is the new button's number. Both buttons come from the same skin
        // element, so the second is moved down by one button height.
        const auto page = (int) pageButtons.size();
        auto& button =
            *pageButtons.emplace_back (section.addButton (*this, "btnPage", [this, page] { setCurrentPage (page); }));
        button.setTopLeftPosition (button.getX(), button.getY() + page * button.getHeight());
        button.setText (text);
        button.Component::setName (text);
        button.setWantsKeyboardFocus (false);
    }

    const auto routingSkin = getPage (section, "PageRouting");
    routing = std::make_unique<RoutingPage> (routingSkin, section.getInt ("column_spacing"), context, link);
    routing->setBounds (routingSkin.getBounds());
    addChildComponent (*routing);

    for (int slot = 0; slot < numBlockSlots; ++slot)
        addColumn (section, slot);

    // The last source is the output and not a slot: showLevels starts from it.
    levelSources.back().effectId = EffectId::output1;
    // The columns are empty already, so this makes no controls; rebuild then creates the first
    // set.
    showPreset ({});
    rebuild();
    showCurrentPage();
}

void MixRoutingPanel::addColumn (const SkinSection& section, int slot)
{
    const auto page = getPage (section, "PageMix");
    const auto spacing = section.getInt ("column_spacing");

    auto& column = *columns.emplace_back (std::make_unique<MixColumn> (page, context, link));
    // Cuts one strip out of the page: with a spacing of 100, slot 2 covers 200 to 300 from the
    // page's left edge.
    column.setBounds (page.getBounds().withTrimmedLeft (slot * spacing).removeFromLeft (spacing));
    addChildComponent (column);

    // Holding a reference is sound because the vector stores pointers: a column stays where it is
    // when the vector grows.
    column.onChannelClicked = [this, &column] (int channel)
    {
        setParam2002 (column.getEffectId(), channel);
        context.device.resetPollClock();
    };

    column.onMenuClicked = [this, slot] (juce::Component& arrow)
    {
        // Set before the menu opens, because getTargetEffectId uses it to tell which block is
        // meant.
        menuColumn = slot;
        showChannelMenu (context, false, arrow);
    };

    titles.push_back (section.withOrigin ({ slot * spacing, 0 }).addLabel (*this, "labelColumn"));
}

void MixRoutingPanel::showPreset (const PresetState& preset)
{
    for (size_t slot = 0; slot < columns.size(); ++slot)
    {
        auto block = preset.blocks[slot];

        // A block just put into the slot has no record yet: its column is titled and laid out for it, and shows no
        // channel until the record tells which.
        if (const auto effectId = preset.status.slots[slot]; block.effectId != effectId)
            block = { .effectId = effectId };

        const auto name = block.effectId != EffectId::none ? effectIdToName (block.effectId, true) : "EMPTY";

        titles[slot]->setText ("FX" + juce::String (slot + 1) + ": " + name, juce::dontSendNotification);
        titles[slot]->setEnabled (block.effectId != EffectId::none);
        columns[slot]->showBlock (block);

        // A new block starts with no levels and a fresh poll state. For the same block both are
        // kept, so a request under way is still accounted for.
        if (levelSources[slot].effectId != block.effectId)
            levelSources[slot] = { block.effectId };
    }

    routing->showSlots (preset.status.slots);
    // Comes after the loop, since an empty slot's meters depend on the slots behind it.
    showLevels();
}

void MixRoutingPanel::rebuild()
{
    for (auto& column : columns)
        column->rebuild();

    routing->rebuild();
}

//==============================================================================
void MixRoutingPanel::setCurrentPage (int page)
{
    if (context.panels.isPopupPanelVisible())
        return;

    // Pages wrap at both ends: with Mix Overview as 0 and Routing as 1, -1 leads to Routing and 2
    // to Mix Overview.
    currentPage = page == routingPage || page < mixPage ? routingPage : mixPage;
    showCurrentPage();
}

void MixRoutingPanel::showCurrentPage()
{
    for (int page = 0; auto& button : pageButtons)
        button->setToggleState (page++ == currentPage, juce::dontSendNotification);

    for (auto& column : columns)
        column->setVisible (currentPage == mixPage);

    routing->setVisible (currentPage == routingPage);
    link.rebuildObjectSet();
}

void MixRoutingPanel::visibilityChanged() { link.rebuildObjectSet(); }

uint16_t MixRoutingPanel::getTargetEffectId() const
{
    // The routing page has one fixed target. On the mix page it is the column whose menu was
    // opened last, or none before the first.
    if (currentPage == routingPage)
        return EffectId::fourCableMethod;

    return menuColumn ? getColumn (*menuColumn).getEffectId() : EffectId::none;
}

//==============================================================================
void MixRoutingPanel::tick (bool poll)
{
    // The queue is worked through on each tick, even when no polling is wanted.
    processRequestQueue();

    if (poll && getCurrentPage() == mixPage)
        pollLevels();
}

void MixRoutingPanel::levelsKnownChanged (bool known)
{
    // The levels last read would freeze on screen as though live: they wait, as every level display does.
    for (auto& column : columns)
        column->showLevelsKnown (known);
}

void MixRoutingPanel::pollLevels()
{
    const auto now = getCommTime();

    if (! context.settings.pollIntervals.isDue (PollInterval::values, now - lastMeterPollMs))
        return;

    lastMeterPollMs = now;
    // Lives to the end of the function, so the round covers all the requests below.
    const ScopedPollRound polling (*this, context.settings.pollIntervals.get (PollInterval::values));

    for (auto& source : levelSources)
        if (source.effectId != EffectId::none && source.poll.tryBegin (now))
            requestValue2025 (source.effectId);
}

void MixRoutingPanel::onValueSet (uint16_t effectId, const MixColumn::Levels& levels)
{
    // An answer may arrive after its block has left the preset; it then matches no source and is
    // dropped.
    const auto source = std::ranges::find (levelSources, effectId, &LevelSource::effectId);

    if (source == levelSources.end())
        return;

    source->poll.busy = false;
    // Limits levels to the range that the meters draw: 1.2 becomes 1 and -0.1 becomes 0. The
    // comparison is written this way round so that a NaN fails it and becomes 0 too.
    std::ranges::transform (levels, source->levels.begin(),
                            [] (float level) { return level > 0.0f ? std::min (level, 1.0f) : 0.0f; });
    showLevels();
}

void MixRoutingPanel::showLevels()
{
    // An empty slot passes the signal on, so it shows what goes into the next block.
    const auto* next = &levelSources.back().levels;

    // Runs from the last slot to the first, so that next holds the nearest block behind each slot,
    // or the output. If that block's inputs read 0.4 and 0.5, every empty slot directly before it
    // shows 0.4 and 0.5 as both input and output.
    for (auto slot = columns.size(); slot-- > 0;)
    {
        if (levelSources[slot].effectId == EffectId::none)
        {
            columns[slot]->showLevels ({ (*next)[0], (*next)[1], (*next)[0], (*next)[1] });
        }
        else
        {
            next = &levelSources[slot].levels;
            columns[slot]->showLevels (*next);
        }
    }
}

} // namespace qb7
