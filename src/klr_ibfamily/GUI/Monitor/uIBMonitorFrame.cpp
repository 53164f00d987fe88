/*
 * Keeps a read-only transaction and a dataset for the frame's refreshes, runs single commands in a
 * separate transaction, and opens the monitoring windows. Dataset() calls Transaction(), so asking
 * for the dataset is enough to get both, and CloseAndCommit or CloseAndRollback ends the
 * transaction but keeps the two objects for the next refresh. IBFShowMonitor goes the other way
 * round: it checks the connection, has the window made, gives it the schema, starts it, and shows
 * it last.
 */
#include "uIBMonitorFrame.h"

#include <algorithm>
#include <memory>

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

#include "KGuardedApplication.h"
#include "uGeneralGUI.h"
#include "uIBAdminSettings.h"
#include "KPrompter.h"
#include "uKLR_ColorNames.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"

TfrmIBMonitorFrame::TfrmIBMonitorFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection,
                                       const TIBMonitorFamily& family)
    : TfrmIBSManagementFrame(owner, schema, connection), m_family(family) {}

// A failing rollback is swallowed because an exception leaving a destructor would end the program.
// The dataset goes before the transaction it was attached to.
TfrmIBMonitorFrame::~TfrmIBMonitorFrame() {
    try {
        CloseAndRollback();
    } catch (...) {
    }
    delete std::exchange(m_dataset, nullptr);
    delete std::exchange(m_transaction, nullptr);
}

bool TfrmIBMonitorFrame::ServerIsFirebird() const { return m_family.FirebirdForms && m_family.FirebirdForms(GetSchema()); }

TKLR_Transaction* TfrmIBMonitorFrame::Transaction() {
    if (!m_transaction) {
        if (!GetConnection()) throw Exception(QStringLiteral("The monitor has no database connection."));
        m_transaction = KLR_GetTransaction(GetConnection(), true);
        m_transaction->SetReadOnly(true);
    }
    return m_transaction;
}

TKLR_Dataset* TfrmIBMonitorFrame::Dataset() {
    if (!m_dataset) {
        // Fetched before the dataset is made: without a connection this throws while m_dataset is
        // still null, so a later call starts afresh.
        TKLR_Transaction* t = Transaction();
        m_dataset = KLR_GetDataset(GetConnection(), QString::fromLatin1(metaObject()->className()));
        m_dataset->SetTransaction(t);
    }
    return m_dataset;
}

// Firebird freezes its monitoring tables at their first reading in a transaction, so the
// transaction has to end before a refresh can see new figures.
void TfrmIBMonitorFrame::CloseAndCommit() {
    if (m_dataset && m_dataset->GetActive()) m_dataset->Close();
    if (m_transaction && m_transaction->GetInTransaction()) {
        try {
            m_transaction->Commit();
        } catch (...) {
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
            throw;
        }
    }
}

void TfrmIBMonitorFrame::CloseAndRollback() {
    if (m_dataset && m_dataset->GetActive()) m_dataset->Close();
    if (m_transaction && m_transaction->GetInTransaction()) m_transaction->Rollback();
}

// The shared transaction is read-only, hence a second one here. The statement is declared after
// the transaction and so is destroyed first.
void TfrmIBMonitorFrame::ExecuteInOwnTransaction(const QString& sql) {
    if (!GetConnection()) throw Exception(QStringLiteral("The monitor has no database connection."));
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(GetConnection(), true));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(GetConnection(), QString::fromLatin1(metaObject()->className())));
    s->SetTransaction(t.get());
    t->StartTransaction();
    try {
        s->GetSQL().SetText(sql);
        s->Execute();
        t->Commit();
    } catch (...) {
        // An error during the rollback is dropped so that the caller gets the one that made the
        // statement fail.
        try {
            if (t->GetInTransaction()) t->Rollback();
        } catch (...) {
        }
        throw;
    }
}

void TfrmIBMonitorFrame::StyleTree(QTreeWidget* tree) {
    const QColor background = KLR_ColorTextToQColor(IBSettingText("NavColor1", QStringLiteral("clWindow")), QStringLiteral("clWindow"));
    const QColor text = KLR_ColorTextToQColor(IBSettingText("NavColor2", QStringLiteral("clBlack")), QStringLiteral("clBlack"));
    QPalette p = tree->palette();
    // A setting that gives no valid colour leaves the tree's own palette entry in place.
    if (background.isValid()) p.setColor(QPalette::Base, background);
    if (text.isValid()) p.setColor(QPalette::Text, text);
    tree->setPalette(p);
    const bool autoExpand = IBSettingText("NavAutoExpand", QStringLiteral("0")).trimmed() == QLatin1String("1");
    tree->setProperty("AutoExpand", autoExpand);
    tree->setMouseTracking(autoExpand);
    tree->setAttribute(Qt::WA_Hover, autoExpand);
    if (autoExpand)
        QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [](QTreeWidgetItem* now, QTreeWidgetItem*) {
            if (now) now->setExpanded(true);
        });
    tree->setUniformRowHeights(true);
    tree->setRootIsDecorated(true);
    tree->setSortingEnabled(false);
}

QIcon TfrmIBMonitorFrame::Image(int index) {
    TImageList* list = KLR_StdImgList();
    return list && index >= 0 ? list->Icon(index) : QIcon();
}

QString TfrmIBMonitorFrame::DateTimeText(const QDateTime& value) {
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

void TfrmIBMonitorFrame::WidenToContents(QTreeWidget* tree, std::initializer_list<int> columns) {
    QHeaderView* header = tree->header();
    // The cast is needed because QTreeView makes sizeHintForColumn protected, while the base class
    // has it public. A section of 80 with texts of 120 grows to 120; one of 200 stays.
    for (int c : columns)
        if (c < tree->columnCount()) header->resizeSection(c, std::max(header->sectionSize(c), static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c)));
}

TfrmIBSManagementForm* IBFShowMonitor(TfrmIBSManagementForm* (*create)(int frameID, QWidget* owner), int frameID,
                                      QWidget* owner) {
    IKLR_Schema* schema = KLR_GetCurrentSchema();
    if (!schema || !schema->GetConnection()) {
        Prompter().MessageDlg(QStringLiteral("No database is connected."), mtError, mbOK, owner);
        return nullptr;
    }
    // Owns the window until it is shown, so the early returns free it.
    std::unique_ptr<TfrmIBSManagementForm> form(create ? create(frameID, owner) : nullptr);
    if (!form) return nullptr;
    form->SetSchema(schema);
    try {
        // Lives inside the try block, so the wait cursor has ended before the error is shown.
        const TScreenWaitScope wait;
        form->Start();
    } catch (const std::exception& e) {
        form.reset();
        KLR_ShowException(e);
        return nullptr;
    }
    TfrmIBSManagementForm* shown = form.release();
    KLR_ShowAsMDIChild(shown);
    return shown;
}
