// Printing through Qt: a recorded document is rendered page by page onto a
// printer or a PDF writer. PdfFolderSink turns finished documents into PDF
// files in a folder (QUORVANTA_PRINT_PDF); it needs a QGuiApplication.
#pragma once

#include <QPagedPaintDevice>
#include <memory>
#include <string>

#include "platform/gui/print_job.h"

namespace qv::gui {

// Draws every page of document on device, a new page per recorded page.
// Rows and columns are device pixels of the document's resolution, scaled
// to the device when its resolution differs. False when the device could
// not be painted on or finished.
bool RenderDocument(QPagedPaintDevice& device, const PrintedDocument& document);

// PDF pages: letter at 600 dpi (5100 x 6600 device pixels) printed, as a
// printer would, only inside a printable area a quarter inch in from each
// edge: 4800 x 6300 device pixels.
inline constexpr int kPdfResolution = 600;
inline constexpr int kPdfMargin = kPdfResolution / 4;
inline constexpr int kPdfPrintableWidth = 85 * kPdfResolution / 10 - 2 * kPdfMargin;
inline constexpr int kPdfPrintableHeight = 11 * kPdfResolution - 2 * kPdfMargin;

class PdfFolderSink : public PrintSink {
 public:
  explicit PdfFolderSink(std::string folder) : folder_(std::move(folder)) {}
  // Writes folder/NAME.pdf (NAME from the document name, with a number
  // added when the file exists), the document's page scaled into the
  // printable area when it is larger. IOError when it cannot be written
  // whole.
  Status Write(const PrintedDocument& document) override;

 private:
  std::string folder_;
};

// The path a document's PDF gets in folder: the name with characters
// unfit for file names replaced by '_', then "-2", "-3"... when taken.
std::string PdfPathFor(const std::string& folder, const std::string& document);

}  // namespace qv::gui
