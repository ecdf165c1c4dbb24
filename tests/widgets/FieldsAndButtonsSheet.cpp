/*
 * Builds each widget in several input states, paints it off screen and collects the pictures in
 * one image, with a widget per row and a state per column. A row is made by addRow, which calls
 * the given factory once per column, passes the widget to paintIn and checks the result with
 * hasInk before copying it onto the sheet. The add methods supply the factories and share the
 * sheet and the running y, so rows appear in the order of the calls. The single test clears the
 * sheet first, adds the rows and saves the result. The only automatic check is that something was
 * drawn; whether it looks right is left to the viewer.
 */
#include "skin/SkinDrawing.h"
#include "support/SkinnedWidgetTest.h"
#include "widgets/buttons/KVSCheckBox.h"
#include "widgets/buttons/KVSDrawableButton.h"
#include "widgets/buttons/KVSPaginationComponent.h"
#include "widgets/buttons/KVSToggleButton.h"
#include "widgets/buttons/RectTextButton.h"
#include "widgets/text/KVSControlField.h"
#include "widgets/text/KVSLine.h"
#include "widgets/text/KVSMultiLineLabelComponent.h"
#include "widgets/text/KVSPaintedDropDown.h"
#include "widgets/text/KVSSpinControl.h"
#include "widgets/text/KVSValueReadout.h"

namespace qb7::test
{

namespace
{
// The values double as column numbers: addRow casts the column index to State and uses the same
// index in stateNames. A new state needs a name at the same position, and the sheet must get wider
// by one column.
enum class State
{
    normal,
    hovered,
    pressed,
    on,
    focused,
    disabled
};

constexpr const char* stateNames[] = { "normal", "hovered", "pressed", "on", "focused", "disabled" };
// The cell bounds of 150 by 32 are smaller than a column and a row, which leaves a margin between
// neighbouring pictures and a free spot where the pointer can rest.
constexpr int columnWidth = 170, rowHeight = 44;

// These fragments are joined into XML attribute lists, so each begins and ends with a space;
// without it two attributes would run together. The later ones are built from font and cell, which
// therefore have to be defined above them, since these globals are initialised from top to bottom.
const juce::String font = " font='Fonts/Roboto-Regular.ttf' fontSize='15' ";
const juce::String cell = " bounds='0,0,150,32' ";
const juce::String light = font + " fontColor='ffe8eaed' ";
const juce::String sunken = cell + " radius='4' fillColor='ff0e1012' stroke='1' strokeColor='ff3a3f48' ";
const juce::String painted = " labelFont='Fonts/Roboto-Regular.ttf' labelFontSize='15' labelNormalColor='ffe8eaed' "
                             "useAlpha='1' alphaEnabled='1' alphaDisabled='0.4' ";
} // namespace

/** Draws one row per widget and one column per state into build/snapshots, for a person to look at. */
struct FieldsAndButtonsSheet : SkinnedWidgetTest
{
    // The factory takes a bool that is true only in the "on" column, and returns an owning
    // pointer. It is called anew for each column, so hover, press or focus cannot carry over from
    // one picture to the next. It is also used up before addRow returns, so factories may capture
    // the caller's locals by reference.
    template <typename Make>
    void addRow (const juce::String& name, Make make)
    {
        juce::Graphics g { sheet };
        g.setColour (Palette::secondary);
        g.drawText (name, 8, y, columnWidth, 32, juce::Justification::centredLeft);

        for (int column = 0; column < (int) std::size (stateNames); ++column)
        {
            const auto state = (State) column;
            auto widget = make (state == State::on);
            const auto picture = paintIn (state, *widget);
            // Column 0 holds the row name, so the states start one column to the right: "normal"
            // lands at x 170 and "disabled" at 1020.
            const auto x = columnWidth * (column + 1);

            // An expectation rather than an assertion, so a blank widget is reported by name and
            // state while the rest of the sheet is still drawn.
            EXPECT_TRUE (hasInk (picture)) << name << ", " << stateNames[column];
            g.drawImageAt (picture, x, y);

            // Only the first row has y equal to rowHeight, so the column titles are written once,
            // into the empty strip above it.
            if (y == rowHeight)
                g.drawText (stateNames[column], x, 0, columnWidth, 32, juce::Justification::centredLeft);
        }

        y += rowHeight;
    }

    // Handles the states that come from outside the widget: pointer, focus and enablement. For
    // State::on nothing is done here, because the factory has already switched the widget. The
    // holder does not own the widget, which outlives it in addRow.
    static juce::Image paintIn (State state, juce::Component& widget)
    {
        juce::Component holder;
        holder.setSize (columnWidth - 8, rowHeight);
        holder.addAndMakeVisible (widget);
        widget.setTopLeftPosition (0, 0);
        widget.setEnabled (state != State::disabled);

        const auto underMouse = state == State::hovered || state == State::pressed;
        // The point (12, 12) lies inside even the smallest widget, the 32 by 32 image button. The
        // point (160, 42) is inside the 162 by 44 holder, yet right of the 150 wide cells and
        // below the 40 high paragraph, so nothing is hovered there.
        Pointer pointer { holder, underMouse ? juce::Point (12, 12) : juce::Point (160, 42) };

        if (state == State::pressed)
            pointer.press();
        else if (state == State::focused)
            widget.grabKeyboardFocus();

        // The picture is taken while the pointer is still in scope and, for State::pressed, before
        // any release, so the widget is painted with the button held down.
        return holder.createComponentSnapshot (holder.getLocalBounds());
    }

    // The holder paints no background, so its snapshot is transparent wherever the widget drew
    // nothing. Pixels fainter than about a tenth of full opacity do not count, which means a
    // widget that paints almost invisibly fails as well.
    static bool hasInk (const juce::Image& picture)
    {
        juce::RectangleList<int> inked;
        picture.createSolidAreaMask (inked, 0.1f);
        return ! inked.isEmpty();
    }

    // Sets the toggle state without notifying listeners and hands the button back, so a factory
    // can build and switch it in one expression. Ownership passes through the call.
    template <typename Button>
    static auto switched (std::unique_ptr<Button> button, bool on)
    {
        button->setToggleState (on, juce::dontSendNotification);
        return button;
    }

    void addLabels()
    {
        const auto addLabel = [this] (const juce::String& name, const juce::String& keys)
        {
            addRow (name,
                    [&] (bool on)
                    {
                        auto label = build (loadLabelSkin, createLabelFromSkin, cell + light + keys);
                        label->setSelected (on);
                        return label;
                    });
        };

        addLabel ("label", "text='General' textJustify='centredLeft' bgField='0,0,150,32' bgFieldRadius='4' "
                           "mouseOverBgColor='ff343942' selectedBgColor='ff12414e' selectedTextColor='ff00cfff'");
        addLabel ("group lines", "text='Tone' textJustify='centred' groupLinesColor='ff666d78' groupLinesWidth='1'");
        addLabel ("masked text", "text='012: Clean' textJustify='centredLeft' useCharMask='1' charMaskIndex='4' "
                                 "charMaskAlpha='0.6' maxLineCount='1'");
        addLabel ("empty text, drawing", "emptyText='Search' emptyTextAlpha='0.6' textJustify='centred' "
                                         "backgroundSvg='icons/search.svg' backgroundSvgPlacement='4,4,0,0'");

        addRow ("paragraph",
                [this] (bool)
                {
                    return std::make_unique<KVSMultiLineLabelComponent> (
                        &skin, 0, 0, 150, 40, "notes", "Two lines of text, wrapped to fit.", Palette::panel,
                        Palette::text, SkinFonts::regular);
                });

        // A line has no selected look to show here, so the "on" column is used for the dashed
        // variant. The drop-down row uses it in a similar way for showPrefix.
        addRow ("line",
                [this] (bool on)
                {
                    return build (loadLineSkin, createLineFromSkin,
                                  cell + "color='ffa4abb6' lineThickness='2' ptStartY='16' ptStopX='150' ptStopY='16'"
                                      + (on ? " dashLengths='4,2'" : ""));
                });
    }

    void addFields()
    {
        addRow ("readout",
                [this] (bool)
                {
                    auto readout =
                        build (loadReadoutSkin, createReadoutFromSkin,
                               cell + light
                                   + "textJustify='centred' backgroundColor='ff0e1012' strokeWidth='1' "
                                     "strokeColor='ff3a3f48' strokeColorFocus='ff00cfff' useAlpha='1' alpha='0.4'");
                    readout->setUnits ("dB");
                    readout->setText ("-12.5");
                    return readout;
                });

        addRow ("control field",
                [this] (bool)
                {
                    return build (loadControlFieldSkin, createControlFieldFromSkin, cell + "useAlpha='1'",
                                  "<Widget name='field_control'" + sunken
                                      + "/><Widget name='label' text='Scene 1' textJustify='centred'" + cell + light
                                      + "/>");
                });

        addRow ("drop-down",
                [this] (bool on)
                {
                    // The drop-down gets its frame and its value label as child widgets, passed as
                    // XML in the last argument. The control field above is put together in the
                    // same way, with other child names.
                    auto box = build (loadDropDownSkin, createDropDownFromSkin, cell,
                                      "<Widget name='field'" + sunken
                                          + "/><Widget name='labelValue' textJustify='centredLeft' "
                                            "backgroundSvg='icons/down.svg' backgroundSvgPlacement='122,4,0,0'"
                                          + cell + light + "/>");
                    box->showPrefix = on;
                    box->setItemsFromList ({ "Clean", "Lead" });
                    return box;
                });

        addRow ("spin control",
                [] (bool on)
                {
                    auto spin = std::make_unique<KVSSpinControl> (50, 1, 256, 12, "0123456789");
                    spin->setSize (90, 27);
                    spin->setActive (on);
                    return spin;
                });
    }

    void addButtons()
    {
        addRow ("image button",
                [this] (bool on)
                {
                    return switched (
                        build (loadImageButtonSkin, createImageButtonFromSkin,
                               "bounds='0,0,32,32' style='ImageStretched' imageNormal='icons/play.svg' "
                               "imageNormalOn='icons/pause.svg' useOpacity='1' opacityNormal='0.7' opacityDown='0.4'"),
                        on);
                });

        addRow (
            "painted button",
            [this] (bool on)
            {
                // Only the "on" column adds toggleMode, whereas the toggle state is set in all of
                // them, to false elsewhere.
                return switched (
                    build (loadPaintedButtonSkin, createPaintedButtonFromSkin,
                           cell + painted
                               + "labelText='Save' radius='4' borderThickness='1' useFocusRect='1' "
                                 "borderNormalColor='ff3a3f48' borderDownColor='ff00cfff' fillNormalColor1='ff2a2e35' "
                                 "fillOverColor1='ff343942' fillDownColor1='ff12414e'"
                               + (on ? " toggleMode='1'" : "")),
                    on);
            });

        addRow (
            "layered button",
            [this] (bool on)
            {
                // Each element is closed by hand after the shared bounds are inserted, so a
                // missing "/>" would break the XML for the whole button. The arrow has bounds of
                // its own, x 130 to 140, to sit near the right edge of the 150 wide cell.
                const auto layers =
                    "<shape color='ff2a2e35' radius='4'" + cell
                    + "/>"
                      "<shape color='ff343942' radius='4' btnState='buttonOver'"
                    + cell
                    + "/>"
                      "<shape color='ff00a5cc' radius='4' btnState='buttonDown'"
                    + cell
                    + "/>"
                      "<shape type='down_arrow' color='ffa4abb6' bounds='130,14,10,5'/>"
                      "<image image='icons/grid.svg' imageBounds='4,4,24,24'/>"
                      "<label text='Presets' color='white' textJustify='centred' useDropshadow='1' dropshadowRadius='3'"
                    + font + "/>";
                auto button =
                    createRectTextButtonFromWidget (&skin, widget (cell + (on ? "isToggle='1'" : ""), layers));
                return switched (std::move (button), on);
            });

        // Gives two rows with the same name, which differ only in the tick box attribute; the
        // square one comes first.
        for (const juce::String kind : { "squareTickBox='1'", "leftTickBox='0'" })
            addRow ("check box",
                    [&] (bool on)
                    {
                        return switched (
                            build (loadCheckBoxSkin, createCheckBoxFromSkin,
                                   cell + font
                                       + "text='Sub-folders' textJustify='centredLeft' textColor='ffe8eaed' "
                                         "buttonColor='ff0e1012' tickColor='ff00cfff' focusedOutlineColor='ff00cfff' "
                                       + kind),
                            on);
                    });

        addRow ("toggle",
                [this] (bool on)
                {
                    // This one is set up in code instead of from skin attributes, with its images
                    // taken from the second skin, toolSkin. The text starts at x 32, clear of the
                    // state rectangle that ends at 24.
                    auto button = std::make_unique<KVSToggleButton>();
                    button->setSize (150, 32);
                    button->stateRect = { 0, 9, 24, 14 };
                    button->offImage = toolSkin.skin.getImage ("minus.png");
                    button->onImage = toolSkin.skin.getImage ("plus-down.png");
                    button->texts[0] = { { 32, 0, 100, 32 },
                                         juce::Justification::centredLeft,
                                         skin.getFont (SkinFonts::regular),
                                         {},
                                         15.0f,
                                         "Boost",
                                         true,
                                         Palette::secondary,
                                         Palette::text,
                                         Palette::warning,
                                         Palette::accent };
                    button->setControlValue (on ? 1 : 0, 0, {});
                    return button;
                });

        addRow ("pagination",
                [this] (bool on)
                {
                    const auto button = [] (const juce::String& name, const juce::String& text)
                    {
                        // "Prev" is placed at x 0 and all the other buttons at x 16. As each is 14
                        // wide, two pixels remain between "Prev" and the next one.
                        return "<Widget name='btn" + name + "' labelText='" + text + "' bounds='"
                               + (name == "Prev" ? "0" : "16")
                               + ",0,14,32' labelFontSecondary='Fonts/Roboto-Bold.ttf' labelOverColor='ff00cfff'"
                               + painted + "/>";
                    };

                    // The arrows are escaped because they end up inside an XML attribute, where a
                    // bare "<" is not allowed.
                    auto children = button ("Prev", "&lt;") + button ("Next", "&gt;");

                    for (auto* number : { "1", "2", "3", "4", "5" })
                        children += button (number, number);

                    auto row = std::make_unique<KVSPaginationComponent> (
                        &skin, widget (cell + "pixelBufferBtnBounds='2'", children));
                    row->setItemCounts (500, 25);
                    row->setCurrentPage (on ? 10 : 2);
                    return row;
                });
    }

    SkinRig toolSkin { BuiltInSkin::tool };
    // Seven columns are the names plus six states, and 18 rows are the titles plus 17 widget rows:
    // six from addLabels, four from addFields and seven from addButtons. A further row needs a
    // larger number here, otherwise it falls outside the image and is lost from the snapshot,
    // although its ink checks still pass.
    juce::Image sheet { juce::Image::ARGB, columnWidth * 7, rowHeight * 18, true };
    int y = rowHeight;
};

TEST_F (FieldsAndButtonsSheet, EveryWidgetDrawsInEveryState)
{
    // Has to come before the rows are added, as it paints over the whole sheet.
    sheet.clear (sheet.getBounds(), Palette::panel);
    addLabels();
    addFields();
    addButtons();

    juce::ImageComponent view;
    view.setImage (sheet);
    // The view has exactly the size of the image, 1190 by 792, so the sheet is shown without
    // scaling.
    view.setBounds (sheet.getBounds());
    saveSnapshot (view, "fields-and-buttons");
}

} // namespace qb7::test
