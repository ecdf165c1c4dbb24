#include "mainwindow/window/MainAppWindow.h"

#include "base/Keys.h"
#include "mainwindow/window/AboutBox.h"
#include "model/CommandTable.h"
#include "model/GlobalConfiguration.h"
#include "skin/SkinDrawing.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/SkinSection.h"
#include "widgets/look/QB7LookAndFeel.h"

namespace qb7
{

namespace
{
/** JUCE's corner hands its drag to the window manager, and some of those then miss the release and go on resizing. */
class SelfDraggingCorner final : public juce::ResizableCornerComponent
{
public:
    SelfDraggingCorner (juce::Component& windowToResize, juce::ComponentBoundsConstrainer& constrainerToUse)
        : ResizableCornerComponent (&windowToResize, &constrainerToUse), window (windowToResize),
          limits (constrainerToUse)
    {
        setAlwaysOnTop (true);
    }

private:
    void mouseDown (const juce::MouseEvent&) override { boundsAtPress = window.getBounds(); }
    void mouseUp (const juce::MouseEvent&) override {}

    void mouseDrag (const juce::MouseEvent& e) override
    {
        const auto corner = boundsAtPress.getBottomRight() + e.getOffsetFromDragStart();
        const auto wanted =
            boundsAtPress.withRight (corner.x).withBottom (corner.y).withPosition (boundsAtPress.getPosition());
        limits.setBoundsForComponent (&window, wanted, false, false, true, true);
    }

    juce::Component& window;
    juce::ComponentBoundsConstrainer& limits;
    juce::Rectangle<int> boundsAtPress;
};
} // namespace

MainAppWindow::MainAppWindow (const MainServices& mainServices, juce::MenuBarModel& menuBar)
    : DocumentWindow (QB7LookAndFeel::mainWindowName, Palette::window, allButtons),
      services (mainServices),
      mainContent (services, menuBar)
{
    setTitleBarHeight (services.look.titleBarHeight);
    addTitleBarWidgets();
    addCommands();

    scaledArea.addAndMakeVisible (mainContent);
    setContentNonOwned (&scaledArea, false);
    setResizable (true, true);

    normalSize = getContentComponentBorder().addedTo (mainContent.getLocalBounds()).withZeroOrigin();
    sizeConstrainer.setFixedAspectRatio (normalSize.toDouble().getAspectRatio());
    sizeConstrainer.setMinimumOnscreenAmounts (0x10000, 16, 24, 16);
    sizeConstrainer.setMinimumSize (normalSize.getWidth() / 4, normalSize.getHeight() / 4);
    setConstrainer (&sizeConstrainer);

    resizableCorner = std::make_unique<SelfDraggingCorner> (*this, sizeConstrainer);
    Component::addAndMakeVisible (*resizableCorner);

    const auto display = allowWholeDisplay();
    const auto fit =
        juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    setBounds (fit.appliedTo (normalSize, display));

    if (services.settings.mainWindowState.isNotEmpty()
        && restoreWindowStateFromString (services.settings.mainWindowState))
        setBoundsConstrained (getBounds());

    mainContent.onConnectionChanged = [this] { updateConnectionLabel(); };
    updateConnectionLabel();
}

MainAppWindow::~MainAppWindow()
{
    clearContentComponent();
    setConstrainer (nullptr);

    // The look-and-feel owns these buttons, and outlives the window.
    for (auto* button :
         { services.look.netbookButton.get(), services.look.settingsButton.get(), services.look.pauseButton.get() })
        if (button != nullptr)
            button->onClick = nullptr;
}

void MainAppWindow::addTitleBarWidgets()
{
    const auto addButton = [this] (juce::Button* button, CommandId command)
    {
        if (button == nullptr)
            return;

        button->setClickingTogglesState (false);
        button->setWantsKeyboardFocus (false);
        button->onClick = [this, command] { services.commands.perform (command); };
        Component::addAndMakeVisible (button);
    };

    addButton (services.look.netbookButton.get(), CommandId::normalSize);
    addButton (services.look.settingsButton.get(), CommandId::preferences);
    addButton (services.look.pauseButton.get(), CommandId::pauseCommunications);

    const SkinSection section { services.skin, "TitlebarSkin" };
    connectedIcon    = section.addDrawing (*this, "svgConnected");
    disconnectedIcon = section.addDrawing (*this, "svgDisonnected");
    statusLabel      = section.addLabel (*this, "labelConnectedStatus");
    statusLabel->setInterceptsMouseClicks (false, false);
    statusWidth = statusLabel->getWidth();
}

void MainAppWindow::addCommands()
{
    services.commands.add (CommandId::fullScreen, "Full Screen", {}, [this] { setFullScreenSize(); });
    services.commands.add (CommandId::normalSize, "Normal Size", {}, [this] { setNormalSize(); });
    services.commands.add (CommandId::about, "About...", {}, [this] { showAboutBox(); });
}

void MainAppWindow::updateConnectionLabel()
{
    const auto& connection = mainContent.getConnection();
    connectedIcon->setVisible (connection.arePortsConnected());
    disconnectedIcon->setVisible (! connection.arePortsConnected());
    statusLabel->setText (connection.getStatusText(), juce::dontSendNotification);

    if (auto* button = services.look.pauseButton.get())
        button->setToggleState (connection.isPaused(), juce::dontSendNotification);
}

juce::Rectangle<int> MainAppWindow::allowWholeDisplay()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());
    const auto area = display != nullptr ? display->userArea : normalSize;

    sizeConstrainer.setMaximumSize (std::max (area.getWidth(), sizeConstrainer.getMinimumWidth()),
                                    std::max (area.getHeight(), sizeConstrainer.getMinimumHeight()));
    return area;
}

void MainAppWindow::setFullScreenSize()
{
    setBounds (
        juce::RectanglePlacement (juce::RectanglePlacement::centred).appliedTo (normalSize, allowWholeDisplay()));
}

void MainAppWindow::setNormalSize()
{
    allowWholeDisplay();
    setBoundsConstrained (normalSize.withPosition (getPosition()));
}

void MainAppWindow::showAboutBox()
{
    aboutBox = createAboutBox (services.look.genericDialogSkin, services.launcher);
    aboutBox->launch (this, [this] { aboutBox.reset(); });
}

void MainAppWindow::resized()
{
    // The corner keeps to the limits, but the window manager may make the window smaller from outside. It is given
    // the nearest size within them once the resize is over, as the user meant it smaller. The 1 by 1 at the corner
    // that the native window was made with is no size a user asks for: a busy window manager may report it after the
    // window asked for its own size, and grants the requests in their order, so a request for the smallest size would
    // come last. From that one the window goes back to the last bounds it had within its limits.
    if (! isMinimised() && isWithinLimits())
        boundsWithinLimits = getBounds();

    if (! isMinimised() && ! isWithinLimits())
        juce::MessageManager::callAsync ([window = SafePointer (this)]
        {
            if (window == nullptr || window->isMinimised() || window->isWithinLimits())
                return;

            const auto isMadeSize = window->getWidth() <= 1 || window->getHeight() <= 1;
            window->setBoundsConstrained (isMadeSize ? window->boundsWithinLimits.value_or (window->getBounds())
                                                     : window->getBounds());
        });

    if (auto* button = services.look.netbookButton.get())
    {
        button->setTopLeftPosition (getTitleBarArea().getWidth() + services.look.netbookButtonX, button->getY());

        // Near the smallest size the status would run under the buttons at the right, so it gives way to them.
        if (statusLabel != nullptr)
        {
            constexpr int gap = 4;
            statusLabel->setSize (std::max (0, std::min (statusWidth, button->getX() - gap - statusLabel->getX())),
                                  statusLabel->getHeight());
        }
    }

    DocumentWindow::resized();

    // The title bar keeps its height, so the two directions don't scale quite alike.
    const auto scale = std::min ((float) scaledArea.getWidth() / (float) mainContent.getWidth(),
                                 (float) scaledArea.getHeight() / (float) mainContent.getHeight());

    if (scale > 0.0f)
    {
        const auto margin = (scaledArea.getWidth() - juce::roundToInt ((float) mainContent.getWidth() * scale)) / 2;
        mainContent.setTransform (juce::AffineTransform::scale (scale).translated ((float) margin, 0.0f));
    }
}

void MainAppWindow::moved()
{
    DocumentWindow::moved();

    if (! isMinimised() && isWithinLimits())
        boundsWithinLimits = getBounds();
}

bool MainAppWindow::isWithinLimits() const
{
    return getWidth() >= sizeConstrainer.getMinimumWidth() && getHeight() >= sizeConstrainer.getMinimumHeight();
}

void MainAppWindow::closeButtonPressed() { services.commands.perform (CommandId::quit); }

void MainAppWindow::maximiseButtonPressed() { services.commands.perform (CommandId::fullScreen); }

bool MainAppWindow::keyPressed (const juce::KeyPress& key)
{
    return services.commands.performKey (withHeldAlt (key), KeyboardFocus::isInListOrField());
}

} // namespace qb7
