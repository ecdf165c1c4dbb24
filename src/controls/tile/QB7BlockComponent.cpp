/*
 * Draws one tile for a block of the grid, and turns drags and drops on it into calls to its
 * listener. setBlockState() stores the record and derives engaged and waiting, from which the
 * icon, the title and the painting follow. During a drag the tile under the mouse tells the
 * listener its effect id, and the dragged tile reads it back to choose the cursor; the drop then
 * becomes a move, a swap or a placement. setRole() supplies the listener and the cursors, so it
 * must come before the tile takes part in a drag.
 */
#include "controls/tile/QB7BlockComponent.h"

#include "device/protocol/EffectIds.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace qb7
{

namespace
{
constexpr auto gridDescription = "Grid Block", quickBuildDescription = "Quick Block";

const juce::Colour selectedRim { 0xffffbc00 }, unlitFace { 0xff222222 }, unlitIcon { 0xff606060 },
    unlitLabel { 0xff858585 }, unlitChannel { 0xff999999 }, waitingBacking { 0xff1e2126 };

juce::MouseCursor loadCursor (const SkinManager& skin, juce::StringRef name)
{
    const auto* section = skin.getSection ("GridUnitSkin");
    const auto* list = section != nullptr ? section->getChildByName ("MouseCursors") : nullptr;
    const SkinAttributes cursor { list != nullptr ? list->getChildByAttribute ("name", name) : nullptr };

    if (! cursor.has ("image"))
        return {};

    return { cursor.getImage (skin, "image"), cursor.getInt ("hotSpotX"), cursor.getInt ("hotSpotY") };
}

juce::String getChannelLetter (int channel) { return juce::String::charToString ((juce::juce_wchar) ('A' + channel)); }

bool wouldShift (uint16_t targetEffectId)
{
    // An empty target takes the block as a move; an occupied one swaps unless Command (Ctrl
    // outside macOS) is held. Cursor and drop both ask here, so they agree.
    return targetEffectId == EffectId::none || juce::ModifierKeys::currentModifiers.isCommandDown();
}
} // namespace

DragCursors::DragCursors (const SkinManager& skin)
    : move (loadCursor (skin, "Move")), swap (loadCursor (skin, "Swap")), notAllowed (loadCursor (skin, "NotAllowed"))
{
}

//==============================================================================
QB7BlockComponent::QB7BlockComponent (GridPosition position, juce::Rectangle<int> bounds, const QB7ImageDepot& depot)
    : juce::Button ("BlockComponent"), gridPosition (position), imageDepot (depot)
{
    setBounds (bounds);
    updateTitle();
}

QB7BlockComponent::~QB7BlockComponent() = default;

void QB7BlockComponent::setRole (Role newRole, Listener& newListener, const DragCursors& newCursors)
{
    role = newRole;
    listener = &newListener;
    cursors = &newCursors;
    // The click comes with the press, so it is reported before a drag can begin.
    setTriggeredOnMouseDown (true);
}

void QB7BlockComponent::setBlockState (const BlockStateRecord& record, std::optional<bool> bypassed)
{
    // An absent bypass value means that the state is not known yet: the block is waiting, neither
    // engaged nor bypassed. For a block, false gives engaged and true gives neither flag; an empty
    // slot never has either.
    const auto nowEngaged = record.effectId != EffectId::none && bypassed == false;
    const auto nowWaiting = record.effectId != EffectId::none && ! bypassed.has_value();

    if (record == state && nowEngaged == engaged && nowWaiting == waiting)
        return;

    state = record;
    engaged = nowEngaged;
    waiting = nowWaiting;
    updateIcon();
    updateTitle();
    repaint();
}

void QB7BlockComponent::updateIcon()
{
    images = state.effectId != EffectId::none ? imageDepot.findBlockImages (state.effectId) : nullptr;
    icon = nullptr;

    if (images == nullptr)
        return;

    // Without useBypassedIcon a bypassed block keeps its normal drawing, tinted with the first
    // gradient colour at 45% opacity.
    const auto greyed = ! engaged && useBypassedIcon;

    if (const auto* drawing = greyed ? images->bypassedDrawing : images->normalDrawing)
    {
        const auto tint = engaged ? images->gradientColour2 : images->gradientColour1.withAlpha (0.45f);
        // The depot's drawing may serve other tiles too, so the recolouring is done on a copy.
        icon = drawing->createCopy();
        icon->replaceColour (juce::Colours::black, greyed ? unlitIcon : tint);
    }
}

void QB7BlockComponent::updateTitle()
{
    const auto isEmpty = state.effectId == EffectId::none;
    auto title = juce::String::formatted ("Grid row %d column %d: ", gridPosition.row, gridPosition.column)
                 + (isEmpty ? "Empty" : effectIdToName (state.effectId));

    // A shunt carries no channel or state in its title. Waiting is tested before engaged, or a
    // waiting block would be called Bypassed.
    if (! isEmpty && ! isShuntId (state.effectId))
        title << getChannelLetter (state.channel) << ", " << (waiting ? "Waiting" : engaged ? "Active" : "Bypassed");

    setTitle (title);

    // Columns count from zero: outside the routing role, an empty tile in column 0 is named "FX1:
    // Empty".
    if (role == Role::routing)
        setName (state.name);
    else
        setName ("FX" + juce::String (gridPosition.column + 1) + ": " + (isEmpty ? "Empty" : state.name));
}

//==============================================================================
void QB7BlockComponent::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Everything below is drawn in design units and stretched to the actual size, with width and
    // height scaled separately.
    g.addTransform (
        juce::AffineTransform::scale ((float) getWidth() / designWidth, (float) getHeight() / designHeight));

    // A mouse or a drag over the tile outranks the pressed or selected colour.
    if (highlighted || dragOver)
        g.setColour (juce::Colours::white);
    else
        g.setColour (down || getToggleState() ? selectedRim : juce::Colours::black);

    g.fillRoundedRectangle (0.0f, 0.0f, designWidth, designHeight, 12.0f);

    // Dimmed over the panel, not over the rim.
    if (waiting)
    {
        g.setColour (waitingBacking);
        g.fillRoundedRectangle (4.0f, 4.0f, 69.0f, 86.0f, 8.0f);
        g.beginTransparencyLayer (0.75f);
    }

    paintFace (g);

    if (icon != nullptr)
        icon->drawWithin (g, { 15.0f, 12.0f, 47.0f, 21.0f }, juce::RectanglePlacement::stretchToFit, 1.0f);

    if (images != nullptr)
        paintTexts (g);

    // The layer opened above must be closed before the dots are drawn, or they would be dimmed
    // too.
    if (waiting)
    {
        g.endTransparencyLayer();
        paintWaitingDots (g);
    }

    if (showsReplace())
        paintReplaceHint (g);
}

void QB7BlockComponent::paintWaitingDots (juce::Graphics& g) const
{
    // As a control that waits for the unit is marked: three dots on a backing, in the secondary text colour, here in
    // the face's corner, clear of the label and the channel.
    const juce::Colour secondary { 0xffa4abb6 };
    constexpr float dot = 3.0f, gap = 3.0f;
    juce::Rectangle<float> row { 53.0f, 80.0f, 3.0f * dot + 2.0f * gap, dot };

    g.setColour (waitingBacking.withAlpha (0.8f));
    g.fillRoundedRectangle (row.expanded (2.0f), 2.0f);
    g.setColour (secondary);

    for (int index = 0; index < 3; ++index)
    {
        // Each call cuts its piece off the row, so the dots start at 53, 59 and 65 and the last
        // ends at 68.
        g.fillEllipse (row.removeFromLeft (dot));
        row.removeFromLeft (gap);
    }
}

void QB7BlockComponent::paintReplaceHint (juce::Graphics& g) const
{
    const juce::Colour veil { 0xd90e1012 }, warning { 0xffffb020 };
    const juce::Rectangle face { 4.0f, 4.0f, 69.0f, 86.0f };

    g.setColour (veil);
    g.fillRoundedRectangle (face, 8.0f);
    g.setColour (warning);
    g.drawRoundedRectangle (face.reduced (1.0f), 7.0f, 2.0f);

    // A curved arrow into the tile above the word: the block that comes takes this one's place.
    juce::Path arrow;
    arrow.startNewSubPath (26.0f, 38.0f);
    arrow.cubicTo (26.0f, 22.0f, 48.0f, 20.0f, 50.0f, 34.0f);
    g.strokePath (arrow, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path head;
    head.addTriangle (44.0f, 32.0f, 56.0f, 32.0f, 50.0f, 40.0f);
    g.fillPath (head);

    g.setFont ((images != nullptr ? images->font : juce::Font (juce::FontOptions {})).withHeight (17.0f));
    g.drawFittedText ("REPLACE", 6, 52, designWidth - 12, 20, juce::Justification::centred, 1, 0.7f);
}

void QB7BlockComponent::paintFace (juce::Graphics& g) const
{
    // The lit colours come from images, so an engaged block without them is drawn unlit.
    const auto lit = engaged && images != nullptr;

    g.setColour (lit ? images->gradientColour2 : unlitFace);
    g.fillRoundedRectangle (4.0f, 4.0f, 69.0f, 86.0f, 8.0f);

    if (lit)
    {
        g.setGradientFill (
            juce::ColourGradient::vertical (images->gradientColour1, 6.0f, images->gradientColour2, 88.0f));
        // Inset by 2 units, so the second gradient colour stays visible as an edge around the
        // gradient.
        g.fillRoundedRectangle (6.0f, 6.0f, 65.0f, 82.0f, 6.0f);
    }
}

void QB7BlockComponent::paintTexts (juce::Graphics& g) const
{
    // Labels are squeezed to stay clear of the rim.
    g.setColour (engaged ? juce::Colours::white : unlitLabel);
    g.setFont (images->font.withHeight (36.0f));
    g.drawFittedText (state.label, 9, 28, designWidth - 18, 36, juce::Justification::centredTop, 1, 0.5f);

    if (showChannelLetter && state.numChannels >= 2)
    {
        g.setColour (engaged ? juce::Colours::white : unlitChannel);
        g.setFont (images->font.withHeight (26.0f));
        g.drawFittedText (getChannelLetter (state.channel), 0, 60, designWidth, 26, juce::Justification::centredTop, 1);
    }
}

//==============================================================================
void QB7BlockComponent::mouseDrag (const juce::MouseEvent& e)
{
    if ((role != Role::gridSlot && role != Role::quickBuild) || ! isEnabled() || ! e.mouseWasDraggedSinceMouseDown())
        return;

    juce::Button::mouseDrag (e);
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (state.effectId == EffectId::none || container == nullptr)
        return;

    // True only on the first drag event of a gesture: the drag starts once, and later events only
    // update the cursor.
    if (! std::exchange (dragging, true))
    {
        // itemDropped() does not clear the target's id, so a new drag starts by doing it.
        listener->setDragTargetEffectId (EffectId::none);
        container->startDragging (role == Role::gridSlot ? gridDescription : quickBuildDescription, this);
    }

    updateDragCursor();
}

void QB7BlockComponent::mouseUp (const juce::MouseEvent& e)
{
    juce::Button::mouseUp (e);
    setMouseCursor ({});

    // The exchange comes first so that it runs on every release and clears the flag. A right
    // button that ended a drag opens no menu.
    if (! std::exchange (dragging, false) && e.mods.isPopupMenu() && role == Role::gridSlot)
        listener->showBlockMenu (*this);
}

void QB7BlockComponent::modifierKeysChanged (const juce::ModifierKeys& keys)
{
    // Command can be pressed or let go while the mouse rests, and the cursor must still follow.
    if (dragging)
        updateDragCursor();
    else
        juce::Button::modifierKeysChanged (keys);
}

void QB7BlockComponent::updateDragCursor()
{
    const auto target = listener->getDragTargetEffectId();

    if (target == EffectId::fourCableMethod)
        setMouseCursor (cursors->notAllowed);
    else
        setMouseCursor (wouldShift (target) ? cursors->move : cursors->swap);
}

void QB7BlockComponent::setDragOver (bool isOver)
{
    // itemDragMove() calls this again and again, so only a real change repaints.
    if (std::exchange (dragOver, isOver) != isOver)
        repaint();
}

//==============================================================================
const QB7BlockComponent* QB7BlockComponent::findDraggedGridBlock (const SourceDetails& details)
{
    const auto* tile = dynamic_cast<const QB7BlockComponent*> (details.sourceComponent.get());
    return tile != nullptr && tile->role == Role::gridSlot && tile->getEffectId() != EffectId::none ? tile : nullptr;
}

const QB7BlockComponent* QB7BlockComponent::findDraggedQuickBuildBlock (const SourceDetails& details)
{
    const auto* tile = dynamic_cast<const QB7BlockComponent*> (details.sourceComponent.get());
    return tile != nullptr && tile->role == Role::quickBuild && tile->getEffectId() != EffectId::none ? tile : nullptr;
}

bool QB7BlockComponent::isInterestedInDragSource (const SourceDetails& details)
{
    const auto* source = dynamic_cast<const QB7BlockComponent*> (details.sourceComponent.get());

    if (source == nullptr || source == this || role == Role::picture)
        return false;

    // A used-up tile of quick build still takes a block back, but a disabled grid is in the middle of a change.
    return role == Role::quickBuild ? findDraggedGridBlock (details) != nullptr : isEnabled();
}

void QB7BlockComponent::itemDragEnter (const SourceDetails& details)
{
    // A grid block dropped on an occupied slot moves or swaps, so only one from quick build counts
    // as replacing it.
    dropReplaces = role == Role::gridSlot && state.effectId != EffectId::none
                   && findDraggedQuickBuildBlock (details) != nullptr;
    listener->setDragTargetEffectId (state.effectId);
    setDragOver (true);
}

void QB7BlockComponent::itemDragMove (const SourceDetails&) { setDragOver (true); }

void QB7BlockComponent::itemDragExit (const SourceDetails&)
{
    // JUCE leaves the old tile before entering the next, whose itemDragEnter() then sets its own
    // id.
    listener->setDragTargetEffectId (EffectId::none);
    setDragOver (false);
    dropReplaces = false;
}

void QB7BlockComponent::itemDropped (const SourceDetails& details)
{
    setDragOver (false);
    dropReplaces = false;

    // A routing tile lights up under a drag but takes no drop. The source is checked again, as the
    // tile may have been disabled since the drag entered it.
    if (role == Role::routing || ! isInterestedInDragSource (details))
        return;

    // The check above has proved the type, so the plain cast holds.
    const auto& source = static_cast<const QB7BlockComponent&> (*details.sourceComponent);

    // Equal roles here mean a move within the grid, since quick build takes blocks from the grid
    // alone. From column 2 onto an empty column 5 this calls moveBlock (2, 5, true).
    if (source.role == role)
        listener->moveBlock (source.getColumn(), getColumn(), wouldShift (state.effectId));
    else
        listener->blockDropped (getColumn(), source.getEffectId());
}

bool QB7BlockComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // A tile without a listener has nobody to pass the file to.
    return files.size() == 1 && acceptsFileDrop && listener != nullptr && isEnabled();
}

void QB7BlockComponent::fileDragEnter (const juce::StringArray&, int, int) { setDragOver (true); }
void QB7BlockComponent::fileDragExit (const juce::StringArray&) { setDragOver (false); }

void QB7BlockComponent::filesDropped (const juce::StringArray& files, int, int)
{
    setDragOver (false);

    // Passing this check also proves that files[0] is the one file dropped.
    if (isInterestedInFileDrag (files))
        listener->blockFileDropped (getColumn(), juce::File (files[0]));
}

} // namespace qb7
