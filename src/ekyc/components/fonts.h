// The interface's fonts: Manrope, embedded in the module, registered under the brand's family
// names "svn_gilroy_medium" (faces 500, 600, 700), "svn_gilroy_semibold" (600, 700) and
// "svn_gilroy_bold" (700), so that each name's default face has its weight and a heavier weight
// asked of it gets a real face rather than a synthetic one.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ekyc {

// Registers the three families with the application font database; call once a
// QGuiApplication exists, before the first screen is built. Later calls do nothing.
// Returns false (and writes a console line) when the embedded fonts are missing.
bool registerFonts();

// The brand family names registered by registerFonts().
QStringList brandFontFamilies();

// A copy of the TrueType/OpenType file `font` whose name table gives the family `family` and
// the style `style`; empty when `font` is not a readable sfnt file.
QByteArray renameFontFamily(const QByteArray& font, const QString& family, const QString& style);

}  // namespace ekyc
