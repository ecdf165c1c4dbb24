#include "app/AppContext.h"

#include "base/Files.h"
#include "base/Version.h"
#include "editors/pages/LayoutDocuments.h"
#include "skin/BuiltInSkins.h"

namespace qb7
{

#if defined(__has_feature)
constexpr bool runsUnderThreadSanitizer = __has_feature (thread_sanitizer);
#else
constexpr bool runsUnderThreadSanitizer = false;
#endif

AppContext::AppContext (const OutsideWorld& outsideWorld)
    : world (outsideWorld),
      midiHub (world.ports, world.clock),
      deviceManager (getDeviceServices()),
      controlManager ({ effectManager, deviceManager, settings, textStore, world.prompts })
{
    // The desktop that the look-and-feel brings asks a child process for the system's colour scheme, which takes a
    // while and is best done while the font reader below runs. The thread sanitizer, though, takes a file descriptor's
    // number for a place in memory: the child's pipes, closed just as the reader closes font files under the same
    // numbers, look to it like two threads closing one file. Under it alone, the desktop comes first.
    if (runsUnderThreadSanitizer)
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    // Both take a good part of the time before the window can be shown, and neither needs the message thread. The
    // first use of any font reads every font that the system has; the skin's own fonts are no exception.
    fontList = std::async (std::launch::async, [] { std::ignore = juce::Font::findAllTypefaceNames(); });

    // The archive is unpacked here: opening one turns its file times into local times, and the C library guards its
    // time zone with a lock that the thread sanitizer cannot see, so two archives opened at once would look like a race.
    layoutDocuments = std::async (std::launch::async,
                                  [this, texts = readBuiltInLayoutTexts()]
                                  {
                                      // Also when reading fails: the skin waits for this.
                                      const juce::ScopeGuard parsed { [this] { layoutTextsParsed.signal(); } };
                                      return readBuiltInLayoutDocuments (layoutManager, expertLayoutManager, texts,
                                                                         [this] { layoutTextsParsed.signal(); });
                                  });

    if (! runsUnderThreadSanitizer)
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    deviceManager.addListener (this);
}

AppContext::~AppContext()
{
    deviceManager.cancelAllOperations();
    midiHub.closePorts();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

juce::Result AppContext::load()
{
    // The layout texts are parsed while the desktop comes up; the skin's document and drawings are parsed after them
    // rather than beside them, which would make both several times slower (see readBuiltInLayoutDocuments()).
    layoutTextsParsed.wait();
    const auto result = loadBuiltInSkin (skinManager, BuiltInSkin::editor, [this] { fontList.wait(); });

    // All of the archive is read by now: its pictures are decoded, its drawings and documents unpacked. A font is
    // read from it again when first asked for, and the pages given back once more (see loadBuiltInSkin()).
    releaseBuiltInArchive (BuiltInSkin::editor);

    // Also when the skin was refused before its fonts: telling the user so needs a font.
    fontList.wait();

    if (result.failed())
        return result;

    lookAndFeel.applySkin (skinManager);
    imageDepot.loadSkin (skinManager);
    controlManager.loadGenericControls (&skinManager);

    settings.load (world.prompts);
    textStore.setLanguage (settings.language);

    if (const auto& problem = textStore.getReadProblem(); problem.isNotEmpty())
        world.prompts.showAlert (Prompts::Icon::warning, "Language", problem);

    deviceManager.getRecentPresets().restoreFromString (settings.presetMru);
    prepareLibraryFolder();

    addBuiltInPageLayouts (layoutDocuments.get(), layoutManager, expertLayoutManager, skinManager, world.prompts);
    return juce::Result::ok();
}

void AppContext::prepareLibraryFolder()
{
    const auto& path = settings.blocksDefsDir;
    const auto folder = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    blockLibraryManager.setLibraryFolder (folder);

    if (const auto created = folder == juce::File() ? juce::Result::fail (path.quoted() + " is not a full path.")
                                                    : createFolder (folder);
        created.failed())
        world.prompts.showAlert (Prompts::Icon::warning, applicationName,
                                 "Unable to create Library directory: " + path + "\n" + created.getErrorMessage()
                                     + "\nPlease correct the Library path in the Preferences::Workspace.");
}

void AppContext::saveSettings (std::function<void()> afterwards)
{
    settings.presetMru = deviceManager.getRecentPresets().toString();

    if (const auto result = settings.save(); result.failed())
        world.prompts.showAlert (Prompts::Icon::warning, applicationName,
                                 "Unable to save the settings: " + result.getErrorMessage(), std::move (afterwards));
    else
        juce::NullCheckedInvocation::invoke (afterwards);
}

void AppContext::deviceStatusChanged (OperationStatus status)
{
    // The new cache is only trusted once the settings file says so, and the editor may never get to quit.
    if (status == OperationStatus::queryAllParamDefinitionsEnded)
        saveSettings();
}

DeviceServices AppContext::getDeviceServices()
{
    return { midiHub, effectManager, settings, blockLibraryManager, deviceLock, world.prompts, world.clock };
}

MainServices AppContext::getServices()
{
    return { getDeviceServices(), deviceManager, skinManager, lookAndFeel, imageDepot, textStore, layoutManager,
             expertLayoutManager, controlManager, commands, world.launcher, world.http };
}

} // namespace qb7
