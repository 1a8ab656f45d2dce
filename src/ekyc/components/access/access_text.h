// What a screen reader reads of a styled text: its words without the marks ("Nhấn <b>Bắt
// đầu</b>" reads "Nhấn Bắt đầu"), the entities as the characters they stand for.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace ekyc {

class AccessText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE QString plain(const QString& styled) const { return plainText(styled); }
  // The links of a styled text, by their order in it: how many, where one goes, what it reads.
  Q_INVOKABLE int linkCount(const QString& styled) const { return int(links(styled, 1).size()); }
  Q_INVOKABLE QString linkTarget(const QString& styled, int index) const {
    return links(styled, 1).value(index);
  }
  Q_INVOKABLE QString linkLabel(const QString& styled, int index) const {
    return links(styled, 2).value(index);
  }

  static QString plainText(const QString& styled);
  // Group 1 (the href) or 2 (the words) of each <a href="...">...</a>.
  static QStringList links(const QString& styled, int group);
};

}  // namespace ekyc
