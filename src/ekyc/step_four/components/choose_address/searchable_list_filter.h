// The rows a searchable list shows for its query. A keystroke removes and inserts only the rows
// that leave or join, so the list keeps the delegates of every row that stays.
#pragma once

#include <QtQml/qqml.h>
#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

#include "step_four/components/choose_address/searchable_index.h"

namespace ekyc {

using search::EKycSearchableListModel;

// The model base as QML tools see it, so the list page's model type resolves for qmllint.
struct AbstractItemModelForeign {
  Q_GADGET
  QML_FOREIGN(QAbstractItemModel)
  QML_NAMED_ELEMENT(AbstractItemModel)
  QML_UNCREATABLE("a base type only")
};

class SearchableListFilter : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  // Entries as maps with "code" and "name" (what the pickers build from the address tree).
  Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  enum Role { CodeRole = Qt::UserRole + 1, NameRole, NoAccentNameRole };

  explicit SearchableListFilter(QObject* parent = nullptr);

  QVariantList items() const { return items_; }
  void setItems(const QVariantList& items);
  QString query() const { return query_; }
  void setQuery(const QString& query);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The shown entry at `row` as {code, name, noAccentName}; empty when out of range.
  Q_INVOKABLE QVariantMap get(int row) const;

 signals:
  void itemsChanged();
  void queryChanged();
  void countChanged();

 private:
  void applyShown(std::vector<std::size_t> next);

  QVariantList items_;
  QString query_;
  std::unique_ptr<search::SearchableIndex> index_;
  std::vector<std::size_t> shown_;  // positions in the index, ascending
};

}  // namespace ekyc
