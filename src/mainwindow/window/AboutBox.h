#pragma once

#include "widgets/dialogs/ModalWindow.h"

namespace qb7
{

class Launcher;
struct GenericDialogSkin;

/** The window with the editor's name, version and legal notice, ready to launch. */
std::unique_ptr<ModalWindow> createAboutBox (const GenericDialogSkin&, Launcher&);

} // namespace qb7
