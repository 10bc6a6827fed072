/*
 * Grows labels and line edits, which start at their template rectangles, so that their text fits.
 * FitLabels handles the widgets once, in the given order. Each label first widens to its widest
 * word and pushes aside the controls to its right on its rows. It then takes its wrapped height
 * and moves what lies below it down. The dialog size comes from these amounts and the widgets'
 * final extents. FitEdits then widens short-valued edits within that width. Neighbours are found
 * by geometry alone, so a widget moved by one label is judged at its new place by the next.
 */
#include "platform/gui/qt/label_fit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

namespace qv::gui {

namespace {

constexpr int kGap = 2;  // pixels kept between a grown label and what it pushes

// The intervals are half-open: [0,10) and [10,20) do not overlap.
bool Overlaps(int a_from, int a_to, int b_from, int b_to) { return a_from < b_to && b_from < a_to; }

}  // namespace

// The width returned is the widest word's, not the width passed in. The height is taken at the
// larger of the two; for example, width 50 with a widest word of 80 uses heightForWidth(80), and a
// label that does not wrap gives one line's height.
QSize TextNeeds(const QLabel& label, int width) {
  const QFontMetrics metrics(label.font());
  int widest = 0;
  for (const QString& word : label.text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
    widest = std::max(widest, metrics.horizontalAdvance(word));
  }
  const int w = std::max(width, widest);
  return QSize(widest, label.wordWrap() ? label.heightForWidth(w) : metrics.height());
}

QSize FitLabels(const std::vector<QWidget*>& widgets, QSize dialog) {
  int grown_right = 0, grown_down = 0;
  bool changed = false;
  for (QWidget* w : widgets) {
    auto* label = qobject_cast<QLabel*>(w);
    // Non-labels, empty labels and picture labels are left alone.
    if (label == nullptr || label->text().isEmpty() || !label->pixmap().isNull()) continue;
    const QRect was = label->geometry();
    const QSize needs = TextNeeds(*label, was.width());
    // What stands right of the label, level with it, moves right by as
    // much as the widest word needs; what stands below it, across its
    // width, moves down when the wrapped text would reach it.
    const int wider = std::max(0, needs.width() - was.width());
    // For example, a 60-pixel label whose widest word needs 75 gives wider 15: the controls to its
    // right move by 17 and the dialog grows by at least 17.
    if (wider > 0) {
      for (QWidget* other : widgets) {
        const QRect r = other->geometry();
        if (other != w && r.left() > was.right() &&
            Overlaps(r.top(), r.bottom() + 1, was.top(), was.bottom() + 1)) {
          other->move(r.x() + wider + kGap, r.y());
        }
      }
      label->resize(was.width() + wider, was.height());
      grown_right = std::max(grown_right, wider + kGap);
      changed = true;
    }
    // The height is measured at the label's current width, which may just have grown.
    const int height = label->heightForWidth(label->width());
    if (height <= was.height()) continue;
    const int new_bottom = was.top() + height;
    int down = 0;
    for (QWidget* other : widgets) {
      const QRect r = other->geometry();
      if (other != w && r.top() > was.bottom() &&
          Overlaps(r.left(), r.right() + 1, label->x(), label->x() + label->width())) {
        // For example, with a new bottom of 40, a control whose top is 30 needs down = 40 + 2 - 30
        // = 12.
        down = std::max(down, new_bottom + kGap - r.top());
      }
    }
    if (down > 0) {
      for (QWidget* other : widgets) {
        // Every widget below the label's old bottom moves, not only those under it, so rows stay
        // level.
        if (other != w && other->y() > was.bottom()) other->move(other->x(), other->y() + down);
      }
      grown_down += down;
    }
    label->resize(label->width(), height);
    changed = true;
  }
  if (!changed && grown_right == 0) return dialog;
  // The size starts at the dialog plus its growth and is widened to hold every widget's far edge
  // plus the gap.
  QSize size(dialog.width() + grown_right, dialog.height() + grown_down);
  for (QWidget* w : widgets) {
    size =
        size.expandedTo(QSize(w->geometry().right() + 1 + kGap, w->geometry().bottom() + 1 + kGap));
  }
  return size;
}

void FitEdits(const std::vector<QWidget*>& widgets, int dialog_width,
              const std::function<int(const QWidget*)>& chars_of) {
  constexpr int kFrame = 12;  // the edit's frame and inner margins, both sides
  for (QWidget* w : widgets) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    // chars_of is asked only about line edits; a count of 0 or less leaves the edit as it is.
    const int chars = edit != nullptr ? chars_of(edit) : 0;
    if (chars <= 0) continue;
    const QFontMetrics metrics(edit->font());
    // For example, 6 digits at 7 pixels each give 42; with the frame, the edit needs 54, or more
    // if its current text is wider.
    const int needs = std::max(metrics.horizontalAdvance(QString(chars, QChar('0'))),
                               metrics.horizontalAdvance(edit->text())) +
                      kFrame;
    const QRect was = edit->geometry();
    const int wider = needs - was.width();
    // An edit that is already wide enough, or that would cross the dialog's right edge less the
    // gap, keeps its size.
    if (wider <= 0 || was.x() + needs > dialog_width - kGap) continue;
    for (QWidget* other : widgets) {
      const QRect r = other->geometry();
      if (other != w && r.left() > was.right() &&
          Overlaps(r.top(), r.bottom() + 1, was.top(), was.bottom() + 1)) {
        // Unlike FitLabels, neighbours move by exactly the growth, with no extra gap.
        other->move(r.x() + wider, r.y());
      }
    }
    edit->resize(needs, was.height());
  }
}

}  // namespace qv::gui
