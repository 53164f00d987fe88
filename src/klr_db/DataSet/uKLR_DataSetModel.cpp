/*
 * Presents a data set to Qt item views as a table and turns its notifications into model signals.
 * Cell reads go through a row scope, so painting never moves the current row, while a cell edit
 * does move it and leaves the new value in the data set's row buffer until something posts it.
 * Every begin notification must be matched by its end, because the two share a nesting counter
 * that holds back fetching and a stack of announcement flags.
 */
#include "uKLR_DataSetModel.h"

KDataSetModel::KDataSetModel(KDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent) {
    SetDataSet(dataSet);
}

KDataSetModel::~KDataSetModel() {
    if (m_ds) m_ds->RemoveObserver(this);
}

void KDataSetModel::SetDataSet(KDataSet* dataSet) {
    // Setting the same data set again is a no-op, so the observer is not added twice and views
    // keep their selection.
    if (dataSet == m_ds) return;
    beginResetModel();
    if (m_ds) m_ds->RemoveObserver(this);
    m_ds = dataSet;
    if (m_ds) m_ds->AddObserver(this);
    endResetModel();
}

int KDataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !Shown()) return 0;
    return m_ds->RecordCount();
}

int KDataSetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !Shown()) return 0;
    return m_ds->FieldCount();
}

QVariant KDataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !Shown() || index.row() >= m_ds->RecordCount() || index.column() >= m_ds->FieldCount())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    // The scope must outlive the read below: it makes the field read this row instead of the
    // current one, with no scroll and no hook run.
    KDataSet::RowScope scope(*m_ds, index.row());
    const KField* f = m_ds->Field(index.column());
    try {
        return role == Qt::DisplayRole ? QVariant(f->DisplayText()) : f->Value();
    } catch (const Exception& e) {
        // A display hook that fails must not take the view down
        return role == Qt::DisplayRole ? QVariant(e.Message()) : QVariant();
    }
}

bool KDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !Shown() || !(flags(index) & Qt::ItemIsEditable)) return false;
    try {
        // Leaving another row posts its pending changes first, or cancels an edit that changed
        // nothing. If that post raises, the new value is not written and the caller gets false.
        if (m_ds->RecNo() != index.row()) m_ds->SetRecNo(index.row());
        // A row already being edited or inserted keeps its buffer, so several cells can be set
        // before one Post.
        if (m_ds->State() == dsBrowse) m_ds->Edit();
        m_ds->Field(index.column())->SetValue(value);
        m_lastError.clear();
        return true;
    } catch (const Exception& e) {
        m_lastError = e.Message();
        return false;
    }
}

QVariant KDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !Shown() || section < 0) return QVariant();
    if (orientation == Qt::Horizontal)
        return section < m_ds->FieldCount() ? QVariant(m_ds->Field(section)->FieldName()) : QVariant();
    // Row headers count from 1: section 0 shows 1.
    return section < m_ds->RecordCount() ? QVariant(section + 1) : QVariant();
}

Qt::ItemFlags KDataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !Shown()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (m_ds->CanModify() && index.column() < m_ds->FieldCount()) {
        // Binary values are not edited as text in a cell
        const KStorage s = KStorageOf(m_ds->Field(index.column())->DataType());
        if (s != KStorage::Bytes && s != KStorage::Variant) f |= Qt::ItemIsEditable;
    }
    return f;
}

bool KDataSetModel::canFetchMore(const QModelIndex& parent) const {
    // Rows fetched while views still take in a reset or an insertion would reach them out of turn
    return !parent.isValid() && Shown() && !m_ds->AllFetched() && m_changing == 0;
}

void KDataSetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // A hook that answers true has taken over the request, so nothing is fetched here; otherwise
    // the rows are read directly.
    if (m_fetchMore && m_fetchMore(m_batch)) return;
    try {
        m_ds->FetchMore(m_batch);
    } catch (const Exception& e) {
        m_lastError = e.Message();
    }
}

void KDataSetModel::DataSetResetBegin(KDataSet&) {
    ++m_changing;
    beginResetModel();
}
void KDataSetModel::DataSetResetEnd(KDataSet&) {
    endResetModel();
    // Lowered only after endResetModel, since views react inside that call and may ask for more
    // rows.
    --m_changing;
}

// Insertions and removals are announced only while the data set is shown; the flag taken at the
// beginning decides the end too
void KDataSetModel::RowsInsertBegin(KDataSet&, int first, int last) {
    ++m_changing;
    // A stack rather than a single flag, so that nested changes each end with their own answer.
    m_announced.push_back(Shown());
    if (m_announced.back()) beginInsertRows(QModelIndex(), first, last);
}
void KDataSetModel::RowsInsertEnd(KDataSet&) {
    const bool shown = m_announced.back();
    m_announced.pop_back();
    if (shown) endInsertRows();
    --m_changing;
}
void KDataSetModel::RowsRemoveBegin(KDataSet&, int first, int last) {
    ++m_changing;
    m_announced.push_back(Shown());
    if (m_announced.back()) beginRemoveRows(QModelIndex(), first, last);
}
void KDataSetModel::RowsRemoveEnd(KDataSet&) {
    const bool shown = m_announced.back();
    m_announced.pop_back();
    if (shown) endRemoveRows();
    --m_changing;
}

void KDataSetModel::RowChanged(KDataSet&, int row) {
    if (!Shown() || row < 0 || row >= m_ds->RecordCount() || m_ds->FieldCount() == 0) return;
    ++m_changing;
    emit dataChanged(index(row, 0), index(row, m_ds->FieldCount() - 1));
    --m_changing;
}

void KDataSetModel::DataSetDestroyed(KDataSet& ds) {
    if (&ds != m_ds) return;
    beginResetModel();
    // Cleared so that the destructor does not call RemoveObserver on a destroyed data set.
    m_ds = nullptr;
    endResetModel();
}
