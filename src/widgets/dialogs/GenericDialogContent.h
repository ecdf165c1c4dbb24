#pragma once

#include "widgets/dialogs/GenericDialogSkin.h"

namespace qb7
{

class KVSToggleButton;

/** The content of a skinned message dialog such as the About box: an icon, a logo, a centred text, an extra component
    and a button, each optional but the text. Fill the fields, call resizeToFitText() and show it in a ModalWindow.

    The button, Return, Space and Escape close the juce::DialogWindow that holds it. Message thread only.
*/
class GenericDialogContent : public juce::Component,
                             private juce::ChangeListener
{
public:
    explicit GenericDialogContent (GenericDialogSkin skinToUse);
    ~GenericDialogContent() override;

    void addOkButton (const juce::String& caption);

    /** A component of its own size under the text, such as a link. */
    void setExtraComponent (std::unique_ptr<juce::Component>);

    /** Lays everything out and sets the size. The content never gets narrower. */
    void resizeToFitText();

    juce::String text; ///< lines are separated by "\n"
    bool showLogo = false;
    DialogIcon iconKind = DialogIcon::none;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    const GenericDialogSkin skin;
    juce::Rectangle<int> logoArea, textArea;
    std::unique_ptr<KVSToggleButton> okButton;
    std::unique_ptr<juce::Component> extraComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericDialogContent)
};

} // namespace qb7
