/*
 * A form around a generator frame that the GUI factory supplies for the schema. The frame builds
 * the script; the form owns the statement and the transaction that run it. Saving executes the
 * script's entries in order within one transaction, commits, and only then records the script and
 * lets the frame sync the schema. A failure on the way is rolled back where a transaction is still
 * open and rethrown with the query's number, and the action's handler shows it.
 */
#include "fCreateSUIDProcs.h"

#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "fDDLFrame.h"
#include "fIBSCreateSUIDFrame.h"
#include "fMessage.h"
#include "KPrompter.h"
#include "uGeneral.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_Statement.h"
#include "uModuleManager.h"
#include "uRecorder.h"
#include "uGeneralGUI.h"

namespace {

}  // namespace

// The owner is not used: the form has no parent and deletes itself on closing. Construction throws
// when the factory supplies no suitable frame.
TfrmCreateSUIDProcs::TfrmCreateSUIDProcs(QWidget* owner, IKLR_Schema* schema, IKLR_Relation* table)
    : TfrmIBSForm(nullptr), m_schema(schema) {
    Q_UNUSED(owner);
    TScreenWaitScope wait;
    setObjectName(QStringLiteral("frmCreateSUIDProcs"));
    setWindowTitle(QStringLiteral("Create SUID Procedures"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("HelpContext", 6090);
    QWidget* component = KLR_GetGUIComponent(this, schema, GUICategory::Tools, GUITools::SUIDProcedures);
    m_frame = qobject_cast<TfrmIBSCreateSUIDFrame*>(component);
    if (!m_frame) {
        // Reached with no component at all, where delete does nothing, or with one of another
        // type, which is of no use here.
        delete component;
        throw Exception(QStringLiteral("The server offers no procedure generator."));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbButtons = new QToolBar(this);
    tbButtons->setObjectName(QStringLiteral("tbButtons"));
    tbButtons->setMovable(false);
    tbButtons->setFloatable(false);
    aSave = new QAction(QStringLiteral("Create Procedures"), this);
    aSave->setObjectName(QStringLiteral("aSave"));
    aSave->setToolTip(QStringLiteral("Create Procedures"));
    aSave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    if (TImageList* images = KLR_StdImgList()) aSave->setIcon(images->Icon(67));
    tbButtons->addAction(aSave);
    addAction(aSave);
    layout->addWidget(tbButtons);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    m_frame->setParent(this);
    m_frame->SetRelation(table);
    layout->addWidget(m_frame, 1);
    TKLR_Connection* connection = schema->GetConnection();
    m_statement.reset(KLR_GetStatement(connection, QStringLiteral("Create SUID Procedures")));
    // Parameter checking is switched off before any SQL is set, so the generated texts are not
    // searched for parameters.
    m_statement->SetParamCheck(false);
    m_transaction.reset(KLR_GetTransaction(connection, false));
    m_statement->SetTransaction(m_transaction.get());
    // btnSaveClick reports failure by throwing, and Qt does not support exceptions leaving a slot,
    // so they have to end here.
    connect(aSave, &QAction::triggered, this, [this] {
        try {
            btnSaveClick();
        } catch (const std::exception& e) {
            TfrmMessage::Execute(e);
        }
    });
    resize(640, 480);
}

TfrmCreateSUIDProcs::~TfrmCreateSUIDProcs() {
    // The statement goes first because it was given a plain pointer to the transaction.
    m_statement.reset();
    m_transaction.reset();
}

TfrmCreateSUIDProcs* TfrmCreateSUIDProcs::Create(QWidget* owner, IKLR_Schema* schema, IKLR_Relation* table) {
    return KLR_CreateForm<TfrmCreateSUIDProcs>(owner, schema, table);
}

void TfrmCreateSUIDProcs::closeEvent(QCloseEvent* event) { event->accept(); }

// Answers false when there is no script or the user declines it, in both cases before a
// transaction is started; true once everything is done. Failures are thrown, not answered.
bool TfrmCreateSUIDProcs::btnSaveClick() {
    TDDLList* list = m_frame->GetScript();
    if (!list) return false;
    // In debugging mode the script is shown first and runs only if that dialog is confirmed.
    if (ApplicationInDebuggingMode() && !TfrmDDLList::Execute(list)) return false;
    TScreenWaitScope wait;
    m_transaction->StartTransaction();
    // Declared outside the try block so that the handler can name the query. It counts from 1
    // while the list counts from 0: if the third entry fails, Get(2) was running and the message
    // says "Query nr 3".
    int position = 0;
    try {
        for (position = 1; position <= list->Count(); ++position) {
            m_statement->GetSQL().Clear();
            m_statement->GetSQL().Add(list->Get(position - 1)->SQL);
            m_statement->Execute();
        }
        m_transaction->Commit();
        // Recording waits for the commit, so a script that was rolled back is not recorded.
        RecorderManager()->RecordStatement(m_statement->GetConnection(), list);
        m_frame->SyncSchema();
        QString text = LanguageText(QStringLiteral("TfrmCreateSUIDProcs.ProcsCreated"));
        if (text.isEmpty()) text = QStringLiteral("The procedures were created.");
        Prompter().ShowMessage(text, this);
    } catch (const std::exception& e) {
        // A rollback that fails as well is swallowed, so the user sees the error that caused it.
        try {
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
        }
        // The program's own Exception carries its text as a QString; other exceptions offer only
        // what(), read in the local 8-bit encoding.
        const QString message = QStringLiteral("Query nr %1\n").arg(position) +
                                (dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).Message()
                                                                     : QString::fromLocal8Bit(e.what()));
        throw Exception(message);
    }
    return true;
}
