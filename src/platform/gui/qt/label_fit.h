// Labels never clip their text: a label whose text needs more room than
// its template gives it takes the height it needs (wrapping at blanks) and,
// for a word wider than the label, the width; the controls below or beside
// it move along and the dialog grows by as much. Entry fields of short
// values (a date, a code) likewise show the whole value. Template measures
// are made for the Windows dialog font, which ours only approximate.
#pragma once

#include <QLabel>
#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

namespace qv::gui {

// The room text needs in label at a width: the widest word's width and
// the wrapped height.
QSize TextNeeds(const QLabel& label, int width);

// Moves and grows widgets (all children of one dialog, placed at their
// template rectangles) so that no label of them clips; returns the size
// the dialog needs (at least dialog).
QSize FitLabels(const std::vector<QWidget*>& widgets, QSize dialog);

// Widens each line edit of widgets to show a value of chars characters
// (chars_of gives the count per edit; 0 leaves it as it is) when that fits
// in the dialog's width; what stands right of it, level with it, moves
// along. A longer value scrolls in its field as it did.
void FitEdits(const std::vector<QWidget*>& widgets, int dialog_width,
              const std::function<int(const QWidget*)>& chars_of);

}  // namespace qv::gui
