#pragma once

#include "model/layout/EffectLayout.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace qb7
{

/** The description of every block editor page, read from one layout document, with the skin's geometry templates.

    The application context owns two, for the standard and the expert pages. They are filled at start-up and from then
    on only read, from any thread; the pointers they hand out stay valid.

    A block type's pages are read from the document when they are first asked for: most are never shown in a session,
    and read they take several times the memory of their text, which is kept packed until then.
*/
class EffectLayoutManager
{
public:
    virtual ~EffectLayoutManager() = default;

    /** Reads a document. What cannot be resolved is left out, and listed by getUnresolved(). */
    void loadFromXml (const juce::XmlElement& root);

    /** One line for each name that did not resolve and each element that was dropped, saying where it stands, in the
        order of the document. It reads every block type's pages that are not read yet.
    */
    const juce::StringArray& getUnresolved() const;

    /** False, adding nothing, when there is one with that id already. */
    bool addPageLayout (ZnPageLayout);

    //==============================================================================
    /** Null when the document has none. Types that share a name (the inputs, the outputs) share a layout. */
    const EffectLayout* findLayoutForEffectType (int effectType) const;

    /** The variant of exactly that name, or the first for an empty name; null when there is none. */
    static const EffectVariant* findEffectVariant (const EffectLayout&, const juce::String& name);

    const ZnPageLayout* findPageLayout (int pageLayoutId) const;

    const std::deque<ZnPageLayout>& getPageLayouts() const { return pageLayouts; }
    const std::vector<ModifierParameter>& getModifierParameters() const { return modifierParameters; }

    //==============================================================================
    enum class NameTable { effectTypes, effectIds, pageLayouts };

    /** The id first registered under exactly that name, or -1. */
    int findNameId (NameTable, const juce::String& name) const;

    virtual int getEffectType (int effectId) const = 0;

    /** -1 for a name that the type does not have. */
    virtual int getParameterId (int effectType, const juce::String& name) const = 0;

    /** Reads one EditorControl element; nothing for an unknown kind, or one that lacks the parameter it needs.
        Whatever does not resolve is described in `problems`, if that is given.
    */
    virtual std::optional<ZnEditorControl> createEditorControl (int effectType, const juce::XmlElement&,
                                                                juce::StringArray* problems = nullptr) const = 0;

protected:
    void addEffectTypeName (const juce::String& name, int id);
    void addEffectIdName (const juce::String& name, int id);
    void addLayoutTypeName (const juce::String& name, int id);

private:
    /** An EditorControls element that is still to be read, packed, and where its problems go in the list. */
    struct UnreadElement
    {
        juce::MemoryBlock packedXml;
        size_t problemSlot = 0;
    };

    void addEffectLayout (const juce::XmlElement&);
    void readModifierParameter (const juce::XmlElement&);
    void addProblem (const juce::String&);

    /** Reads what is still unread of one layout; the lock is held. */
    void readPendingElements (size_t layoutIndex) const;
    void readEffectLayout (EffectLayout&, const juce::XmlElement&, juce::StringArray& problems) const;

    std::unordered_map<NameTable, std::unordered_map<juce::String, int>> idsByName;
    std::unordered_map<int, juce::String> effectTypeNames;

    mutable std::mutex readLock;
    mutable std::deque<EffectLayout> effectLayouts;
    mutable std::deque<std::vector<UnreadElement>> unreadElements; ///< by the index of the layout
    std::unordered_map<juce::String, size_t> effectLayoutIndexes;
    std::deque<ZnPageLayout> pageLayouts;
    std::vector<ModifierParameter> modifierParameters;

    mutable std::vector<juce::StringArray> problemSlots; ///< in the order of the document
    mutable juce::StringArray unresolved;
    mutable bool unresolvedIsCurrent = true;
};

} // namespace qb7
