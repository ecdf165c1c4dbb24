#pragma once

#include "widgets/SkinSection.h"
#include "widgets/displays/KVSProgressBar.h"
#include "widgets/lists/KvsScrollableListCtrl.h"

/*  What the manager's panels have in common. */
namespace qb7
{

inline constexpr auto memoryDragDescription = "Vorn-Manage Cell";
inline constexpr auto browserDragDescription = "Vorn-Manage Browser";

/** Gives a list the look in its Widget element, with multiple selection and dragging. */
void setUpManageList (KvsScrollableListCtrl&, const SkinSection& listWidget);

void addProgressBar (juce::Component& parent, const SkinSection&, KVSProgressBar&);

/** Does nothing while it is hidden or disabled, or while a text is being typed anywhere. */
void focusIfFree (juce::Component&);

} // namespace qb7
