/*
 * Builds an EffectVariant from its XML element, going down from variant to page, to sections, and
 * to rows and tables of controls. Each level passes on the effect type, which a page or table may
 * replace with that of a block it names, so everything inside resolves against that block. Rows
 * and tables then fill in the positions that the document leaves out. Problems from all levels
 * gather in one list that the caller owns, and each level puts its place in front of those added
 * while it was being read. The manager and that list must outlive the reader.
 */
#include "model/layout/VariantReader.h"

#include "base/Text.h"
#include "model/layout/LayoutElement.h"

namespace qb7
{
namespace
{

// Changes the element's effect type as well as filling in the condition. The block has to be read
// before the parameter, and callers take the type for nested controls from the element afterwards.
void readCondition (LayoutElement& element, ValueCondition& condition)
{
    condition.effectId = element.switchToNamedEffect().value_or (EffectId::none);
    condition.paramId = element.getParameter ("parameterName").value_or (ParamId::none);

    for (const auto value : element.getDistinctInts ("value", ", "))
        condition.values.push_back ((int16_t) value);
}

EditorImage readImage (const LayoutElement& element)
{
    return { element.getText ("image"), parseNumberList (element.getText ("placement")),
             element.getControllingParameter() };
}

// The stroke colour is read by Colour::fromString as hexadecimal ARGB, not by getColour, which
// goes through parseSkinColour. The values are matched to the members by position.
EditorField readField (const LayoutElement& element)
{
    return { parseNumberList (element.getText ("placement")), element.getFloat ("radius"),
             element.getFloat ("strokeWidth"), juce::Colour::fromString (element.getText ("strokeColor")),
             element.getControllingParameter() };
}

} // namespace

VariantReader::VariantReader (const EffectLayoutManager& names, juce::StringArray& problemList)
    : manager (names), problems (problemList)
{
}

EffectVariant VariantReader::readVariant (int effectType, const juce::XmlElement& xml)
{
    // Taken before anything is read, so that every problem of this variant, those of its pages
    // included, gets the prefix.
    const auto firstProblem = problems.size();
    const LayoutElement element { manager, xml, effectType, &problems };

    EffectVariant variant;
    static_cast<VersionControl&> (variant) = element.getVersionRange();
    variant.name = element.getText ("name");
    variant.values = element.getDistinctInts ("value", ",");
    // Controls directly under the variant form a single row 0. Those inside pages are not picked
    // up here, as only direct children are searched.
    readControlRow (effectType, 0, xml, variant.controls);
    variant.controls.shrink_to_fit();

    // The index passed is the number of pages read so far, 0 for the first, and serves as page
    // number where the document gives none.
    for (const auto* page : getChildren (&xml, "Page"))
        variant.pages.push_back (readPage (effectType, *page, (int) variant.pages.size()));

    locateProblems (firstProblem, "variant " + variant.name.quoted());
    return variant;
}

EffectPage VariantReader::readPage (int effectType, const juce::XmlElement& xml, int pageIndex)
{
    LayoutElement element { manager, xml, effectType, &problems };

    EffectPage page;
    page.name = element.getText ("name");
    page.pageNum = element.getOptionalInt ("pageNum").value_or (pageIndex);
    page.typeContains = element.getText ("typeContains");
    readCondition (element, page);

    const auto layoutName = element.getText ("layout");
    const auto layoutId = manager.findNameId (EffectLayoutManager::NameTable::pageLayouts, layoutName);

    if (layoutId < 0)
    {
        element.reportUnknown ("layout", layoutName);
        // The page is still returned, with its name, number and condition but no content, so it
        // keeps its place and the indexes of later pages do not change.
        return page;
    }

    static_cast<VersionControl&> (page) = element.getVersionRange();
    page.layoutId = layoutId;
    page.graphIndex = (uint8_t) element.getInt ("graphIndex");
    page.showBlockLibrary = element.getBool ("show_block_library", true);

    // Taken after the page's own attributes, because a report about those already names the page.
    const auto firstProblem = problems.size();
    // Passes the element's type rather than the parameter, since readCondition may have switched
    // it to another block.
    readPageContent (element.getEffectType(), xml, page);
    locateProblems (firstProblem, "page " + page.name.quoted());
    return page;
}

void VariantReader::readPageContent (int effectType, const juce::XmlElement& xml, EffectPage& page)
{
    for (const auto* image : getChildren (&xml, "Image"))
        page.images.push_back (readImage ({ manager, *image, effectType, &problems }));

    for (const auto* field : getChildren (&xml, "Field"))
        page.fields.push_back (readField ({ manager, *field, effectType, &problems }));

    readControlRow (effectType, 0, xml, page.pageControls);

    // Controls of several Parameters elements end up in one list, and row numbers start again at 0
    // in each. Of the Mixer elements only the first is read.
    for (const auto* section : getChildren (&xml, "Parameters"))
        readSection (effectType, section, page.parameterControls, page);

    readSection (effectType, getFirstChild (xml, "Mixer"), page.mixerControls, page);

    // The lists grew row by row, doubling as they went, and are kept for as long as the program runs.
    for (auto* controls : { &page.pageControls, &page.parameterControls, &page.mixerControls })
        controls->shrink_to_fit();

    for (auto& table : page.tables)
        table.controls.shrink_to_fit();
}

// A null section adds nothing. Tables go to the page's single list, whichever section they stand
// in.
void VariantReader::readSection (int effectType, const juce::XmlElement* section,
                                 std::vector<ZnEditorControl>& rowControls, EffectPage& page)
{
    int rowIndex = 0;

    // A Row without controls still uses up a number, so it leaves a gap in the rows.
    for (const auto* row : getChildren (section, "Row"))
        readControlRow (effectType, rowIndex++, *row, rowControls);

    for (const auto* table : getChildren (section, "Table"))
        page.tables.push_back (readControlTable (effectType, *table));
}

void VariantReader::readControlRow (int effectType, int rowIndex, const juce::XmlElement& xml,
                                    std::vector<ZnEditorControl>& controls)
{
    int nextColumn = 0;
    int carriedOffset = 0;

    for (auto& control : readControls (effectType, xml))
    {
        if (control.row == -1)
            control.row = rowIndex;

        // Only controls without a column advance the count: for none, 5, none the columns are 0,
        // 5, 1.
        if (control.column == -1)
            control.column = nextColumn++;

        // An offset shifts the rest of the row too.
        if (control.offsetX)
            carriedOffset = *control.offsetX;
        else if (carriedOffset != 0)
            control.offsetX = carriedOffset;

        controls.push_back (std::move (control));
    }
}

ControlTable VariantReader::readControlTable (int effectType, const juce::XmlElement& xml)
{
    LayoutElement element { manager, xml, effectType, &problems };
    const auto origin = element.getPoint ("position").value_or (juce::Point<int>());
    const auto rowSpacing = element.getInt ("vSpacing");

    ControlTable table;
    readCondition (element, table);
    table.controls = readControls (element.getEffectType(), xml);

    int nextRow = 0;

    for (auto& control : table.controls)
    {
        // A control that brings its own position keeps it, along with its row and column as read,
        // and takes no row of the table.
        if (control.exactPosition)
            continue;

        if (control.row == -1)
            control.row = nextRow++;

        control.column = 0;
        // With position "10,20" and vSpacing 15, a control in row 2 with offsetY 3 and no offsetX
        // lands at (10, 53). Unlike in a row, offsets are not carried on to the next control.
        control.exactPosition = origin.translated (control.offsetX.value_or (0),
                                                   control.row * rowSpacing + control.offsetY.value_or (0));
    }

    return table;
}

std::vector<ZnEditorControl> VariantReader::readControls (int effectType, const juce::XmlElement& parent)
{
    std::vector<ZnEditorControl> controls;

    for (const auto* element : getChildren (&parent, "EditorControl"))
        if (auto control = manager.createEditorControl (effectType, *element, &problems))
            controls.push_back (std::move (*control));

    return controls;
}

// Covers everything from firstIndex to the end, so it must run before problems of another place
// are added. Inner levels run first, which gives: variant "A": page "B": and then the problem.
void VariantReader::locateProblems (int firstIndex, const juce::String& place)
{
    for (int i = firstIndex; i < problems.size(); ++i)
        problems.set (i, place + ": " + problems[i]);
}

} // namespace qb7
