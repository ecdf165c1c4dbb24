#include "updates/tool/panels/SendDialogs.h"

#include "updates/tool/ToolAlerts.h"
#include "widgets/SkinSection.h"
#include "widgets/dialogs/ModalWindow.h"

namespace qb7
{

/** What all the dialogs have: the file's name and type, a warning, and the two buttons. */
class SendDialogs::Content : public juce::Component
{
public:
    /** Set by Send, for when the window has gone. */
    std::function<void()> answer;

    void paint (juce::Graphics& g) override { g.fillAll (section.getColour ("color")); }

protected:
    Content (const SkinManager& skin, const char* sectionName, const Texts& texts) : section (skin, sectionName)
    {
        section.setUpPanel (*this);
        setOpaque (true);

        addText ("labelBackground", {});
        addText ("labelFileName", texts.fileName);
        addText ("labelFileType", texts.fileType);

        if (texts.info.isNotEmpty())
            addText ("labelInfo", texts.info);

        widgets.push_back (section.addPaintedButton (*this, "btnSend", [this] { send(); }));
        widgets.push_back (section.addPaintedButton (*this, "btnCancel", [this] { closeWith ({}); }));

        // Return should not overwrite anything before the warning has been read.
        setWantsKeyboardFocus (true);
    }

    virtual void send() = 0;

    void closeWith (std::function<void()> answerToGive)
    {
        answer = std::move (answerToGive);
        ModalWindow::closeWindowOf (*this);
    }

    const SkinSection section;

private:
    void addText (const char* name, const juce::String& text)
    {
        auto label = section.addLabel (*this, name);
        label->setText (text, juce::dontSendNotification);
        widgets.push_back (std::move (label));
    }

    std::vector<std::unique_ptr<juce::Component>> widgets;
};

namespace
{
using Texts = SendQuestions::Texts;

class SystemDialog : public SendDialogs::Content
{
public:
    SystemDialog (const SkinManager& skin, const Texts& texts, std::function<void()> callback)
        : Content (skin, "SendFileSystem", texts), onSend (std::move (callback))
    {
    }

private:
    void send() override { closeWith (onSend); }

    const std::function<void()> onSend;
};

class BankDialog : public SendDialogs::Content
{
public:
    BankDialog (const SkinManager& skin, Prompts& promptsToUse, const Texts& texts, const juce::StringArray& names,
                std::function<void (int)> callback)
        : Content (skin, "SendFileBank", texts), prompts (promptsToUse), bankNames (names),
          onSend (std::move (callback))
    {
        btnBank = section.addButton (*this, "btnBank", [this] { showBankMenu(); });
        btnBank->setMasterLabelText (chooseText);
        btnBank->setVisible (bankNames.size() > 1);

        if (bankNames.size() <= 1)
            selectedBank = 0;
    }

private:
    static constexpr auto chooseText = "Please select a destination.";

    void showBankMenu()
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&getLookAndFeel());

        for (int i = 0; i < bankNames.size(); ++i)
            menu.addItem (i + 1, bankNames[i]);

        prompts.showMenu (menu, juce::PopupMenu::Options().withTargetComponent (*btnBank).withDeletionCheck (*this),
                          whileAlive (*this, [this] (int id)
        {
            if (id == 0)
                return;

            selectedBank = id - 1;
            btnBank->setMasterLabelText (bankNames[id - 1]);
        }));
    }

    void send() override
    {
        if (selectedBank)
            closeWith (std::bind_front (onSend, *selectedBank));
        else
            showToolWarning (prompts, chooseText);
    }

    Prompts& prompts;
    const juce::StringArray bankNames;
    const std::function<void (int)> onSend;
    std::optional<int> selectedBank;
    std::unique_ptr<RectTextButton> btnBank;
};

class CabFileDialog : public SendDialogs::Content,
                      private juce::ChangeListener
{
public:
    CabFileDialog (const SkinManager& skin, Prompts& promptsToUse, const Texts& texts,
                   const SendQuestions::CabChoices& cabChoices, std::function<void (CabDestination)> callback)
        : Content (skin, "SendFileCab", texts), prompts (promptsToUse), choices (cabChoices),
          onSend (std::move (callback))
    {
        labelDirections = section.addLabel (*this, "labelDirections");
        labelWarning    = section.addLabel (*this, "labelWarning");
        checkUser       = section.addCheckBox (*this, "checkUser", [this] { updateCabDialog(); });
        ddBank          = addList ("ddBank", choices.banks, choices.last.bank);
        ddSlot          = section.addDropDown (*this, "ddSlot");
        checkScratchpad = section.addCheckBox (*this, "checkScratchpad", [this] { updateCabDialog(); });
        ddScratchpad    = addList ("ddScratchpad", choices.scratchpads, choices.last.scratchpad);

        ddSlot->setNumericMode (true);
        ddSlot->selectItemByValue (choices.last.slot);

        auto& slotLabel = ddSlot->getValueLabel();
        slotLabel.setInputRestrictions (4, "0123456789");
        slotLabel.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::white);
        slotLabel.setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);

        checkUser->setRadioGroupId (1);
        checkScratchpad->setRadioGroupId (1);
        (choices.last.toUser ? checkUser : checkScratchpad)->setToggleState (true, juce::dontSendNotification);
        updateCabDialog();
    }

private:
    std::unique_ptr<KVSPaintedDropDown> addList (const char* name, const juce::StringArray& items, int index)
    {
        auto list = section.addDropDown (*this, name);
        list->setItemsFromList (items);
        list->setSelectedIndex (index);
        list->addChangeListener (this);
        return list;
    }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        for (auto* list : { ddBank.get(), ddScratchpad.get() })
            if (source == list && list->getChangeCode() == PARAM_CHANGE_CODE::valueChanged)
                list->setSelectedIndex (list->getPendingIndex());
    }

    void updateCabDialog()
    {
        const auto toUser = checkUser->getToggleState();
        labelWarning->setVisible (toUser);
        ddBank->setEnabled (toUser);
        ddSlot->setEnabled (toUser);
        ddScratchpad->setEnabled (! toUser);
    }

    void send() override
    {
        auto destination = choices.last;
        destination.toUser = checkUser->getToggleState();

        if (destination.toUser)
        {
            // A number that is still being typed counts.
            destination.slot = ddSlot->getValueLabel().getText (true).getIntValue();
            destination.bank = ddBank->getSelectedIndex();
        }
        else
        {
            destination.scratchpad = ddScratchpad->getSelectedIndex();
        }

        if (destination.slot >= 1 && destination.slot <= choices.slotCount)
            return closeWith (std::bind_front (onSend, destination));

        ddSlot->grabKeyboardFocus();
        showToolWarning (prompts, "Please enter a slot between 1 and " + juce::String (choices.slotCount) + ".");
    }

    Prompts& prompts;
    const SendQuestions::CabChoices choices;
    const std::function<void (CabDestination)> onSend;

    std::unique_ptr<KVSLabelComponent> labelDirections, labelWarning;
    std::unique_ptr<KVSCheckBox> checkUser, checkScratchpad;
    std::unique_ptr<KVSPaintedDropDown> ddBank, ddSlot, ddScratchpad;
};

class SendWindow : public ModalWindow
{
public:
    using ModalWindow::ModalWindow;

    bool escapeKeyPressed() override { return true; }
};
} // namespace

//==============================================================================
SendDialogs::SendDialogs (const SkinManager& toolSkin, juce::LookAndFeel& toolLook, Prompts& promptsToUse)
    : skin (toolSkin), look (toolLook), prompts (promptsToUse)
{
}

SendDialogs::~SendDialogs() = default;

void SendDialogs::askAboutSystemFile (const Texts& texts, std::function<void()> onSend)
{
    show (texts.title, std::make_unique<SystemDialog> (skin, texts, std::move (onSend)));
}

void SendDialogs::askAboutBankFile (const Texts& texts, const juce::StringArray& destinations,
                                    std::function<void (int)> onSend)
{
    show (texts.title, std::make_unique<BankDialog> (skin, prompts, texts, destinations, std::move (onSend)));
}

void SendDialogs::askAboutCabFile (const Texts& texts, const CabChoices& choices,
                                   std::function<void (CabDestination)> onSend)
{
    show (texts.title, std::make_unique<CabFileDialog> (skin, prompts, texts, choices, std::move (onSend)));
}

void SendDialogs::show (const juce::String& title, std::unique_ptr<Content> content)
{
    auto& shown = *content;
    shown.setLookAndFeel (&look);

    window = std::make_unique<SendWindow> (title, std::move (content));
    window->launch (nullptr, [this, &shown]
    {
        const auto answer = shown.answer;
        dismiss();
        juce::NullCheckedInvocation::invoke (answer);
    });
}

void SendDialogs::dismiss() { window.reset(); }

} // namespace qb7
