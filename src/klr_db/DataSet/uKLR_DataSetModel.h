// A table model over a KDataSet, for grids: one row per cached row, one column per field.
// Display text goes through each field's OnGetText hook; the edit role is the field's value
// (an invalid QVariant for NULL). Rows are fetched from the row source as the view asks for more.
// Editing a cell moves the data set to that row and puts it in edit state; the row is posted when
// the data set moves on or when the owner posts it.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QAbstractTableModel>

#include "uKLR_DataSet.h"

class KDataSetModel : public QAbstractTableModel, private KDataSetObserver {
    Q_OBJECT
public:
    explicit KDataSetModel(KDataSet* dataSet = nullptr, QObject* parent = nullptr);
    ~KDataSetModel() override;

    void SetDataSet(KDataSet* dataSet);
    KDataSet* DataSet() const { return m_ds; }
    // Rows asked of the row source each time the view wants more
    void SetFetchBatch(int rows) { m_batch = rows > 0 ? rows : 1; }
    int FetchBatch() const { return m_batch; }
    // The owner's own fetch of the next rows (a thread of its own): called with the batch when the
    // view wants more rows; answering true takes the request, and the rows reach the view as the
    // data set's insertions once they came. Answering false, or no handler, fetches them here.
    using TFetchMoreHandler = std::function<bool(int rows)>;
    void SetFetchMoreHandler(TFetchMoreHandler handler) { m_fetchMore = std::move(handler); }
    // The message of the last edit that setData refused
    QString LastError() const { return m_lastError; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    bool Shown() const { return m_ds && m_ds->Active() && !m_ds->UniDirectional(); }

    void DataSetResetBegin(KDataSet&) override;
    void DataSetResetEnd(KDataSet&) override;
    void RowsInsertBegin(KDataSet&, int first, int last) override;
    void RowsInsertEnd(KDataSet&) override;
    void RowsRemoveBegin(KDataSet&, int first, int last) override;
    void RowsRemoveEnd(KDataSet&) override;
    void RowChanged(KDataSet&, int row) override;
    void DataSetDestroyed(KDataSet&) override;

    KDataSet* m_ds = nullptr;
    int m_batch = 256;
    TFetchMoreHandler m_fetchMore;
    int m_changing = 0;  // a change is being announced: views may not fetch meanwhile
    QString m_lastError;
    std::vector<bool> m_announced;
};
