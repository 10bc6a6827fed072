// The windowed front end: main window, dialogs, printing and the system
// calls. Message boxes, the meter and the error dialog are in qt_boxes.cpp.
#include "platform/gui/qt/qt_gui.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <iostream>

#include "platform/gui/qt/dialog_window.h"
#include "platform/gui/qt/main_frame.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/qt_print.h"

namespace qv::gui {

namespace {

// Follows Escape and Enter so the key state is what the keyboard says.
class KeyTracker : public QObject {
 public:
  explicit KeyTracker(KeyState& keys) : keys_(keys) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter is installed on the whole application, so it sees key events for every window.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool down = event->type() == QEvent::KeyPress;
      // Auto-repeats are ignored, so a held key changes the state only when it goes down and when
      // it comes up.
      if (!key->isAutoRepeat()) {
        if (key->key() == Qt::Key_Escape) keys_.Set(Key::kEscape, down);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
          keys_.Set(Key::kEnter, down);
        }
      }
    }
    // Events are never consumed; widgets still get every key.
    return QObject::eventFilter(watched, event);
  }

 private:
  KeyState& keys_;
};

}  // namespace

QtGui::QtGui(GuiOptions options, QtOptions qt)
    : Gui(std::move(options)), qt_(std::move(qt)), key_tracker_(new KeyTracker(keys())) {
  // Deleting the tracker with the front end also removes the filter.
  qApp->installEventFilter(key_tracker_.get());
}

void QtGui::SetProgramPicture(Bitmap picture) {
  program_picture_ = std::move(picture);
  const QPixmap pixmap = ToQtPixmap(program_picture_);
  // A picture that decodes also becomes the icon of every window.
  if (!pixmap.isNull()) QApplication::setWindowIcon(QIcon(pixmap));
}

QtGui::~QtGui() {
  // Deleting each window releases its dialog along with the map's shared_ptr.
  for (auto& [model, entry] : non_modal_) delete entry.second;
  if (frame_ != nullptr) {
    frame_->setAttribute(Qt::WA_DeleteOnClose, false);
    delete frame_;
  }
}

QWidget* QtGui::Owner() const {
  // An open modal window owns new boxes; failing that, the main window does if open; otherwise
  // they have no owner.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return window_open_ ? frame_ : nullptr;
}

// --- main window ---

void QtGui::OpenMainWindow(MainWindow window) {
  // The old frame goes before window_ is overwritten, because the frame holds a reference to
  // window_.
  if (frame_ != nullptr) {
    frame_->setAttribute(Qt::WA_DeleteOnClose, false);
    delete frame_;
  }
  window_ = std::move(window);
  // The close callback clears window_open_, which ends the RunMainWindow loop.
  frame_ = new MainFrame(window_, [this] { window_open_ = false; });
  window_open_ = true;
}

void QtGui::RunMainWindow() {
  if (frame_ == nullptr) return;
  frame_->show();
  // This blocks until the window closes, sleeping while no events arrive.
  while (window_open_) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

bool QtGui::MainWindowOpen() const { return window_open_; }

void QtGui::CloseMainWindow() {
  // Closing runs the frame's callback; window_open_ is cleared here too in case the frame was
  // already closed.
  if (frame_ != nullptr && window_open_) frame_->close();
  window_open_ = false;
}

void QtGui::SetWindowTitle(std::string_view title) {
  // The model's title is kept in step with the frame's.
  window_.title = std::string(title);
  if (frame_ != nullptr) frame_->setWindowTitle(ToQt(title));
}

void QtGui::SetMessageBar(std::string_view text) {
  if (frame_ != nullptr) frame_->SetMessage(text);
}

void QtGui::EnableMenu(bool enabled) {
  if (frame_ != nullptr) frame_->EnableMenu(enabled);
}

void QtGui::FocusMainWindow() {
  if (frame_ != nullptr) frame_->activateWindow();
}

void QtGui::RepaintMainWindow() {
  if (frame_ != nullptr && frame_->centralWidget() != nullptr) frame_->centralWidget()->update();
}

// --- dialogs ---

void QtGui::PlaceOnMainWindow(QWidget& window) const {
  // Without a visible main window, the window keeps Qt's own placement.
  if (!window_open_ || frame_ == nullptr || !frame_->isVisible()) return;
  const QWidget* area = frame_->centralWidget();
  // The central widget's screen rectangle is the work area, between the menu bar and the status
  // bar.
  const QPoint origin = area->mapToGlobal(QPoint(0, 0));
  const Rect placed = PlaceOnWorkArea(window.width(), window.height(),
                                      Rect{origin.x(), origin.y(), area->width(), area->height()});
  window.move(placed.x, placed.y);
}

void QtGui::FeedAnswers(DialogWindow& window) {
  Dialog& model = window.model();
  // Each answer is applied between two syncs, so it sees what was typed and its effect is shown.
  // An answer that fails is reported, and the next one is tried until the dialog ends or the queue
  // runs empty.
  while (!answers().empty() && !model.ended()) {
    window.SyncToModel();
    const Answer answer = answers().Pop();
    const Status s = ApplyAnswer(model, answer, dates(), keys());
    if (!s.ok()) std::cerr << "dropped: " << s.message() << "\n";
    window.SyncFromModel();
  }
  window.FinishIfEnded();
}

void QtGui::RunModal(Dialog& dialog) {
  keys().ClearPulses();
  // A dialog that has ended is reopened, so it can run again.
  if (dialog.ended()) dialog.Reopen();
  DialogWindow window(dialog, keys(), dates(), Owner());
  window.setModal(true);
  PlaceOnMainWindow(window);
  if (dialog.TakesAnswers() && !answers().empty()) {
    // The zero-delay timer runs the answers once exec's loop has started and the window has been
    // shown.
    QTimer::singleShot(0, &window, [this, &window] { FeedAnswers(window); });
  }
  if (!dialog.ended()) window.exec();
}

DialogWindow* QtGui::WindowOf(const Dialog& dialog) const {
  auto it = non_modal_.find(&dialog);
  // Each entry pairs the shared dialog with its window.
  return it == non_modal_.end() ? nullptr : it->second.second;
}

void QtGui::ShowNonModal(std::shared_ptr<Dialog> dialog) {
  if (dialog->ended()) dialog->Reopen();
  DialogWindow* window = WindowOf(*dialog);
  if (window == nullptr) {
    // The window is parented to the main frame, or to nothing when there is none.
    window = new DialogWindow(*dialog, keys(), dates(), frame_);
    window->setModal(false);
    // The map's shared_ptr keeps the model alive as long as its window exists.
    non_modal_[dialog.get()] = {dialog, window};
  }
  window->SyncFromModel();
  // Only a window being shown anew is placed; one already visible stays where it is.
  if (!window->isVisible()) PlaceOnMainWindow(*window);
  window->show();
  window->raise();
}

void QtGui::HideDialog(Dialog& dialog) {
  if (DialogWindow* window = WindowOf(dialog)) window->hide();
}

void QtGui::CloseDialog(Dialog& dialog) {
  auto it = non_modal_.find(&dialog);
  if (it == non_modal_.end()) return;
  dialog.End();
  // If End does not end the model, the close box is tried. The window is deleted either way.
  if (!dialog.ended()) dialog.PressCloseBox();
  delete it->second.second;
  non_modal_.erase(it);
}

void QtGui::RefreshDialog(Dialog& dialog) {
  if (DialogWindow* window = WindowOf(dialog)) window->SyncFromModel();
}

// --- printing ---

std::shared_ptr<PrintJob> QtGui::BeginPrint(std::string_view document) {
  const std::string name(document);
  // Without a printer, the job is made unable to print, with a zero page.
  if (!qt_.printer_present) {
    return std::make_shared<RecordingPrintJob>(name, false, 0, 0, RecordingPrintJob::Hooks{});
  }
  RecordingPrintJob::Hooks hooks;
  // A PDF folder takes precedence over any real printer.
  if (!qt_.pdf_folder.empty()) {
    const std::string folder = qt_.pdf_folder;
    hooks.on_end = [this, folder](const PrintedDocument& d) {
      const Status s = PdfFolderSink(folder).Write(d);
      if (s.ok()) return;
      std::cerr << s.ToString() << "\n";
      ShowMessage(MessageKind::kStop, "\"" + d.name + "\" was not printed: " + s.ToString());
    };
    return std::make_shared<RecordingPrintJob>(name, true, kPdfPrintableWidth, kPdfPrintableHeight,
                                               std::move(hooks));
  }
  if (QPrinterInfo::defaultPrinter().isNull()) {
    return std::make_shared<RecordingPrintJob>(name, false, 0, 0, RecordingPrintJob::Hooks{});
  }
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(ToQt(name));
  // The page size is in the printer's device pixels at high resolution.
  const int width = printer->width();
  const int height = printer->height();
  // The hook shares the printer and renders the whole recorded document when the job ends.
  hooks.on_end = [this, printer](const PrintedDocument& d) {
    if (!RenderDocument(*printer, d)) {
      ShowMessage(MessageKind::kStop, "\"" + d.name + "\" was not printed: the printer failed.");
    }
  };
  return std::make_shared<RecordingPrintJob>(name, true, width, height, std::move(hooks));
}

// --- system ---

void QtGui::ProcessPendingMessages() {
  keys().ClearPulses();
  // This handles the events already pending without waiting for more.
  QCoreApplication::processEvents();
}

int64_t QtGui::ActiveWindowHandle() {
  QWidget* active = QApplication::activeModalWidget();
  if (active == nullptr) active = QApplication::activeWindow();
  // The handle is 0 when no window of the program is active.
  return active == nullptr ? 0 : static_cast<int64_t>(active->winId());
}

}  // namespace qv::gui
