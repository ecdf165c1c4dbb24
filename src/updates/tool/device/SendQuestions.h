#pragma once

#include "base/Juce.h"

namespace qb7
{

/** Where a single cabinet goes. It holds both choices, so that the dialog can open as it was left. */
struct CabDestination
{
    bool toUser = true;
    int bank = 0;
    int slot = 1;       ///< From 1, as the user knows it.
    int scratchpad = 0; ///< From 0.
};

/** What a device model asks the user before a file overwrites something. The callbacks run only for Send. */
class SendQuestions
{
public:
    struct Texts
    {
        juce::String title, fileName, fileType, info;
    };

    struct CabChoices
    {
        juce::StringArray banks, scratchpads;
        int slotCount = 0;
        CabDestination last;
    };

    virtual ~SendQuestions() = default;

    virtual void askAboutSystemFile (const Texts&, std::function<void()> onSend) = 0;

    /** With fewer than two destinations there is nothing to choose, and the answer is 0. */
    virtual void askAboutBankFile (const Texts&, const juce::StringArray& destinations,
                                   std::function<void (int destination)> onSend) = 0;

    virtual void askAboutCabFile (const Texts&, const CabChoices&, std::function<void (CabDestination)> onSend) = 0;

    /** Takes an open question away unanswered. */
    virtual void dismiss() = 0;

    /** True while a question waits for its answer. Only those who ask must say. */
    virtual bool isAsking() const { return false; }
};

} // namespace qb7
