/*
 * Opens and closes the tool and drives it with a timer while it is open. launch() claims the link,
 * loads the skin and builds an OpenTool, which owns the bot, its window and all they depend on;
 * the existence of that object is what counts as open. Each tick moves the bot forward and then
 * redraws the dialog from its new state. Closing tells the bot why, keeps the sender's writes and
 * destroys everything together.
 */
#include "updates/tool/KorvaneBotHost.h"

#include "device/link/MidiProcessing.h"
#include "model/CommandTable.h"
#include "skin/BuiltInSkins.h"
#include "updates/tool/KorvaneBot.h"
#include "updates/tool/KorvaneBotDialog.h"
#include "updates/tool/KorvaneBotLookAndFeel.h"
#include "updates/tool/panels/SendDialogs.h"
#include "widgets/dialogs/ModalWindow.h"

namespace qb7
{

// A backup asks for its next dump on a tick, so the usual pace would add half a minute to a full one.
static constexpr int tickIntervalMs = 100, backupTickIntervalMs = 10;

/** Everything that exists only while the tool is open, in the order in which it depends on each other. */
struct KorvaneBotHost::OpenTool
{
    OpenTool (MidiProcessing& hub, const UpdateContext& context, std::unique_ptr<SkinManager> loadedSkin)
        : skin (std::move (loadedSkin)),
          sendDialogs (*skin, look, context.prompts),
          bot (hub, context, sendDialogs, skin.get())
    {
        // Holding Command, or Ctrl on Windows and Linux, while the tool opens forces the firmware
        // notice. The list of models must not be empty.
        bot.selectModel (bot.device.getModels().front(), juce::ModifierKeys::getCurrentModifiers().isCommandDown());

        auto content = std::make_unique<KorvaneBotDialog> (*skin, bot);
        // The window takes ownership of the content, so a plain pointer is kept for refreshing it.
        dialog = content.get();
        dialog->setLookAndFeel (&look);
        window = std::make_unique<ModalWindow> ("Korvane-Bot", std::move (content));
    }

    ~OpenTool()
    {
        // A menu that is still open draws with the look-and-feel that is about to go.
        juce::PopupMenu::dismissAllActiveMenus();
        bot.interrupt (Interruption::quitting);
    }

    // Members are destroyed in reverse order: the window with its dialog goes first, then the bot,
    // then the question dialogs, the look-and-feel and the skin they all use. Reordering them
    // would leave references to objects already gone.
    const std::unique_ptr<SkinManager> skin;
    KorvaneBotLookAndFeel look { *skin };
    SendDialogs sendDialogs;
    KorvaneBot bot;
    std::unique_ptr<ModalWindow> window;
    KorvaneBotDialog* dialog = nullptr;
};

KorvaneBotHost::KorvaneBotHost (MidiProcessing& hubToUse, const UpdateContext& contextToUse)
    : hub (hubToUse), context (std::make_unique<UpdateContext> (contextToUse))
{
}

KorvaneBotHost::~KorvaneBotHost() = default;

void KorvaneBotHost::addCommands (CommandTable& commands)
{
    // Without ports the tool would close again as soon as it had opened.
    commands.add (CommandId::korvaneBot, "Korvane-Bot...", [this] { return portsConnected && ! isOpen(); },
                  [this] { launch(); });
}

void KorvaneBotHost::launch (const juce::File& fileToSend)
{
    // The link is claimed only if the tool is not open yet.
    if (isOpen() || ! claimLink())
        return;

    auto skin = std::make_unique<SkinManager>();

    if (const auto result = loadBuiltInSkin (*skin, BuiltInSkin::tool); result.failed())
        return showToolWarning (context->prompts, result.getErrorMessage());

    tool = std::make_unique<OpenTool> (hub, *context, std::move (skin));
    // Handed over before the window opens, so the bot knows about the editor's traffic from the
    // start.
    tool->bot.isEditorBusy = isEditorBusy;
    tool->bot.settings.setDefaultReceiveFolder (defaultBackupFolder);
    tool->window->launch (nullptr, [this] { close(); });
    tool->bot.tellWhatWentWrongOnOpening();
    tool->bot.sender.loadFileToSend (fileToSend);
    tool->dialog->refresh();
    startTimer (tickIntervalMs);
}

bool KorvaneBotHost::isTransferring() const { return isOpen() && tool->bot.isBusy(); }

juce::String KorvaneBotHost::getReasonNotToQuit() const
{
    // Only a send holds up quitting; a running backup does not.
    if (! isOpen() || ! tool->bot.sender.isBusy())
        return {};

    return "A file is currently being sent to the " + tool->bot.getCurrentModel().name
           + ".\nPlease cancel the transmission before quitting.";
}

void KorvaneBotHost::close()
{
    if (! isOpen())
        return;

    // The reason depends on the link, so it is worked out while the connection still exists.
    tool->bot.interrupt (tool->bot.connection.isLinkIntact() ? Interruption::toolClosed : Interruption::linkLost);
    // Copied out before the sender is destroyed along with the tool.
    writes = tool->bot.sender.getWrites();
    closeSilently();
    // Called last, when isOpen() is already false; it may be unset.
    juce::NullCheckedInvocation::invoke (onClosed);
}

// Ends the tool without calling onClosed or collecting the writes; the bot is then interrupted by
// OpenTool's destructor.
void KorvaneBotHost::closeSilently()
{
    stopTimer();
    tool.reset();
}

KorvaneBotDialog* KorvaneBotHost::getDialog() const { return isOpen() ? tool->dialog : nullptr; }

void KorvaneBotHost::tick()
{
    if (! isOpen())
        return;

    auto& bot = tool->bot;
    bot.tick();
    tool->dialog->refresh();

    // Goes from 100 ms to 10 ms when a backup starts and back when it ends. The timer is restarted
    // only on a change, since each start begins its countdown anew.
    if (const auto interval = bot.backup.isBusy() ? backupTickIntervalMs : tickIntervalMs;
        interval != getTimerInterval())
        startTimer (interval);
}

} // namespace qb7
