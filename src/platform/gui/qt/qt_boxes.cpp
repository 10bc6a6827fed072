// The windowed front end's message boxes, yes/no question, progress meter and
// the run-time error dialog (Quit, Retry, Default).
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <iostream>

#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/qt_gui.h"

namespace qv::gui {

namespace {

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::kInformation:
      return QMessageBox::Information;
    case MessageKind::kAlert:
      return QMessageBox::Warning;
    case MessageKind::kStop:
      return QMessageBox::Critical;
  }
  // This covers any value outside the three named kinds.
  return QMessageBox::NoIcon;
}

}  // namespace

void QtGui::ShowMessage(MessageKind kind, std::string_view text) {
  // Leftover key pulses are cleared so they do not carry into the box.
  keys().ClearPulses();
  QMessageBox box(IconOf(kind), MessageTitle(kind), ToQt(text), QMessageBox::Ok, Owner());
  box.exec();
}

void QtGui::ShowAbout(std::string_view text) {
  keys().ClearPulses();
  QMessageBox box(QMessageBox::Information, MessageTitle(MessageKind::kInformation), ToQt(text),
                  QMessageBox::Ok, Owner());
  const QPixmap picture = ToQtPixmap(program_picture_);
  if (!picture.isNull()) {
    // The program picture replaces the icon, fitted into 96 by 96 with its proportions kept; a
    // picture that does not decode leaves the standard icon.
    box.setIconPixmap(picture.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  box.exec();
}

// This is the version of the Qt library loaded at run time.
std::string QtGui::ToolkitVersion() const { return qVersion(); }

bool QtGui::AskYesNo(std::string_view text, bool default_yes) {
  keys().ClearPulses();
  // Queued answers come first. Answers that are not yes or no are reported and dropped, and the
  // box is shown only when the queue runs empty.
  while (!answers().empty()) {
    const Answer a = answers().Pop();
    if (a.word == Answer::Word::kYes || a.word == Answer::Word::kNo) {
      return a.word == Answer::Word::kYes;
    }
    std::cerr << "dropped: answer \"" << AnswerText(a) << "\" does not fit a yes/no question\n";
  }
  QMessageBox box(QMessageBox::Question, "Select an option", ToQt(text),
                  QMessageBox::Yes | QMessageBox::No, Owner());
  box.setDefaultButton(default_yes ? QMessageBox::Yes : QMessageBox::No);
  // Escape counts as No.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void QtGui::Beep() { QApplication::beep(); }

bool QtGui::RunMeter(std::string_view text, std::string_view title, const MeterAction& action) {
  Meter meter{std::string(text), std::string(title)};
  // The range 0 to 1 holds until the first on_change sets the real one.
  QProgressDialog dialog(ToQt(text), "&Cancel", 0, 1, Owner());
  dialog.setWindowTitle(ToQt(title));
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setMinimumDuration(0);
  // With autoclose and autoreset off, reaching the maximum neither hides nor resets the meter;
  // close() below ends it.
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  // Cancel only marks the meter; the action has to check it.
  QObject::connect(&dialog, &QProgressDialog::canceled, [&meter] { meter.Cancel(); });
  meter.on_change = [&dialog](const Meter& m) {
    // A total of 0 becomes a maximum of 1, so the range never collapses to 0..0, which Qt shows as
    // a busy indicator.
    dialog.setMaximum(static_cast<int>(m.total() > 0 ? m.total() : 1));
    dialog.setValue(static_cast<int>(m.position()));
  };
  dialog.adjustSize();
  PlaceOnMainWindow(dialog);
  dialog.show();
  if (action) action(meter);
  dialog.close();
  // This returns true when the user cancelled.
  return meter.cancelled();
}

rt::ErrorChoice QtGui::Handle(const rt::ErrorInfo& info) {
  keys().ClearPulses();
  // Queued answers are used as in AskYesNo, and only Retry, Default or Quit fit here.
  while (!answers().empty()) {
    const Answer a = answers().Pop();
    if (a.word == Answer::Word::kRetry) return rt::ErrorChoice::kRetry;
    if (a.word == Answer::Word::kDefault) return rt::ErrorChoice::kDefault;
    if (a.word == Answer::Word::kQuit) return rt::ErrorChoice::kQuit;
    std::cerr << "dropped: answer \"" << AnswerText(a) << "\" does not fit the error dialog\n";
  }
  QMessageBox box(QMessageBox::Critical, ToQt(info.description), ToQt(rt::FormatError(info)),
                  QMessageBox::NoButton, Owner());
  QPushButton* quit = box.addButton("&Quit", QMessageBox::RejectRole);
  QPushButton* retry = box.addButton("&Retry", QMessageBox::AcceptRole);
  QPushButton* fallback = box.addButton("&Default", QMessageBox::AcceptRole);
  retry->setEnabled(info.can_retry);
  fallback->setEnabled(info.can_default);
  // Enter and Escape both go to Default when it is allowed, and to Quit otherwise.
  box.setDefaultButton(info.can_default ? fallback : quit);
  box.setEscapeButton(info.can_default ? fallback : quit);
  box.exec();
  if (box.clickedButton() == retry) return rt::ErrorChoice::kRetry;
  if (box.clickedButton() == fallback) return rt::ErrorChoice::kDefault;
  // Any other ending, including Quit, gives kQuit.
  return rt::ErrorChoice::kQuit;
}

}  // namespace qv::gui
