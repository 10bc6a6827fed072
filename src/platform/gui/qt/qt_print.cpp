/*
 * Draws recorded documents onto paged Qt devices and turns them into PDF files in a folder.
 * RenderDocument scales each text's row and column from the document's resolution to the device's
 * size and draws it with its top at that row. PdfFolderSink::Write picks an unused path with
 * PdfPathFor, renders into a letter-sized PDF writer with quarter-inch margins, then reopens the
 * file and checks its tail to decide whether the write succeeded.
 */
#include "platform/gui/qt/qt_print.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/qt_fonts.h"

namespace qv::gui {

bool RenderDocument(QPagedPaintDevice& device, const PrintedDocument& document) {
  QPainter painter(&device);
  if (!painter.isActive()) return false;
  // A document 2400 wide drawn on a 4800-pixel-wide device gives scale 2, so column 100 lands at x
  // 200; a zero resolution keeps the scale at 1.
  const double scale_x =
      document.horz_res > 0 ? static_cast<double>(device.width()) / document.horz_res : 1;
  const double scale_y =
      document.vert_res > 0 ? static_cast<double>(device.height()) / document.vert_res : 1;
  // The printer's default font: 10 points at the device's resolution.
  QFont default_font = QtFontOfFace("Courier New");
  default_font.setPointSizeF(10);
  for (size_t p = 0; p < document.pages.size(); ++p) {
    // The painter starts on the first page, so a new page is only added between recorded pages.
    if (p > 0) device.newPage();
    for (const PrintedText& t : document.pages[p]) {
      QFont font = default_font;
      if (t.font) {
        // Font heights are screen pixels (96 per inch); scale to the device.
        font = ToQtFont(*t.font);
        font.setPixelSize(std::max(1, font.pixelSize() * device.logicalDpiY() / 96));
      }
      painter.setFont(font);
      // Metrics taken against the device give the ascent in device pixels; adding it turns the
      // text's top row into the baseline that drawText expects.
      const QFontMetrics metrics(font, &device);
      painter.drawText(QPointF(t.column * scale_x, t.row * scale_y + metrics.ascent()),
                       ToQt(t.text));
    }
  }
  return painter.end();
}

std::string PdfPathFor(const std::string& folder, const std::string& document) {
  std::string name;
  for (char c : document) {
    const bool bad = c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
                     c == '<' || c == '>' || c == '|' || static_cast<unsigned char>(c) < 32;
    name.push_back(bad ? '_' : c);
  }
  if (name.empty()) name = "print";
  std::string path = folder + "/" + name + ".pdf";
  // With name.pdf and name-2.pdf already present, the loop settles on name-3.pdf.
  for (int n = 2; QFileInfo::exists(QString::fromStdString(path)); ++n) {
    path = folder + "/" + name + "-" + std::to_string(n) + ".pdf";
  }
  return path;
}

Status PdfFolderSink::Write(const PrintedDocument& document) {
  const std::string path = PdfPathFor(folder_, document.name);
  bool rendered = false;
  {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(kPdfResolution);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // A 150-pixel margin at 600 dpi is 0.25 inch.
    const double margin = static_cast<double>(kPdfMargin) / kPdfResolution;
    writer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Inch);
    writer.setTitle(ToQt(document.name));
    rendered = RenderDocument(writer, document);
  }
  // The writer reports no failed write of its own: a full drive shows as a
  // file that does not end as a PDF does.
  QFile written(QString::fromStdString(path));
  if (!rendered || !written.open(QIODevice::ReadOnly) || written.size() < 8 ||
      !written.seek(written.size() - 8) || !written.read(8).contains("%%EOF")) {
    return Status::IOError("cannot write " + path);
  }
  return Status::OK();
}

}  // namespace qv::gui
