// The one home of font faces in the Qt front end: the Windows faces the
// program names ("Courier New", "Arial", "Times New Roman", "MS Sans
// Serif") become the metric-compatible Liberation fonts (Debian's
// fonts-liberation2), so column layouts and dialog measures made for the
// Windows fonts hold. A style hint keeps the kind (fixed pitch, sans, serif)
// when the mapped family is missing.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

namespace qv::gui {

// The family a face is shown in (any case); a face we do not map stays.
QString QtFamily(std::string_view windows_face);

// A font of that face with its kind's style hint; fixed pitch for the
// Courier faces.
QFont QtFontOfFace(std::string_view windows_face);

}  // namespace qv::gui
