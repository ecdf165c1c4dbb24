#include "manager/ManageWidgets.h"
#include "skin/BuiltInSkins.h"
#include "widgets/SkinSection.h"

#include <gtest/gtest.h>

namespace qb7::test
{

// Each skin font costs a copy of its file once decoded; a list that is built at start but seldom shown must not
// decode its own fonts before it draws a cell that needs them.
TEST (ManageList, DecodesItsSkinFontsOnlyWhenACellNeedsThem)
{
    juce::StringArray read;
    const auto archive = openBuiltInArchive (BuiltInSkin::editor);
    SkinManager skin;
    ASSERT_TRUE (skin.loadArchive (*archive, {}, [&] (const juce::String& entryName)
                     {
                         read.add (entryName);
                         return readBuiltInEntry (BuiltInSkin::editor, entryName);
                     })
                     .wasOk());

    KvsScrollableListCtrl list { 0, 0, 400, 300 };
    setUpManageList (list, SkinSection (skin, "BrowserList")["list"]);
    ScrollableListItem plain, italic;
    plain.mainText = italic.mainText = "1";
    plain.secondText = italic.secondText = "Clean";
    italic.secondFontAlternate = true;
    list.setItems ({ plain, plain });
    std::ignore = list.createComponentSnapshot (list.getLocalBounds());
    EXPECT_FALSE (read.contains (SkinFonts::italic)) << read.joinIntoString (", ").toStdString();
    EXPECT_FALSE (read.contains (SkinFonts::boldItalic));

    list.setItems ({ plain, italic });
    std::ignore = list.createComponentSnapshot (list.getLocalBounds());
    EXPECT_TRUE (read.contains (SkinFonts::italic));
}

} // namespace qb7::test
