#include "support/TestSupport.h"

#include "base/Files.h"
#include "support/SmallText.h"

#include <filesystem>

namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace qb7::test
{

void pumpMessages()
{
    // Bounded, because a busy timer or thread may never let the queue run empty.
    for (int i = 0; i < 100 && juce::detail::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

bool waitUntil (const std::function<bool()>& condition, const std::function<void()>& tick, int timeoutMs)
{
    const SystemClock clock;
    const auto deadline = clock.nowMs() + timeoutMs;

    while (! condition())
    {
        if (clock.nowMs() > deadline)
            return false;

        juce::NullCheckedInvocation::invoke (tick);
        pumpMessages();
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    return true;
}

juce::Image saveSnapshot (juce::Component& component, const juce::String& name, float scale)
{
    // Every picture that a test leaves for a person is also read by a stricter eye.
    if (scale == 1.0f)
        for (const auto& found : SmallText::findIn (component))
            juce::NullCheckedInvocation::invoke (onUnreadableText, name + ": " + found);

    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    const auto programs = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);

    const auto file = programs.getSiblingFile ("snapshots").getChildFile (name + ".png");

    if (const auto saved = saveDataToFile (file, asBytes (png.getMemoryBlock())); saved.failed())
        std::cerr << file.getFullPathName() << ": " << saved.getErrorMessage() << "\n";

    return image;
}

// Short, because a socket's path may only have about a hundred characters.
TempFolder::TempFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("qb7-" + juce::Uuid().toString().substring (0, 12)))
{
    folder.createDirectory();
}

// juce::File lists only files and folders, so a socket or a pipe that a test made would keep the folder there.
TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all (folder.getFullPathName().toStdString(), ignored);
}

TempHome::TempHome()
{
    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    setenv ("QB7_LOCK_DIR", folder.getChildFile ("locks").getFullPathName().toRawUTF8(), 1);
}

TempHome::~TempHome()
{
    setenv ("HOME", previousHome.toRawUTF8(), 1);

    if (previousLockFolder)
        setenv ("QB7_LOCK_DIR", previousLockFolder->toRawUTF8(), 1);
    else
        unsetenv ("QB7_LOCK_DIR");
}

} // namespace qb7::test
