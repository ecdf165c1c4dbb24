#pragma once

namespace qb7
{

class AmpChannelColorPalette;
class BlockLibrarySaveDlg;
class Launcher;
class ParameterEditor;
struct EditorContext;

/** What the block editor is built from. All of it outlives the editor, so the main view creates these three panels
 * first. */
struct BlockEditorServices
{
    const EditorContext& context;
    Launcher& launcher;

    ParameterEditor& expertPage;
    AmpChannelColorPalette& palette;
    BlockLibrarySaveDlg& saveDialog;
};

} // namespace qb7
