/*
 * Builds the Qt main window from a MainWindow model. A PaintArea central widget runs the model's
 * paint action through a Canvas drawn with QPainter. Its palette takes the background from the
 * colour letters, or from the brush bitmap when that decodes. The model's menu is copied, given
 * accelerators and then turned into QMenus and QActions that keep pointers into the copy, so menu_
 * must not change after construction. Hovering an item puts its message in the centred status-bar
 * label, and closing runs on_closed once.
 */
#include "platform/gui/qt/main_frame.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>

#include "platform/gui/qt/qt_convert.h"

namespace qv::gui {

namespace {

// Draws the paint action's bitmaps with a painter.
class PainterCanvas : public Canvas {
 public:
  explicit PainterCanvas(QPainter& painter) : painter_(painter) {}
  void DrawBitmap(int x, int y, const Bitmap& bitmap) override {
    // The bitmap's bytes are decoded again on every draw.
    painter_.drawPixmap(x, y, ToQtPixmap(bitmap));
  }

 private:
  QPainter& painter_;
};

class PaintArea : public QWidget {
 public:
  PaintArea(const MainWindow& model, QWidget* parent) : QWidget(parent), model_(model) {
    // Autofill paints the palette's Window colour or brush behind whatever the paint action draws.
    setAutoFillBackground(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    PainterCanvas canvas(painter);
    // With no paint action, only the background shows.
    if (model_.on_paint) model_.on_paint(canvas);
  }

 private:
  const MainWindow& model_;
};

// The colour letters of "W+/B": the background is the letter after '/'.
QColor BackgroundOf(std::string_view colors) {
  // "W+/B" gives 'B'. With no slash, or nothing after it, the letter becomes 'N', which falls to
  // the default, as does any letter not listed.
  const size_t slash = colors.find('/');
  const char bg =
      slash == std::string_view::npos || slash + 1 >= colors.size() ? 'N' : colors[slash + 1];
  switch (bg) {
    case 'B':
      return QColor(0, 0, 128);
    case 'G':
      return QColor(0, 128, 0);
    case 'R':
      return QColor(128, 0, 0);
    case 'W':
      return QColor(192, 192, 192);
    default:
      return QColor(0, 0, 0);
  }
}

}  // namespace

MainFrame::MainFrame(const MainWindow& model, std::function<void()> on_closed)
    : model_(model), on_closed_(std::move(on_closed)) {
  setWindowTitle(ToQt(model_.title));
  setGeometry(model_.rect.x, model_.rect.y, model_.rect.width, model_.rect.height);
  if (model_.icon) {
    const QPixmap icon = ToQtPixmap(*model_.icon);
    // Icon bytes that do not decode leave the window's default icon.
    if (!icon.isNull()) setWindowIcon(QIcon(icon));
  }
  auto* area = new PaintArea(model_, this);
  QPalette palette = area->palette();
  palette.setColor(QPalette::Window, BackgroundOf(model_.colors));
  if (model_.brush) {
    const QPixmap brush = ToQtPixmap(*model_.brush);
    // A brush that decodes replaces the plain background colour.
    if (!brush.isNull()) palette.setBrush(QPalette::Window, QBrush(brush));
  }
  area->setPalette(palette);
  setCentralWidget(area);
  menu_ = model_.menu;
  // Accelerators are added to the copy, so the model's own menu is untouched.
  AddAccelerators(menu_);
  AddItems(menuBar(), menu_);
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  // F10 acts only while this window is active.
  f10->setContext(Qt::WindowShortcut);
  connect(f10, &QShortcut::activated, this, &MainFrame::OpenMenuBar);
  message_ = new QLabel(this);
  message_->setAlignment(Qt::AlignCenter);
  statusBar()->addWidget(message_, 1);
  // An empty text shows the model's default message.
  SetMessage("");
}

void MainFrame::AddItems(QWidget* menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    if (item.separator) {
      // Separators are added only inside popups; a separator on the bar itself is dropped.
      if (auto* m = qobject_cast<QMenu*>(menu)) m->addSeparator();
      continue;
    }
    if (!item.items.empty()) {
      auto* sub = new QMenu(ToQt(item.caption), menu);
      AddItems(sub, item.items);
      if (auto* bar = qobject_cast<QMenuBar*>(menu)) bar->addMenu(sub);
      if (auto* m = qobject_cast<QMenu*>(menu)) m->addMenu(sub);
      continue;
    }
    auto* action = new QAction(ToQt(item.caption), menu);
    // This points into menu_, which stays unchanged for the frame's life, so the pointer holds.
    const MenuItem* source = &item;
    // The message stays after the pointer leaves, until another item is hovered or SetMessage is
    // called.
    connect(action, &QAction::hovered, this, [this, source] { SetMessage(source->message); });
    connect(action, &QAction::triggered, this, [source] {
      // An item without an action does nothing when chosen.
      if (source->action) source->action();
    });
    menu->addAction(action);
  }
}

// The default bar is centred; a command's own text (STATUSLINE) reads from the left.
void MainFrame::SetMessage(std::string_view text) {
  message_->setAlignment(text.empty() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
  message_->setText(ToQt(text.empty() ? std::string_view(model_.message_bar_default) : text));
}

void MainFrame::EnableMenu(bool enabled) { menuBar()->setEnabled(enabled); }

void MainFrame::OpenMenuBar() {
  QMenuBar* bar = menuBar();
  // A disabled or empty bar is not opened.
  if (!bar->isEnabled() || bar->actions().isEmpty()) return;
  bar->setFocus(Qt::ShortcutFocusReason);
  // Making the first action active opens the first menu.
  bar->setActiveAction(bar->actions().first());
}

void MainFrame::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (on_closed_) {
    // The callback is moved out and cleared before it runs, so a second close or a re-entrant one
    // cannot run it again.
    auto closed = std::move(on_closed_);
    on_closed_ = nullptr;
    closed();
  }
}

}  // namespace qv::gui
