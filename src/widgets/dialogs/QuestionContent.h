#pragma once

#include "base/Prompts.h"
#include "widgets/buttons/FlatTextButton.h"

namespace qb7
{

/** The content of an alert or a question: an icon, the message, perhaps a check box, and a row of buttons.
    It sizes itself; a message too long for the screen scrolls. Answering closes the window that holds it. */
class QuestionContent : public juce::Component
{
public:
    explicit QuestionContent (const Prompts::Question&);

    /** The last button, until another one is pressed. */
    Prompts::Answer getAnswer() const { return { chosenButton, checkBox.getToggleState() }; }

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void addMessage (const juce::String&);
    void addButtons (const juce::StringArray&);
    void layOut();
    void choose (int button);

    juce::Image icon;
    juce::TextEditor message { "message" };
    juce::ToggleButton checkBox;
    juce::OwnedArray<FlatTextButton> buttons;
    int chosenButton = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuestionContent)
};

} // namespace qb7
