#pragma once

#include "model/ParamValue.h"

namespace qb7
{

class ParameterEditor;

/** Applies the fixed rules by which one parameter dims, disables, hides or relabels a page's controls. */
void updateDependentControls (ParameterEditor&, const ParamValue&);

} // namespace qb7
