#pragma once

#include "base/Prompts.h"
#include "updates/tool/device/SendQuestions.h"

namespace qb7
{

class ModalWindow;
class SkinManager;

/** Puts a device model's questions to the user, one at a time, each in a small modal window. Message thread only. */
class SendDialogs : public SendQuestions
{
public:
    SendDialogs (const SkinManager&, juce::LookAndFeel&, Prompts&);
    ~SendDialogs() override;

    void askAboutSystemFile (const Texts&, std::function<void()> onSend) override;
    void askAboutBankFile (const Texts&, const juce::StringArray& destinations,
                           std::function<void (int)> onSend) override;
    void askAboutCabFile (const Texts&, const CabChoices&, std::function<void (CabDestination)> onSend) override;
    void dismiss() override;
    bool isAsking() const override { return window != nullptr; }

    class Content;

private:
    void show (const juce::String& title, std::unique_ptr<Content>);

    const SkinManager& skin;
    juce::LookAndFeel& look;
    Prompts& prompts;
    std::unique_ptr<ModalWindow> window;
};

} // namespace qb7
