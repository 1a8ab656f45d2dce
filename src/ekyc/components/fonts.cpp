/*
 * Registers the embedded font files under other family names by swapping their name tables in
 * memory. registerFonts() walks families(), reads each file and passes it through
 * renameFontFamily(), which has nameTable() build the new names, then hands the result to Qt's
 * font database. The files are opened read-only, so just the copies in memory carry the new names.
 */
#include "components/fonts.h"

#include "helpers/console.h"

#include <QFile>
#include <QFontDatabase>
#include <QtEndian>
#include <vector>

namespace ekyc {

namespace {

struct Face {
  const char* file;
  const char* style;
};

const Face kMedium{":/Ekyc/assets/fonts/Manrope-Medium.ttf", "Medium"};
const Face kSemiBold{":/Ekyc/assets/fonts/Manrope-SemiBold.ttf", "SemiBold"};
const Face kBold{":/Ekyc/assets/fonts/Manrope-Bold.ttf", "Bold"};

struct Family {
  const char* name;
  std::vector<Face> faces;
};

// A face listed under several families is read and renamed once for each: the bold file goes in
// three times, which makes six registrations in all.
const std::vector<Family>& families() {
  static const std::vector<Family> list{
      {"svn_gilroy_medium", {kMedium, kSemiBold, kBold}},
      {"svn_gilroy_semibold", {kSemiBold, kBold}},
      {"svn_gilroy_bold", {kBold}},
  };
  return list;
}

void putU16(QByteArray& out, quint16 v) {
  out.append(char(v >> 8));
  out.append(char(v & 0xFF));
}

// A format-0 name table with Windows Unicode (en-US) records only.
QByteArray nameTable(const QString& family, const QString& style) {
  QString postscript = family + QLatin1Char('-') + style;
  postscript.remove(QLatin1Char(' '));
  // The ids ascend because the format wants its name records sorted.
  const std::vector<std::pair<quint16, QString>> names{
      {1, family},     {2, style},   {4, family + QLatin1Char(' ') + style},
      {6, postscript}, {16, family}, {17, style}};
  QByteArray strings;
  QByteArray table;
  putU16(table, 0);
  putU16(table, quint16(names.size()));
  // Where the strings start: 6 header bytes plus 12 per record, here 6 + 12 * 6 = 78.
  putU16(table, quint16(6 + 12 * names.size()));
  for (const auto& [id, text] : names) {
    QByteArray utf16;
    for (QChar c : text) putU16(utf16, c.unicode());
    putU16(table, 3);       // Windows
    putU16(table, 1);       // Unicode BMP
    putU16(table, 0x0409);  // en-US
    putU16(table, id);
    putU16(table, quint16(utf16.size()));
    // Taken before the append, so it is where this string begins within the string area. For
    // "svn_gilroy_bold" the family fills bytes 0 to 29, and the style "Bold" gets offset 30 and
    // length 8.
    putU16(table, quint16(strings.size()));
    strings += utf16;
  }
  return table + strings;
}

}  // namespace

QByteArray renameFontFamily(const QByteArray& font, const QString& family, const QString& style) {
  if (font.size() < 12) return {};
  const auto* data = reinterpret_cast<const uchar*>(font.constData());
  const quint16 numTables = qFromBigEndian<quint16>(data + 4);
  // The whole table directory must fit, at 16 bytes per record after the 12-byte header; the
  // record reads and writes below rely on this.
  if (12 + qsizetype(numTables) * 16 > font.size()) return {};
  for (quint16 i = 0; i < numTables; ++i) {
    const qsizetype record = 12 + qsizetype(i) * 16;
    if (font.mid(record, 4) != "name") continue;
    // The old table stays in place unused; the new one goes at the end, 4-byte aligned.
    QByteArray out = font;
    while (out.size() % 4) out.append('\0');
    const QByteArray table = nameTable(family, style);
    const quint32 offset = quint32(out.size());
    out += table;
    while (out.size() % 4) out.append('\0');
    // Fetched after the appends, since they may move the buffer. Bytes 8 and 12 of the record take
    // the table's offset and its length without padding.
    auto* w = reinterpret_cast<uchar*>(out.data());
    qToBigEndian<quint32>(offset, w + record + 8);
    qToBigEndian<quint32>(quint32(table.size()), w + record + 12);
    return out;
  }
  return {};
}

QStringList brandFontFamilies() {
  QStringList names;
  for (const Family& f : families()) names << QString::fromLatin1(f.name);
  return names;
}

bool registerFonts() {
  // -1 means not tried yet, 0 failed, 1 succeeded. A failure is remembered too, so a later call
  // returns false without another attempt.
  static int result = -1;
  if (result >= 0) return result == 1;
  bool ok = true;
  for (const Family& family : families()) {
    for (const Face& face : family.faces) {
      QFile file(QString::fromLatin1(face.file));
      const QByteArray renamed =
          file.open(QIODevice::ReadOnly)
              ? renameFontFamily(file.readAll(), QString::fromLatin1(family.name),
                                 QString::fromLatin1(face.style))
              : QByteArray();
      // A file that can't be opened, one that can't be renamed and one Qt rejects (-1) count
      // alike. The loop goes on, so one bad face doesn't keep the others from being registered.
      if (renamed.isEmpty() || QFontDatabase::addApplicationFontFromData(renamed) < 0) {
        Console::write(QStringLiteral("EKYC font not loaded: ") + QString::fromLatin1(face.file));
        ok = false;
      }
    }
  }
  result = ok ? 1 : 0;
  return ok;
}

}  // namespace ekyc
