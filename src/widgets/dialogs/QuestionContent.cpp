/*
 * Builds the body of a message box from a question and works out its own size. The constructor
 * fills the icon, message, check box and buttons first, because layOut measures their fonts, texts
 * and widths. Every answer, by mouse or key, goes through choose, which records the button's index
 * before it asks the window to close, so getAnswer is right by the time the window reports.
 */
#include "widgets/dialogs/QuestionContent.h"

#include "skin/SkinDrawing.h"
#include "widgets/dialogs/ModalWindow.h"
#include "widgets/look/QB7LookAndFeel.h"

namespace qb7
{

namespace
{
    constexpr int margin = 24, gap = 8, buttonHeight = 32, narrowestButton = 88, checkBoxHeight = 24;
    constexpr int narrowestMessage = 320, widestMessage = 560, tallestMessage = 520;

    DialogIcon toDialogIcon (Prompts::Icon icon)
    {
        switch (icon)
        {
            case Prompts::Icon::info:     return DialogIcon::info;
            case Prompts::Icon::question: return DialogIcon::question;
            case Prompts::Icon::warning:  return DialogIcon::warning;
            case Prompts::Icon::stop:     return DialogIcon::stop;
            case Prompts::Icon::none:     break;
        }

        return DialogIcon::none;
    }
} // namespace

QuestionContent::QuestionContent (const Prompts::Question& question) : checkBox (question.checkBoxText)
{
    // The component has no parent yet, so this finds the default look and feel. With any other
    // class of look the icon stays null, and layOut gives its room to the text.
    if (const auto* look = dynamic_cast<const QB7LookAndFeel*> (&getLookAndFeel()))
        icon = look->genericDialogSkin.getIcon (toDialogIcon (question.icon));

    addMessage (question.message);
    addChildComponent (checkBox);
    checkBox.setVisible (question.checkBoxText.isNotEmpty());
    // A click on the check box leaves the focus where it was, so Return and Space still answer the
    // question.
    checkBox.setMouseClickGrabsKeyboardFocus (false);
    // At least one button must exist: addButtons dereferences the first, and keyPressed answers
    // with index 0.
    addButtons (question.buttons.isEmpty() ? juce::StringArray { "OK" } : question.buttons);

    setDescription (question.message);
    setWantsKeyboardFocus (true);
    layOut();
}

void QuestionContent::addMessage (const juce::String& text)
{
    message.setMultiLine (true);
    message.setReadOnly (true);
    message.setCaretVisible (false);
    message.setWantsKeyboardFocus (false);
    message.setBorder ({});
    message.setIndents (0, 0);
    message.setLineSpacing (1.15f);
    message.setFont (getLookAndFeel().getAlertWindowMessageFont());
    message.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    message.setColour (juce::TextEditor::highlightColourId, Palette::selection);
    message.setColour (juce::TextEditor::textColourId, findColour (juce::AlertWindow::textColourId));
    // Blank lines at the end would count in the text height that layOut reads.
    message.setText (text.trimEnd(), false);
    addAndMakeVisible (message);
}

void QuestionContent::addButtons (const juce::StringArray& captions)
{
    for (const auto& caption : captions)
    {
        auto* button = buttons.add (std::make_unique<FlatTextButton> (caption));
        // The button is already in the array, so size less one is its own index, 0 for the first.
        button->onClick = [this, index = buttons.size() - 1] { choose (index); };
        button->setSize (std::max (narrowestButton, button->getBestWidthForHeight (buttonHeight)), buttonHeight);
        addAndMakeVisible (button);
    }

    FlatLookAndFeel::markAsPrimary (*buttons.getFirst());
    // Closing the window without pressing a button gives this answer: index 2 for three buttons.
    chosenButton = buttons.size() - 1;
}

void QuestionContent::layOut()
{
    const auto left = icon.isValid() ? margin / 2 + icon.getWidth() + gap : margin;
    // Starts one gap short, since the loop adds a gap for each button: two of width 88 give -8 +
    // 96 + 96 = 184.
    int buttonsWidth = -gap;
    auto textWidth = getTextWidth (message.getFont(), checkBox.getButtonText());

    for (const auto* button : buttons)
        buttonsWidth += button->getWidth() + gap;

    for (const auto& line : juce::StringArray::fromLines (message.getText()))
        textWidth = std::max (textWidth, getTextWidth (message.getFont(), line));

    // A longest line of 400 gives 424, one of 100 is raised to 320, and one of 900 is cut to 560
    // and wraps.
    const auto messageWidth = juce::jlimit (narrowestMessage, widestMessage, juce::roundToInt (textWidth) + margin);
    // A wide row of buttons can widen the window beyond this; the message then takes up the extra
    // width.
    const auto width = std::max (left + messageWidth, margin + buttonsWidth) + margin;

    // The text only has a height once it has been wrapped to its width.
    message.setBounds (left, margin, width - left - margin, 1);
    message.setSize (message.getWidth(), std::min (message.getTextHeight() + gap, tallestMessage));

    // The icon is painted from y = gap, so one taller than the message ends exactly here.
    auto y = std::max (message.getBottom(), icon.getHeight()) + gap;

    if (checkBox.isVisible())
    {
        checkBox.setBounds (left, y, message.getWidth(), checkBoxHeight);
        y += checkBoxHeight + gap;
    }

    auto x = width - margin - buttonsWidth;

    for (auto* button : buttons)
    {
        button->setTopLeftPosition (x, y + gap);
        x += button->getWidth() + gap;
    }

    setSize (width, y + gap + buttonHeight + margin);
}

void QuestionContent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::AlertWindow::backgroundColourId));
    g.drawImageAt (icon, margin / 2, gap);
}

bool QuestionContent::keyPressed (const juce::KeyPress& key)
{
    // The first button is drawn as the one to press, and a focused button takes Space as well as Return.
    if (key != juce::KeyPress::returnKey && key != juce::KeyPress::spaceKey)
        return false;

    choose (0);
    return true;
}

void QuestionContent::choose (int button)
{
    chosenButton = button;
    ModalWindow::closeWindowOf (*this);
}

} // namespace qb7
