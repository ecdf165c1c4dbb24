/*
 * Keeps the layouts of the block types and reads their pages only when they are asked for.
 * loadFromXml() packs each layout element and queues it under its block's name;
 * findLayoutForEffectType() reads the queue of one layout, and getUnresolved() reads them all. The
 * names of the block types must be added before loading, because an element with an unknown type
 * is dropped with a problem. Reading on demand changes members from const methods, so these three
 * entry points hold readLock.
 */
#include "model/layout/EffectLayoutManager.h"

#include "base/Xml.h"
#include "model/layout/LayoutElement.h"
#include "model/layout/VariantReader.h"

#include <algorithm>

namespace qb7
{

void EffectLayoutManager::loadFromXml (const juce::XmlElement& root)
{
    const std::scoped_lock lock (readLock);

    for (const auto* element : getChildren (getFirstChild (root, "EffectLayouts"), "EditorControls"))
        addEffectLayout (*element);

    for (const auto* element : getChildren (getFirstChild (root, "ModifierAssignment"), "EffectParameter"))
        readModifierParameter (*element);
}

const juce::StringArray& EffectLayoutManager::getUnresolved() const
{
    const std::scoped_lock lock (readLock);

    // The problems of a page are known only once it is read, so every element still packed is read
    // first.
    for (size_t i = 0; i < unreadElements.size(); ++i)
        readPendingElements (i);

    if (! unresolvedIsCurrent)
    {
        unresolved.clear();

        // Slots are joined in the order they were made, so the list follows the order of loading,
        // whichever block was opened first.
        for (const auto& slot : problemSlots)
            unresolved.addArray (slot);

        unresolvedIsCurrent = true;
    }

    return unresolved;
}

// Gives a problem met while loading a slot of its own, under the lock that loadFromXml() holds.
void EffectLayoutManager::addProblem (const juce::String& problem)
{
    problemSlots.emplace_back (problem);
    unresolvedIsCurrent = false;
}

void EffectLayoutManager::addEffectLayout (const juce::XmlElement& xml)
{
    const auto name = xml.getStringAttribute ("name");
    const auto effectType = findNameId (NameTable::effectTypes, name);

    if (effectType < 0)
    {
        addProblem ("unknown block type " + name.quoted());
        return;
    }

    // A further element with the same name joins the layout that is there. effectLayouts and
    // unreadElements grow together, so one index serves both.
    const auto [entry, isNew] = effectLayoutIndexes.try_emplace (name, effectLayouts.size());

    if (isNew)
    {
        effectLayouts.push_back ({ effectType, name, {}, {} });
        unreadElements.emplace_back();
    }

    // The fastest packing still shrinks the text to about a tenth, and takes less time than reading the pages would.
    juce::MemoryOutputStream packed;

    {
        // The inner block ends the packer's life before packed is read, as its destructor flushes
        // the remaining data.
        juce::GZIPCompressorOutputStream packer (packed, 1);
        xml.writeTo (packer, juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    // Reserved now, so that problems found at a later reading still take this element's place in
    // the list.
    problemSlots.emplace_back();
    unreadElements[entry->second].push_back ({ packed.getMemoryBlock(), problemSlots.size() - 1 });
}

// Reads the queued elements of one layout in the order they were added. The caller must hold
// readLock.
void EffectLayoutManager::readPendingElements (size_t layoutIndex) const
{
    auto& pending = unreadElements[layoutIndex];

    for (const auto& element : pending)
    {
        // With false the stream refers to the packed data without copying it, so pending must stay
        // unchanged until the loop is over.
        juce::MemoryInputStream packed (element.packedXml, false);
        juce::GZIPDecompressorInputStream text (packed);

        // It was written from a parsed element, and reads back as the same.
        if (const auto xml = parseXml (text.readEntireStreamAsString()))
            readEffectLayout (effectLayouts[layoutIndex], *xml, problemSlots[element.problemSlot]);
        else
            problemSlots[element.problemSlot].add (effectLayouts[layoutIndex].name + ": could not be read back");

        unresolvedIsCurrent = false;
    }

    // Emptying the queue makes a second call do nothing; reading an element again would append its
    // parameters twice.
    pending.clear();
    pending.shrink_to_fit();
}

void EffectLayoutManager::readEffectLayout (EffectLayout& layout, const juce::XmlElement& xml,
                                            juce::StringArray& slot) const
{
    juce::StringArray problems;
    VariantReader reader { *this, problems };

    for (const auto* element : getChildren (getFirstChild (xml, "EffectVariants"), "EffectVariant"))
    {
        auto variant = reader.readVariant (layout.effectType, *element);

        // The first variant of a name wins, also over those of later elements for the same block.
        // An empty name matches whatever variant is there, so an unnamed one is kept only as the
        // layout's first.
        if (findEffectVariant (layout, variant.name) == nullptr)
            layout.variants.push_back (std::move (variant));
        else
            problems.add ("variant " + variant.name.quoted() + " dropped: it needs a name of its own");
    }

    for (const auto id :
         LayoutElement (*this, xml, layout.effectType, &problems).getParameterList ("parameters", ",; "))
        layout.parameters.push_back (id);

    for (const auto& problem : problems)
        slot.add (layout.name + ": " + problem);
}

void EffectLayoutManager::readModifierParameter (const juce::XmlElement& xml)
{
    const auto typeName = xml.getStringAttribute ("id");
    const auto name = xml.getStringAttribute ("name");
    const auto effectType = findNameId (NameTable::effectTypes, typeName);
    const auto paramId = effectType >= 0 ? getParameterId (effectType, name) : -1;
    // A paramId of -1 turns into 65535 here, but the branch for unknown parameters below does not
    // use the result.
    const ModifierParameter parameter { effectType, (uint16_t) paramId };

    if (paramId < 0)
        addProblem ("ModifierAssignment: unknown parameter " + name.quoted() + " of " + typeName.quoted());
    else if (std::ranges::find (modifierParameters, parameter) == modifierParameters.end())
        modifierParameters.push_back (parameter);
}

// The first layout with an id stays; false tells the caller that this one was discarded.
bool EffectLayoutManager::addPageLayout (ZnPageLayout pageLayout)
{
    if (findPageLayout (pageLayout.id) != nullptr)
        return false;

    pageLayouts.push_back (std::move (pageLayout));
    return true;
}

//==============================================================================
const EffectLayout* EffectLayoutManager::findLayoutForEffectType (int effectType) const
{
    const std::scoped_lock lock (readLock);
    // The layouts are indexed by name, so the id is first turned into its name. Null means that
    // the id has no name or that no layout was loaded for it.
    const auto name = effectTypeNames.find (effectType);

    if (name == effectTypeNames.end())
        return nullptr;

    const auto index = effectLayoutIndexes.find (name->second);

    if (index == effectLayoutIndexes.end())
        return nullptr;

    // The first request for a block pays for reading its pages; later ones find the queue empty.
    readPendingElements (index->second);
    return &effectLayouts[index->second];
}

// An empty name asks for the first variant, and a layout without variants gives null.
const EffectVariant* EffectLayoutManager::findEffectVariant (const EffectLayout& layout, const juce::String& name)
{
    for (const auto& variant : layout.variants)
        if (name.isEmpty() || variant.name == name)
            return &variant;

    return nullptr;
}

const ZnPageLayout* EffectLayoutManager::findPageLayout (int pageLayoutId) const
{
    const auto found = std::ranges::find (pageLayouts, pageLayoutId, &PageLayout::id);
    return found != pageLayouts.end() ? &*found : nullptr;
}

//==============================================================================
int EffectLayoutManager::findNameId (NameTable table, const juce::String& name) const
{
    if (const auto ids = idsByName.find (table); ids != idsByName.end())
        if (const auto found = ids->second.find (name); found != ids->second.end())
            return found->second;

    // A missing table and a missing name look the same to the caller, which tests for a negative
    // id.
    return -1;
}

// Fills both directions: documents are resolved from name to id, and findLayoutForEffectType()
// goes from id to name.
void EffectLayoutManager::addEffectTypeName (const juce::String& name, int id)
{
    idsByName[NameTable::effectTypes].emplace (name, id);
    effectTypeNames.emplace (id, name);
}

void EffectLayoutManager::addEffectIdName (const juce::String& name, int id)
{
    idsByName[NameTable::effectIds].emplace (name, id);
}

void EffectLayoutManager::addLayoutTypeName (const juce::String& name, int id)
{
    idsByName[NameTable::pageLayouts].emplace (name, id);
}

} // namespace qb7
