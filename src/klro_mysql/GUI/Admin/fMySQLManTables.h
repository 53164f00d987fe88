// What the MySQL table maintenance windows share (TfrmMySQLManTables): the tables of one schema
// of the navigator's current connection whose engine is in the window's set, one result record
// (TTableInfo) per table, and the tree that shows them, one row per record up to the row count
// the window last set. A row whose message type is "error" in any letter case is drawn in red
// bold. The analysis window (TfrmMySQLManTableAnalysis) and the check window
// (TfrmMySQLManTableCheck) add their runs. Each window frees itself when closed. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QAbstractTableModel>
#include <QtCore/QSize>
#include <QtCore/QString>

#include "fIBSConnectionForm.h"
#include "uKLR_MyInterfaces.h"

class IKLR_Schema;
class QToolBar;
class QTreeView;
class TKLR_Connection;
class TKLR_Cursor;
class TKLR_InterfaceList;

struct TTableInfo {
    QString Table;
    QString Operation;
    QString MsgType;
    QString MsgText;
};

class TMyTableInfoModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TMyTableInfoModel(const std::vector<std::unique_ptr<TTableInfo>>& records, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The rows shown; records past the count stay hidden until the next count
    void SetRowCount(int count);
    // Every shown row drawn again from its record
    void Repaint();

private:
    const std::vector<std::unique_ptr<TTableInfo>>& m_records;
    int m_rowCount = 0;
};

class TfrmMySQLManTables : public TfrmIBSConnectionForm {
    Q_OBJECT
public:
    ~TfrmMySQLManTables() override;

    IKLR_Schema* GetSchema() const { return m_schema; }
    // Fills the table list with the schema's tables of the given engines
    virtual void GetTables(TMyTableTypes tableTypes);
    // The tables of the selected rows in tree order; owned by the caller
    TKLR_InterfaceList* GetSelectedTables() const;
    void ClearAnalysisResults();
    static std::unique_ptr<TTableInfo> NewTableInfo() { return std::make_unique<TTableInfo>(); }
    void PrintForm() override {}

    TKLR_InterfaceList* Tables() const { return m_tables.get(); }
    const std::vector<std::unique_ptr<TTableInfo>>& Results() const { return m_results; }
    TMyTableInfoModel* Model() const { return m_model; }

    QToolBar* tbMain;
    QTreeView* treeTables;

    QSize sizeHint() const override { return {560, 380}; }

protected:
    TfrmMySQLManTables(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection, const QString& caption);

    // The cursor's text set, the cursor opened, the first row's result fields read into the
    // record (the table field only when `withTable`), the cursor closed
    void RunInto(const QString& sql, TTableInfo& record, bool withTable);
    // Runs the step; an error goes to the error display
    static void Guarded(const std::function<void()>& step);
    // The tables of the window's set in schema order
    std::vector<IKLR_BaseInterface*> ListedTables(TMyTableTypes tableTypes) const;

    IKLR_Schema* m_schema;
    std::unique_ptr<TKLR_Cursor> m_cursor;
    std::unique_ptr<TKLR_InterfaceList> m_tables;
    std::vector<std::unique_ptr<TTableInfo>> m_results;
    TMyTableInfoModel* m_model;
};
