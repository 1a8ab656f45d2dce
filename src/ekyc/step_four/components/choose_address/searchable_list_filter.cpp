/*
 * Presents a filtered view of an entry list to QML as a flat list model. setItems() builds a fresh
 * index and resets the model, while setQuery() asks the same index for matches and hands them to
 * applyShown(), which turns the difference into row removals and insertions. Rows are not stored
 * as copies: shown_ holds ascending positions into index_, and data() and get() look the entry up
 * through it.
 */
#include "step_four/components/choose_address/searchable_list_filter.h"

#include <QVariantMap>

namespace ekyc {

namespace {
std::u16string u16(const QString& s) { return s.toStdU16String(); }
QString q(const std::u16string& s) { return QString::fromStdU16String(s); }
}  // namespace

SearchableListFilter::SearchableListFilter(QObject* parent) : QAbstractListModel(parent) {
  index_ = std::make_unique<search::SearchableIndex>(std::vector<EKycSearchableListModel>{});
}

void SearchableListFilter::setItems(const QVariantList& items) {
  std::vector<EKycSearchableListModel> entries;
  entries.reserve(items.size());
  for (const QVariant& item : items) {
    const QVariantMap m = item.toMap();
    entries.push_back(search::makeEntry(u16(m.value(QStringLiteral("code")).toString()),
                                        u16(m.value(QStringLiteral("name")).toString())));
  }
  // New entries are a new list: one reset here, never per keystroke.
  beginResetModel();
  items_ = items;
  // The index is replaced before matching because shown_ holds positions into it. The current
  // query is applied again, so new items arrive already filtered.
  index_ = std::make_unique<search::SearchableIndex>(std::move(entries));
  shown_ = index_->match(u16(query_));
  endResetModel();
  emit itemsChanged();
  emit countChanged();
}

void SearchableListFilter::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  applyShown(index_->match(u16(query_)));
  emit queryChanged();
}

// Both lists are ascending positions of one index, so one merge walk finds the runs that leave
// and join; rows are removed and inserted at their place in the shown list as it is then.
void SearchableListFilter::applyShown(std::vector<std::size_t> next) {
  const int before = static_cast<int>(shown_.size());
  std::size_t i = 0, j = 0;
  int row = 0;  // position in the shown list as it stands after the edits so far
  while (i < shown_.size() || j < next.size()) {
    // For example, shown {0,1,2,3} and next {1,3,4}: position 0 leaves at row 0, 1 stays, 2 leaves
    // at row 1, 3 stays, and 4 joins at row 2.
    if (i < shown_.size() && j < next.size() && shown_[i] == next[j]) {
      ++i, ++j, ++row;
    } else if (j == next.size() || (i < shown_.size() && shown_[i] < next[j])) {
      std::size_t end = i;
      while (end < shown_.size() && (j == next.size() || shown_[end] < next[j])) ++end;
      const int n = static_cast<int>(end - i);
      beginRemoveRows({}, row, row + n - 1);
      // After the erase, i already points at the first survivor behind the run, so neither i nor
      // row moves.
      shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i),
                   shown_.begin() + static_cast<std::ptrdiff_t>(end));
      endRemoveRows();
    } else {
      std::size_t end = j;
      while (end < next.size() && (i == shown_.size() || next[end] < shown_[i])) ++end;
      const int n = static_cast<int>(end - j);
      beginInsertRows({}, row, row + n - 1);
      shown_.insert(shown_.begin() + static_cast<std::ptrdiff_t>(i),
                    next.begin() + static_cast<std::ptrdiff_t>(j),
                    next.begin() + static_cast<std::ptrdiff_t>(end));
      endInsertRows();
      // The inserted run now sits in shown_ at i, so i must step over it; otherwise the next round
      // would compare the new rows again.
      i += static_cast<std::size_t>(n);
      j = end;
      row += n;
    }
  }
  if (static_cast<int>(shown_.size()) != before) emit countChanged();
}

int SearchableListFilter::rowCount(const QModelIndex& parent) const {
  // A valid parent is a row, and rows of a flat list have no children.
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant SearchableListFilter::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const EKycSearchableListModel& e =
      index_->entries()[shown_[static_cast<std::size_t>(index.row())]];
  switch (role) {
    case CodeRole:
      return q(e.code);
    case Qt::DisplayRole:
    case NameRole:
      return q(e.name);
    case NoAccentNameRole:
      return q(e.noAccentName);
    default:
      return {};
  }
}

QHash<int, QByteArray> SearchableListFilter::roleNames() const {
  return {{CodeRole, "code"}, {NameRole, "name"}, {NoAccentNameRole, "noAccentName"}};
}

QVariantMap SearchableListFilter::get(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  const EKycSearchableListModel& e = index_->entries()[shown_[static_cast<std::size_t>(row)]];
  return {{QStringLiteral("code"), q(e.code)},
          {QStringLiteral("name"), q(e.name)},
          {QStringLiteral("noAccentName"), q(e.noAccentName)}};
}

}  // namespace ekyc
