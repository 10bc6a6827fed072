/*
 * Mirrors a Dialog model in a QDialog and passes user actions back to it. The constructor makes
 * one QTimer per model timer and points the model's on_draw at a repaint. SyncFromModel makes each
 * control's widget on first sight, keyed by the control's address, copies values, lists and checks
 * into the widgets, and then refits labels and edits. SyncToModel copies typed text, selections
 * and checks back. Each user event (button, Enter in an edit, Escape, close box, timer tick) first
 * syncs to the model, then calls it, and FinishIfEnded closes the window once the model reports
 * that it has ended.
 */
#include "platform/gui/qt/dialog_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "platform/gui/edit_text.h"
#include "platform/gui/qt/label_fit.h"
#include "platform/gui/qt/qt_convert.h"

namespace qv::gui {

DialogWindow::DialogWindow(Dialog& model, KeyState& keys, const rt::DateSettings& dates,
                           QWidget* parent)
    : QDialog(parent), model_(model), keys_(keys), dates_(dates) {
  setWindowTitle(ToQt(model_.title));
  setFont(ToQtFont(model_.font));
  setFixedSize(model_.rect.width, model_.rect.height);
  setWindowFlag(Qt::WindowContextHelpButtonHint, model_.help_icon);
  if (!model_.centred) move(model_.rect.x, model_.rect.y);
  // The timers are only made here; showEvent starts the ones the model marks active, and the index
  // i ties each QTimer to its model timer.
  for (size_t i = 0; i < model_.timers().size(); ++i) {
    auto* timer = new QTimer(this);
    timer->setInterval(model_.timers()[i].interval_ms);
    connect(timer, &QTimer::timeout, this, [this, i] {
      model_.Tick(i);
      FinishIfEnded();
    });
    timers_.push_back(timer);
  }
  // Drawing only schedules a repaint; paintEvent then reads every drawing from the model.
  model_.on_draw = [this](Dialog&, const Drawing&) { update(); };
  SyncFromModel();
}

// The on_draw lambda captures this, so it is cleared before the window goes and the model can no
// longer call into it.
DialogWindow::~DialogWindow() { model_.on_draw = nullptr; }

QWidget* DialogWindow::MakeWidget(Control& control) {
  // The lambdas below keep this address rather than a copy, so they rely on the control staying
  // where it is in the model.
  Control* c = &control;
  QWidget* w = nullptr;
  switch (control.kind) {
    case ControlKind::kButton: {
      auto* button = new QPushButton(ToQt(control.caption), this);
      button->setDefault(control.default_button);
      // With auto-default off, focusing another button does not make it the default, so Enter
      // keeps going to the template's default button.
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, [this, c] {
        // Syncing first lets Press see what was typed, and syncing back afterwards shows whatever
        // Press changed.
        SyncToModel();
        model_.Press(c->id);
        SyncFromModel();
        FinishIfEnded();
      });
      w = button;
      break;
    }
    case ControlKind::kEdit: {
      auto* edit = new QLineEdit(this);
      connect(edit, &QLineEdit::returnPressed, this, [this, c] {
        SyncToModel();
        keys_.Pulse(Key::kEnter);  // Enter is down while the field is left
        model_.LeaveField(c->id);
        // The pulse is dropped once the model has handled leaving the field, so later code does
        // not see Enter as still down.
        keys_.ClearPulses();
        FinishIfEnded();
      });
      w = edit;
      break;
    }
    case ControlKind::kListBox:
    case ControlKind::kMultiListBox: {
      auto* list = new QListWidget(this);
      list->setSelectionMode(control.kind == ControlKind::kMultiListBox
                                 ? QAbstractItemView::MultiSelection
                                 : QAbstractItemView::SingleSelection);
      w = list;
      break;
    }
    case ControlKind::kCheckBox:
      w = new QCheckBox(ToQt(control.caption), this);
      break;
    case ControlKind::kBitmap: {
      auto* label = new QLabel(this);
      // The bitmap is stretched to the control's rectangle.
      label->setScaledContents(true);
      if (control.bitmap) label->setPixmap(ToQtPixmap(*control.bitmap));
      w = label;
      break;
    }
    case ControlKind::kStatic:
    case ControlKind::kMultiEdit: {
      // Static and multi-line edit controls are both shown as word-wrapped labels; SyncFromModel
      // fills in their text.
      auto* label = new QLabel(this);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      w = label;
      break;
    }
  }
  if (control.font) w->setFont(ToQtFont(*control.font));
  // The control's message becomes its tooltip.
  w->setToolTip(ToQt(control.message));
  // A child that is added after its parent is already visible stays hidden until it is shown
  // explicitly.
  w->show();
  return w;
}

void DialogWindow::SyncFromModel() {
  setWindowTitle(ToQt(model_.title));
  for (Control& c : model_.controls()) {
    // The reference into the map stores a newly made widget under the control's address.
    QWidget*& w = widgets_[&c];
    if (w == nullptr) w = MakeWidget(c);
    w->setGeometry(c.rect.x, c.rect.y, c.rect.width, c.rect.height);
    w->setEnabled(c.enabled);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      // Only string, number and date values have edit text; any other value shows an empty field.
      const bool editable = c.value.IsString() || c.value.IsNumber() || c.value.IsDate();
      const QString text = editable ? ToQt(EditTextOf(c.value, c.picture)) : QString();
      // Comparing first keeps the cursor and any half-typed text when the model's value has not
      // changed.
      if (edit->text() != text) {
        edit->setText(text);
        edit->setCursorPosition(0);  // a long value shows its start, as typed
      }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      // The list is rebuilt only when its item count differs from the model's.
      if (list->count() != static_cast<int>(c.items.size())) {
        list->clear();
        for (const std::string& item : c.items) list->addItem(ToQt(item));
      }
      for (int i = 0; i < list->count(); ++i) {
        // Selection flags that are shorter than the list count as unselected.
        const bool on = static_cast<size_t>(i) < c.selected.size() && c.selected[i];
        list->item(i)->setSelected(on);
      }
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      box->setChecked(c.checked);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      if (c.kind == ControlKind::kStatic || c.kind == ControlKind::kMultiEdit) {
        // A string value wins over the caption; for example, a control whose value is a number
        // shows its caption.
        label->setText(ToQt(c.value.IsString() ? c.value.str() : c.caption));
      }
      if (c.text_color || c.back_color) {
        QPalette p = label->palette();
        if (c.text_color) p.setColor(QPalette::WindowText, ToQtColor(*c.text_color));
        if (c.back_color) p.setColor(QPalette::Window, ToQtColor(*c.back_color));
        // Autofill is turned on only with a background colour, so that the Window colour is
        // actually painted.
        label->setAutoFillBackground(c.back_color.has_value());
        label->setPalette(p);
      }
    }
  }
  std::vector<QWidget*> placed;
  // This maps each text edit to its text's length, for example 8 for an 8-character value; any
  // other widget gives 0 through the lambda below.
  std::map<const QWidget*, int> value_chars;
  for (Control& c : model_.controls()) {
    placed.push_back(widgets_[&c]);
    if (c.kind == ControlKind::kEdit &&
        (c.value.IsString() || c.value.IsNumber() || c.value.IsDate())) {
      value_chars[widgets_[&c]] = static_cast<int>(EditTextOf(c.value, c.picture).size());
    }
  }
  // FitLabels moves and grows widgets and returns a size at least the template's; FitEdits then
  // uses that width as its limit.
  const QSize fitted = FitLabels(placed, QSize(model_.rect.width, model_.rect.height));
  FitEdits(placed, fitted.width(), [&value_chars](const QWidget* w) {
    auto it = value_chars.find(w);
    return it == value_chars.end() ? 0 : it->second;
  });
  if (fitted != size()) setFixedSize(fitted);
  update();
}

void DialogWindow::SyncToModel() {
  for (Control& c : model_.controls()) {
    QWidget* w = widgets_[&c];
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      // Edits of non-text values show empty text, so they are skipped here to avoid overwriting
      // the value with it.
      if (!(c.value.IsString() || c.value.IsNumber() || c.value.IsDate())) continue;
      auto typed = ValueFromTyping(c.value, FromQt(edit->text()), c.picture, dates_);
      if (typed.ok()) c.value = std::move(typed).value();  // unreadable text keeps the value
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      // The selection is rebuilt at the model's item count; list rows beyond it are ignored.
      c.selected.assign(c.items.size(), false);
      for (int i = 0; i < list->count() && static_cast<size_t>(i) < c.items.size(); ++i) {
        c.selected[i] = list->item(i)->isSelected();
      }
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      c.checked = box->isChecked();
    }
  }
}

void DialogWindow::FinishIfEnded() {
  // finishing_ stops a call made while done() runs from finishing a second time.
  if (!model_.ended() || finishing_) return;
  finishing_ = true;
  // The timers are stopped so that no Tick reaches a model that has ended.
  for (QTimer* t : timers_) t->stop();
  done(QDialog::Accepted);
  finishing_ = false;
}

void DialogWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shown runs before the sync, so anything it changes is on screen before the timers start and
  // focus is set.
  model_.Shown();
  SyncFromModel();
  for (size_t i = 0; i < timers_.size(); ++i) {
    if (model_.timers()[i].active) timers_[i]->start();
  }
  const Control* focus = model_.Find(model_.focus_id);
  // Focus is set only when the model names a control that has a widget.
  if (focus != nullptr && widgets_[focus] != nullptr) widgets_[focus]->setFocus();
  FinishIfEnded();
}

void DialogWindow::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  // Drawings are painted in model order over the dialog's background.
  for (const Drawing& d : model_.drawings()) {
    if (d.bitmap) {
      painter.drawPixmap(d.x, d.y, ToQtPixmap(*d.bitmap));
      continue;
    }
    painter.setFont(ToQtFont(d.font));
    painter.setPen(ToQtColor(d.color));
    // Blank the text's cell first, so a shorter text wipes a longer one.
    const QFontMetrics metrics(painter.font());
    const QString text = ToQt(d.text);
    painter.fillRect(QRect(d.x, d.y, metrics.horizontalAdvance(text), metrics.height()),
                     palette().window());
    // Adding the ascent makes d.y the top of the text cell; with an ascent of 12, the baseline
    // lands at d.y + 12.
    painter.drawText(d.x, d.y + metrics.ascent(), text);
  }
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  // Escape is handled here instead of in QDialog, whose own handling would call reject.
  if (event->key() == Qt::Key_Escape) {
    SyncToModel();
    keys_.Pulse(Key::kEscape);  // still down when the dialog returns
    model_.PressEscape();
    FinishIfEnded();
    return;
  }
  QDialog::keyPressEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  // The model decides whether the close box ends the dialog; typed values are synced first so it
  // can check them.
  if (!model_.ended()) {
    SyncToModel();
    model_.PressCloseBox();
  }
  // If the model is still running, the close is refused and the window stays open.
  if (!model_.ended()) {
    event->ignore();  // the dialog's valid refused
    return;
  }
  for (QTimer* t : timers_) t->stop();
  QDialog::closeEvent(event);
}

// Escape reaches keyPressEvent; anything else that rejects (a window-system
// close request) counts as the close box.
void DialogWindow::reject() {
  // Refusal works as in closeEvent: the dialog only rejects once the model has ended.
  if (!model_.ended()) {
    SyncToModel();
    model_.PressCloseBox();
  }
  if (model_.ended()) QDialog::reject();
}

}  // namespace qv::gui
