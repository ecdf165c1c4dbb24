#pragma once

#include "manager/ManageServices.h"

namespace qb7
{

class SkinManager;

/** Lays the manager's help for one tab over the main view. */
void showManageHelp (PanelHost&, const SkinManager&, ManageTab);

} // namespace qb7
