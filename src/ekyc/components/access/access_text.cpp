#include "access_text.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace ekyc {

QString AccessText::plainText(const QString& styled) {
  // Line breaks and paragraph marks read as spaces: a reader speaks one sentence on.
  return QTextDocumentFragment::fromHtml(styled).toPlainText().simplified();
}

QStringList AccessText::links(const QString& styled, int group) {
  static const QRegularExpression link(QStringLiteral(R"re(<a\s+href\s*=\s*"([^"]*)"\s*>(.*?)</a>)re"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
  QStringList out;
  for (const QRegularExpressionMatch& m : link.globalMatch(styled))
    out.append(group == 1 ? m.captured(1) : plainText(m.captured(2)));
  return out;
}

}  // namespace ekyc
