/*
 * Maps Windows face names to Liberation families with a fixed table. The lookup trims and
 * upper-cases the name, so " arial " matches "ARIAL". A name that matches gets its family, style
 * hint and pitch. Any other name passes through unchanged, with no hint.
 */
#include "platform/gui/qt/qt_fonts.h"

#include <QStringList>

namespace qv::gui {

namespace {

struct FaceMap {
  const char* windows;
  const char* family;
  QFont::StyleHint hint;
};

// MS Sans Serif has no metric twin; its widths are closest to Arial's.
constexpr FaceMap kFaces[] = {
    {"COURIER NEW", "Liberation Mono", QFont::TypeWriter},
    {"COURIER", "Liberation Mono", QFont::TypeWriter},
    {"ARIAL", "Liberation Sans", QFont::SansSerif},
    {"MS SANS SERIF", "Liberation Sans", QFont::SansSerif},
    {"MICROSOFT SANS SERIF", "Liberation Sans", QFont::SansSerif},
    {"TIMES NEW ROMAN", "Liberation Serif", QFont::Serif},
};

// The match is exact after normalising, which is why "COURIER NEW" and "COURIER" each have their
// own entry.
const FaceMap* Find(std::string_view face) {
  const QString upper =
      QString::fromUtf8(face.data(), static_cast<int>(face.size())).trimmed().toUpper();
  for (const FaceMap& f : kFaces) {
    if (upper == QLatin1String(f.windows)) return &f;
  }
  return nullptr;
}

}  // namespace

QString QtFamily(std::string_view windows_face) {
  const FaceMap* f = Find(windows_face);
  return f != nullptr
             ? QString::fromLatin1(f->family)
             : QString::fromUtf8(windows_face.data(), static_cast<int>(windows_face.size()));
}

QFont QtFontOfFace(std::string_view windows_face) {
  QFont font(QtFamily(windows_face));
  if (const FaceMap* f = Find(windows_face)) {
    font.setStyleHint(f->hint);
    // Only the TypeWriter entries, the Courier faces, are fixed pitch.
    font.setFixedPitch(f->hint == QFont::TypeWriter);
  }
  return font;
}

}  // namespace qv::gui
