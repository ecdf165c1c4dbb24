#pragma once

#include "widgets/SkinSection.h"

namespace qb7
{

/** A search box with its frame, its clear button and, if the Widget element that holds them has one, a magnifier.
    Without one, an empty box says in words what it is for.
*/
class SearchField : public juce::Component, private juce::ChangeListener
{
public:
    explicit SearchField (const SkinSection&);
    ~SearchField() override;

    /** Called when the user has finished typing, or has cleared the box. */
    std::function<void()> onSearch;

    const juce::String& getText() const { return text; }
    void clear();
    void startEditing();
    void stopEditing();

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    const RectStyle frame;
    const std::unique_ptr<juce::Drawable> icon;
    const std::unique_ptr<KVSValueReadout> editSearch;
    const std::unique_ptr<KVSDrawableButton> btnSearchClear;
    const juce::Font hintFont;
    juce::String text;
};

} // namespace qb7
