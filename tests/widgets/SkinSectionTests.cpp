/*
 * Checks that widgets built from skin XML take their place, size, texts and colours from the
 * elements that describe them. Most tests start from a LookRig and pass its skin either to a
 * SkinSection, which looks widgets up by name and adds them to a panel, or straight to a factory
 * function along with one parsed element. The caller owns the widgets and the panel merely shows
 * them, so a test has to hold the returned pointers for as long as it looks at the panel. The
 * painting test needs no skin and reads single pixels from a small image.
 */
#include "support/LookRig.h"
#include "support/TestSupport.h"
#include "widgets/OnOffStyle.h"
#include "widgets/SkinSection.h"

#include <gtest/gtest.h>

namespace qb7::test
{

namespace
{
    struct Panel : juce::Component, KVSResizableComponent
    {
        void paint (juce::Graphics& g) override
        {
            // The opaque fill comes first, so that a background style with translucent parts, or
            // with nothing to paint, still lies on a solid ground.
            g.fillAll (juce::Colour { 0xff141619 });
            paintRectStyle (g, background);
        }

        RectStyle background;
    };

    // The image starts out cleared, so a pixel that the callback leaves alone reads as
    // transparent, which the checks for unpainted places rely on.
    juce::Image paintOnto20By20 (const std::function<void (juce::Graphics&)>& paint)
    {
        juce::Image image { juce::Image::ARGB, 20, 20, true };
        juce::Graphics g { image };
        paint (g);
        return image;
    }
} // namespace

TEST (SkinSection, BuildsNamedWidgetsThatAreScaledOnceWithTheirPanel)
{
    const LookRig rig;
    const auto xml = juce::parseXML (R"(
        <Demo bounds="100,50,200,80">
            <Widget name="labelTitle" bounds="0,0,80,20" text="Scenes" toolTip="All four"/>
            <Widget name="btnClose" bounds="100,20,40,20" imageNormal="icons/close.svg" toolTip="Close"/>
            <Widget name="logo" bounds="150,0,48,48" image="icons/pin.svg"/>
        </Demo>)");

    juce::Component window;
    Panel panel;
    window.setBounds (0, 0, 400, 200);
    // A plain component starts invisible, and getComponentAt finds nothing inside an invisible
    // one, so the hit test below needs this.
    window.setVisible (true);
    window.addAndMakeVisible (panel);

    int clicks = 0;
    // The origin is added to each position read from the skin: the logo at 150,0 lands at 150,10,
    // with its size unchanged.
    const auto section = SkinSection { rig.skin, xml.get() }.withOrigin ({ 0, 10 });
    section.setUpPanel (panel);
    const auto title = section.addLabel (panel, "labelTitle");
    const auto close = section.addImageButton (panel, "btnClose", [&] { ++clicks; });
    const auto logo = section.addDrawing (panel, "logo");

    // The panel was never named here; setUpPanel gave it the tag name of the section's element.
    EXPECT_EQ (findDescendant (window, "Demo"), &panel);
    EXPECT_EQ (findDescendant<KVSLabelComponent> (window, "labelTitle"), title.get());
    EXPECT_EQ (title->getTooltip(), "All four");
    // This button has no text, so its title comes from the toolTip.
    EXPECT_EQ (close->getTitle(), "Close");
    EXPECT_EQ (logo->getBoundsInParent().toString(), "150 10 48 48");

    close->triggerClick();
    // triggerClick posts a message instead of calling onClick at once, so the count has to be
    // waited for.
    EXPECT_TRUE (waitUntil ([&] { return clicks == 1; }));

    // A second scale replaces the first instead of multiplying it, because sizes are worked out
    // from designBounds. At 0.5 the panel's corner moves from 100,50 to 50,25, and the button, at
    // 100,30 in the panel with the origin added, goes to 50,15 and 20 by 10. Together that gives
    // 100,40 in the window. Scaling the button both by itself and through its panel would make it
    // smaller still.
    panel.setScale (1.5);
    panel.setScale (0.5);
    EXPECT_EQ (window.getLocalArea (close.get(), close->getLocalBounds()).toString(), "100 40 20 10");
    EXPECT_EQ (window.getComponentAt (110, 45), close.get());
    EXPECT_EQ (close->scale, 0.5);
    EXPECT_EQ (panel.designBounds.toString(), "100 50 200 80");
}

TEST (SkinSection, GivesEmptyWidgetsForAMissingSection)
{
    const LookRig rig;
    const SkinSection section { rig.skin, "Nowhere" };
    juce::Component panel;

    // Callers may use what they get without a null check, even if the skin lacks the whole
    // section. The chain stops at the first null pointer.
    EXPECT_TRUE (
        section.addLabel (panel, "a") && section.addButton (panel, "b") && section.addPaintedButton (panel, "c")
        && section.addImageButton (panel, "d") && section.addCheckBox (panel, "e") && section.addLed (panel, "f")
        && section.addMeter (panel, "g") && section.addReadout (panel, "h") && section.addDropDown (panel, "i")
        && section.addDrawing (panel, "j") && section.addTextEditor (panel, "k") && section.addField (panel, "l"));
}

TEST (SkinSection, EverySharedStyleMakesAVisibleWidget)
{
    const LookRig rig;
    const SkinSection section { rig.skin, "StyleSampler" };
    Panel panel;
    section.setUpPanel (panel);
    panel.background = section.getRectStyle ("background");

    // Keeps the widgets alive until the snapshot and the checks are done; a component that is
    // destroyed leaves its parent. Declared after the panel, so the widgets go first.
    std::vector<std::unique_ptr<juce::Component>> widgets;

    // Each button appears in a row of its states: normal, hovered, pressed, on, disabled.
    const auto addStates = [&] (auto add, const char* name)
    {
        for (int column = 0; column < 5; ++column)
        {
            // The add functions have different return types, so the member pointer is a template
            // argument. Columns are 112 apart, which puts the disabled button of column 4 at 448
            // plus its skin position.
            auto button = (section.withOrigin ({ column * 112, 0 }).*add) (panel, name, {});
            button->setToggleState (column == 3, juce::dontSendNotification);
            button->setEnabled (column != 4);
            button->setState (column == 1 ? juce::Button::buttonOver
                                          : column == 2 ? juce::Button::buttonDown : juce::Button::buttonNormal);
            widgets.push_back (std::move (button));
        }
    };

    for (const auto* name : { "button", "primaryButton", "toggleButton", "iconButton" })
        addStates (&SkinSection::addButton, name);

    for (const auto* name : { "paintedButton", "primaryPaintedButton" })
        addStates (&SkinSection::addPaintedButton, name);

    addStates (&SkinSection::addImageButton, "imageButton");
    addStates (&SkinSection::addCheckBox, "checkBox");

    for (const auto* name : { "title", "heading", "label", "caption" })
        widgets.push_back (section.addLabel (panel, name));

    widgets.push_back (section.addTextEditor (panel, "textEditor"));
    widgets.push_back (section.addLed (panel, "led"));
    widgets.push_back (section.addSplitter (panel, "splitter"));

    saveSnapshot (panel, "styles");

    for (const auto& widget : widgets)
    {
        // Each widget is drawn without the panel behind it, so the panel's fill can't pass for
        // ink. Pixels count from about a tenth of full opacity.
        juce::RectangleList<int> ink;
        widget->createComponentSnapshot (widget->getLocalBounds()).createSolidAreaMask (ink, 0.1f);
        EXPECT_FALSE (ink.isEmpty()) << widget->getName();
    }
}

TEST (SkinWidgetFactories, FollowTheirElements)
{
    const LookRig rig;
    // The parsed element is a temporary that dies at the end of the statement using it, so
    // whatever is read from a widget later must have been taken over by then.
    const auto parse = [] (const char* attributes)
    { return juce::parseXML ("<Widget " + juce::String (attributes) + "/>"); };

    const auto led =
        createLedFromWidget (&rig.skin, parse (R"(bounds="5,5,40,40" imageOn="dialog/ok.png")").get(), "led");
    // The position is the element's, but its 40 by 40 size does not hold once a picture is named.
    EXPECT_EQ (led->getBounds().toString(), "5 5 96 32");

    const auto editor = createTextEditorFromWidget (
        &rig.skin, parse (R"(bounds="0,0,90,24" fontSize="16" colorText="ff102030" emptyText="Search")").get(), "edit");
    // A line of 16 in a height of 24 leaves 8, half of it above the text.
    EXPECT_EQ (editor->getTopIndent(), 4);
    EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId).getARGB(), 0xff102030);
    EXPECT_EQ (editor->getTextToShowWhenEmpty(), "");

    const auto splitter = createWindowSplitterFromWidget (
        parse (R"(windowBounds="10,20,300,100" width="8" height="100" defaultPosition="1.5")").get());
    // The place comes from windowBounds and the size from width and height; the default position
    // of 1.5 is limited to 1.
    EXPECT_EQ (splitter->getBounds().toString(), "10 20 8 100");
    EXPECT_EQ (splitter->defaultPosition, 1.0);

    // Unlike a section, a factory given no element returns null.
    EXPECT_EQ (createLedFromWidget (&rig.skin, nullptr, {}), nullptr);
}

TEST (PaintedStyles, GradientOffsetsAreCoordinatesAndTheDotIsARingWhileOff)
{
    RectStyle rect;
    loadRectStyle (juce::parseXML (R"(<W bounds="0,10,20,10" gradient_valid="1" gradient_clr1="black"
                                         gradient_clr2="white" gradient_offset2="5"/>)").get(), rect);
    const auto body = paintOnto20By20 ([&] (auto& g) { paintRectStyle (g, rect); });
    // The second colour is reached at coordinate 5, so 8,12 lies beyond it along either axis. Read
    // as a fraction of the size, an offset of 5 would leave this pixel dark. The pixel at 8,5 is
    // above the rectangle, which starts at 10.
    EXPECT_EQ (body.getPixelAt (8, 12), juce::Colours::white);
    EXPECT_TRUE (body.getPixelAt (8, 5).isTransparent());

    ShadowStyle shadow { juce::Colours::red, 20.0f, { 20.0f, 20.0f } };
    EXPECT_TRUE (paintOnto20By20 ([&] (auto& g) { paintShadowStyle (g, shadow); }).getPixelAt (1, 1).isTransparent());

    OnOffStyle dot;
    OnOffStyle::load (juce::parseXML (R"(<W bounds="4,4,12,12" onFill="true" onColor="white" offColor="black"
                                            offLineThickness="4"/>)").get(), dot);
    const auto off = paintOnto20By20 ([&] (auto& g) { OnOffStyle::draw (g, dot, false); });
    const auto on = paintOnto20By20 ([&] (auto& g) { OnOffStyle::draw (g, dot, true); });
    EXPECT_TRUE (off.getPixelAt (10, 10).isTransparent());
    EXPECT_EQ (on.getPixelAt (10, 10), juce::Colours::white);
    // The dot's bounds start at 4, so x = 3 is just outside them. Equal alpha there means that the
    // outline reaches as far in both states.
    EXPECT_EQ (on.getPixelAt (3, 10).getAlpha(), off.getPixelAt (3, 10).getAlpha());
}

} // namespace qb7::test
