/*
 * Keeps the table list, the result records and the tree of a maintenance window in step, and runs
 * single statements for it. The model owns no data: it reads m_results by reference at each
 * request and shows as many rows as it was last told, so whoever changes the records must also
 * call SetRowCount or Repaint. RunInto fills one record from one statement.
 */
#include "fMySQLManTables.h"

#include <algorithm>

#include <QtGui/QFont>
#include <QtGui/QColor>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Schema.h"
#include "uKLR_Statement.h"

namespace {

constexpr int kColumnWidths[4] = {150, 70, 70, 224};

}  // namespace

TMyTableInfoModel::TMyTableInfoModel(const std::vector<std::unique_ptr<TTableInfo>>& records, QObject* parent)
    : QAbstractTableModel(parent), m_records(records) {}

// The list is flat, so a valid parent has no rows; otherwise the tree view would see children
// under each row.
int TMyTableInfoModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rowCount; }

int TMyTableInfoModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant TMyTableInfoModel::data(const QModelIndex& index, int role) const {
    // The row count is set apart from the records, so a row may briefly have none behind it, as
    // after ClearAnalysisResults.
    if (!index.isValid() || index.row() >= int(m_records.size())) return {};
    const TTableInfo& r = *m_records[size_t(index.row())];
    const bool error = r.MsgType.compare(QLatin1String("error"), Qt::CaseInsensitive) == 0;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return r.Table;
        case 1: return r.Operation;
        case 2: return r.MsgType;
        default: return r.MsgText;
        }
    case Qt::ForegroundRole:
        if (error) return QColor(Qt::red);
        return {};
    case Qt::FontRole:
        if (error) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default: return {};
    }
}

QVariant TMyTableInfoModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kTitles[4] = {"Table", "Operation", "Msg. Type", "Message"};
    return section >= 0 && section < 4 ? QVariant(QString::fromLatin1(kTitles[section])) : QVariant();
}

void TMyTableInfoModel::SetRowCount(int count) {
    // The same count keeps the rows and their selection
    if (count == m_rowCount) {
        Repaint();
        return;
    }
    beginResetModel();
    m_rowCount = count;
    endResetModel();
}

void TMyTableInfoModel::Repaint() {
    // With no rows there is no valid index to report; with 12 the range runs from (0, 0) to (11,
    // 3).
    if (m_rowCount > 0) emit dataChanged(index(0, 0), index(m_rowCount - 1, 3));
}

TfrmMySQLManTables::TfrmMySQLManTables(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection, const QString& caption)
    : TfrmIBSConnectionForm(owner), m_schema(schema) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    SetConnection(connection);
    // The caption arrives with its bracket open: "Check & Repair Tables [" and a database "shop"
    // give "Check & Repair Tables [shop]".
    SetCaption(caption + (connection ? connection->GetDatabaseName() : QString()) + u']');
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(tbMain);
    m_tables = std::make_unique<TKLR_InterfaceList>(otTable);
    m_cursor.reset(KLR_GetCursor(connection));
    m_model = new TMyTableInfoModel(m_results, this);
    treeTables = new QTreeView(this);
    treeTables->setObjectName(QStringLiteral("treeTables"));
    treeTables->setRootIsDecorated(false);
    treeTables->setUniformRowHeights(true);
    treeTables->setSelectionMode(QAbstractItemView::ExtendedSelection);
    treeTables->setSelectionBehavior(QAbstractItemView::SelectRows);
    treeTables->setModel(m_model);
    // The header has sections to size only once the model is set. The last one then stretches to
    // fill the window.
    for (int i = 0; i < 4; ++i) treeTables->header()->resizeSection(i, kColumnWidths[i]);
    treeTables->header()->setStretchLastSection(true);
    layout->addWidget(treeTables, 1);
}

TfrmMySQLManTables::~TfrmMySQLManTables() {
    // The tree and the model are child objects and outlive the members of this class, so the tree
    // is detached before m_results goes away.
    treeTables->setModel(nullptr);
    m_cursor.reset();
}

// Entries that are not MySQL tables fail the cast and are left out, and a null schema gives an
// empty list. The pointers still belong to the schema's side.
std::vector<IKLR_BaseInterface*> TfrmMySQLManTables::ListedTables(TMyTableTypes tableTypes) const {
    std::vector<IKLR_BaseInterface*> listed;
    TKLR_InterfaceList* tables = m_schema ? m_schema->GetTables() : nullptr;
    for (int i = 0; tables && i < tables->Count(); ++i) {
        auto* my = dynamic_cast<IKLR_MyTable*>(tables->GetObject(i));
        if (my && tableTypes.Contains(my->GetMyTableType())) listed.push_back(tables->Get(i));
    }
    return listed;
}

void TfrmMySQLManTables::GetTables(TMyTableTypes tableTypes) {
    m_tables->Clear();
    for (IKLR_BaseInterface* t : ListedTables(tableTypes)) m_tables->Add(t);
}

TKLR_InterfaceList* TfrmMySQLManTables::GetSelectedTables() const {
    auto list = std::make_unique<TKLR_InterfaceList>(otTable);
    QModelIndexList rows = treeTables->selectionModel()->selectedRows();
    // Selected rows come in no promised order; sorted, rows 5 and 2 are handled as 2, then 5.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows)
        if (row.row() < m_tables->Count()) list->Add(m_tables->Get(row.row()));
    return list.release();
}

void TfrmMySQLManTables::ClearAnalysisResults() { m_results.clear(); }

// Keeps the first row of the answer only. The server reports many table problems as a row whose
// Msg_type is an error, so these end up in the record and do not throw.
void TfrmMySQLManTables::RunInto(const QString& sql, TTableInfo& record, bool withTable) {
    m_cursor->GetSQL().SetText(sql);
    // Stands outside the try: when opening fails, the record is untouched and the caller gets the
    // error without a Close.
    m_cursor->Open();
    try {
        if (withTable) record.Table = m_cursor->GetFieldAsStringByName(QStringLiteral("Table"));
        record.Operation = m_cursor->GetFieldAsStringByName(QStringLiteral("Op"));
        record.MsgType = m_cursor->GetFieldAsStringByName(QStringLiteral("Msg_type"));
        record.MsgText = m_cursor->GetFieldAsStringByName(QStringLiteral("Msg_text"));
    } catch (...) {
        m_cursor->Close();
        throw;
    }
    m_cursor->Close();
}

// Exceptions must not travel through Qt's signal delivery, so the button handlers run inside this.
// Only std::exception and its descendants are caught.
void TfrmMySQLManTables::Guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    }
}
