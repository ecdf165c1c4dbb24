#pragma once

namespace qb7
{

class PanelHost;
class SkinManager;

/** Shows the advice on setting levels in the view's help overlay. */
void showLevelsHelp (PanelHost&, const SkinManager&);

} // namespace qb7
