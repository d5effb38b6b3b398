#pragma once

#include <QString>

// The text a plan view travels as when it is double-clicked or dragged from a plan-view
// list: the id as six decimal digits followed by the type digit 3 ("0000123" is plan
// view 12).
namespace PlanViewDragText {

// The plan-view id of the text; 0 when the text is no plan view. Only the exact form
// counts: a device-tree text also ends in a type digit (3 for a video output), and an
// empty or malformed text must not stop a running tour for a plan view that is not there.
int planViewId(const QString& text);

} // namespace PlanViewDragText
