/*
 * Shows the properties of a database and writes back those the user changed. GetProperties fills
 * the controls from a connection, its own if the caller gave none, and then clears the change
 * flags that filling them has set. Signal handlers set the flags again on later edits, and
 * ApplyChanges reads them to decide what to send. It works in two stages: the description goes
 * through the connection in a transaction, then the own connection is closed and the header
 * settings go through the configuration service.
 */
#include "fIBDBProperties.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uIBManagement.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

namespace {

QLineEdit* ReadOnlyEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

}  // namespace

QString IBDescriptionSQL(bool firebird, const QString& description) {
    if (!firebird) return QStringLiteral("update rdb$database set rdb$description = :description");
    QString literal = description;
    // The text it's becomes 'it''s'; a single quote left as it is would end the literal early.
    literal.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("COMMENT ON DATABASE IS '") + literal + u'\'';
}

// Delegates to the tagged constructor and calls AfterConstruction once that has built the
// controls. The tagged one does not make the call, which leaves a derived class free to add its
// own controls first.
TfrmIBDBProperties::TfrmIBDBProperties(QWidget* owner, const TIBFDatabaseTarget& database, TKLR_Connection* connection)
    : TfrmIBDBProperties(owner, database, connection, TIBFSubclassed{}) {
    AfterConstruction();
}

TfrmIBDBProperties::TfrmIBDBProperties(QWidget* owner, const TIBFDatabaseTarget& database, TKLR_Connection* connection,
                                       TIBFSubclassed)
    : TfrmIBSPropertySheet(owner), m_database(database), m_connection(connection) {
    setObjectName(QStringLiteral("frmIBDBProperties"));
    setWindowTitle(QStringLiteral("Database Properties"));
    resize(480, 640);
    lblTitle->setText(QStringLiteral("Database Properties"));
    lblSubTitle->setText(QStringLiteral("View and edit the database properties"));
    auto* body = new QVBoxLayout;
    // A widget holds one layout and refuses a second, so an existing one gets the new layout
    // nested inside it.
    if (pnlBody->layout()) pnlBody->layout()->addItem(body);
    else pnlBody->setLayout(body);
    pcMain = new QTabWidget(pnlBody);
    body->addWidget(pcMain);
    auto* general = new QWidget(pcMain);
    auto* form = new QFormLayout(general);
    edVersion = ReadOnlyEdit(general);
    edDatabase = ReadOnlyEdit(general);
    edPageSize = ReadOnlyEdit(general);
    edAllocated = ReadOnlyEdit(general);
    sePageBuffers = new QSpinBox(general);
    // setValue clamps to this range, so a reported 0 shows as 50. The value shown is not written
    // unless PageBuffersChanged is set by a later edit.
    sePageBuffers->setRange(50, 65535);
    edODS = ReadOnlyEdit(general);
    seSweepInterval = new QSpinBox(general);
    seSweepInterval->setRange(0, 2147483647);
    edSizeInPages = ReadOnlyEdit(general);
    edCharset = ReadOnlyEdit(general);
    cbDialect = new QComboBox(general);
    // The order counts: the index is the dialect minus 1, both when loading and when applying.
    cbDialect->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    chkForcedWrites = new QCheckBox(QStringLiteral("Forced Writes"), general);
    chkReadOnly = new QCheckBox(QStringLiteral("Read Only **"), general);
    chkNoReserve = new QCheckBox(QStringLiteral("No Reserve"), general);
    // For display: ApplyChanges sends no such setting to the service.
    chkNoReserve->setEnabled(false);
    form->addRow(QStringLiteral("Version"), edVersion);
    form->addRow(QStringLiteral("Database"), edDatabase);
    form->addRow(QStringLiteral("Page Size"), edPageSize);
    form->addRow(QStringLiteral("Allocated Pages"), edAllocated);
    form->addRow(QStringLiteral("Page Buffers *"), sePageBuffers);
    form->addRow(QString(), new QLabel(QStringLiteral("(min: 50, max: 65535)"), general));
    form->addRow(QStringLiteral("ODS Version"), edODS);
    form->addRow(QStringLiteral("Sweep Interval"), seSweepInterval);
    form->addRow(QString(), new QLabel(QStringLiteral("(0 to turn off automatic sweeps)"), general));
    form->addRow(QStringLiteral("Size in Pages"), edSizeInPages);
    form->addRow(QStringLiteral("Character Set"), edCharset);
    form->addRow(QStringLiteral("SQL Dialect"), cbDialect);
    form->addRow(QString(), chkForcedWrites);
    form->addRow(QString(), chkReadOnly);
    form->addRow(QString(), chkNoReserve);
    form->addRow(QString(), new QLabel(QStringLiteral("* = will take effect after everyone has logged out"), general));
    form->addRow(QString(), new QLabel(QStringLiteral("** = you need exclusive access for this"), general));
    pcMain->addTab(general, QStringLiteral("General"));
    memDescription = new QPlainTextEdit(pcMain);
    pcMain->addTab(memDescription, QStringLiteral("Description"));

    // These handlers also fire when code sets a value, not just on user input. A flag records that
    // a value was changed at some time, so it stays set when the user returns to the old value.
    connect(memDescription, &QPlainTextEdit::textChanged, this, [this] { DescriptionChanged = true; });
    connect(sePageBuffers, &QSpinBox::valueChanged, this, [this] { PageBuffersChanged = true; });
    connect(cbDialect, &QComboBox::currentIndexChanged, this, [this] { DialectChanged = true; });
    connect(seSweepInterval, &QSpinBox::valueChanged, this, [this] { SweepChanged = true; });
    connect(chkForcedWrites, &QCheckBox::toggled, this, [this] { ForcedWritesChanged = true; });
    connect(chkReadOnly, &QCheckBox::toggled, this, [this] { ReadOnlyChanged = true; });
    connect(chkNoReserve, &QCheckBox::toggled, this, [this] { ReadOnlyChanged = true; });
    // OK applies; an error keeps the dialog open
    disconnect(btnOK, nullptr, nullptr, nullptr);
    // The button's former connections are dropped first, so that nothing else closes the dialog on
    // a click. accept is reached once ApplyChanges has returned without an exception.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        try {
            ApplyChanges();
            accept();
        } catch (const std::exception& e) {
            Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, this);
        }
    });
}

TfrmIBDBProperties::~TfrmIBDBProperties() = default;

void TfrmIBDBProperties::ClassExecute(QWidget* owner, const TIBFDatabaseTarget& database, TKLR_Connection* connection) {
    KModalDialog<TfrmIBDBProperties> dialog(new TfrmIBDBProperties(owner, database, connection));
    dialog->GetProperties();
    Prompter().ExecDialog(*dialog);
}

void TfrmIBDBProperties::GetProperties() {
    const TScreenWaitScope wait;
    // Without a connection from the caller the dialog opens one and owns it through m_own;
    // m_connection is then just a second pointer to it. That pointer is set after Connect has
    // succeeded, so after a failed attempt another call starts over with a new connection.
    if (!m_connection) {
        m_own.reset(KLR_GetConnection(m_database.ConnectionType));
        m_own->SetServerName(m_database.Host);
        m_own->SetUserName(m_database.UserName);
        m_own->SetDatabaseName(m_database.DBFile);
        m_own->SetPassword(m_database.Password);
        m_own->SetProtocol(m_database.ServerProtocolText);
        m_own->Connect();
        m_connection = m_own.get();
    }
    m_connection->ResetConnectionInfo();
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(m_connection, true));
    tr->StartTransaction();
    try {
        KStringList& info = m_connection->GetConnectionInfo();
        edVersion->setText(m_connection->GetServerVersion());
        edPageSize->setText(info.Values(QStringLiteral("PAGE_SIZE")));
        edAllocated->setText(info.Values(QStringLiteral("DB_ALLOCATION")));
        // toInt gives 0 for a missing or unreadable entry, so such an entry raises no error.
        sePageBuffers->setValue(info.Values(QStringLiteral("PAGE_BUFFERS")).toInt());
        edODS->setText(info.Values(QStringLiteral("ODS_VERSION")));
        seSweepInterval->setValue(info.Values(QStringLiteral("SWEEP_INTERVAL")).toInt());
        edSizeInPages->setText(info.Values(QStringLiteral("SIZE_IN_PAGES")));
        chkForcedWrites->setChecked(info.Values(QStringLiteral("FORCED_WRITES")) == QLatin1String("1"));
        chkReadOnly->setChecked(info.Values(QStringLiteral("READ_ONLY")) == QLatin1String("1"));
        chkNoReserve->setChecked(info.Values(QStringLiteral("NO_RESERVE")) == QLatin1String("1"));
        // Dialect 3 selects index 2; a reported 0 would give -1, which qBound lifts to 0 so that
        // some entry is selected.
        cbDialect->setCurrentIndex(qBound(0, m_connection->GetSQLDialect() - 1, 2));
        edDatabase->setText(m_connection->GetDatabaseName());
        // The cursor is declared inside the try block, so it is destroyed before the transaction
        // it uses is rolled back or committed.
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(m_connection));
        q->SetTransaction(tr.get());
        q->GetSQL().SetText(QStringLiteral("select rdb$description, rdb$character_set_name from rdb$database"));
        q->Open();
        if (!q->GetEof()) {
            memDescription->setPlainText(q->FieldIsNull(0) ? QString() : q->GetFieldAsString(0));
            // Trimmed because the system tables pad names with blanks.
            edCharset->setText(q->FieldIsNull(1) ? QString() : q->GetFieldAsString(1).trimmed());
        }
        q->Close();
    } catch (...) {
        if (tr->GetInTransaction()) tr->Rollback();
        throw;
    }
    // Has to follow the last setter above, since those fire the change handlers; otherwise OK
    // would write back values nobody edited.
    DescriptionChanged = PageBuffersChanged = DialectChanged = SweepChanged = ForcedWritesChanged = ReadOnlyChanged = false;
    // Kept apart from the check box, because ApplyChanges needs the state the database was in and
    // the box may have changed by then.
    m_readOnlyAtLoad = chkReadOnly->isChecked();
    tr->Commit();
}

void TfrmIBDBProperties::ApplyChanges() {
    const TScreenWaitScope wait;
    if (DescriptionChanged) {
        const bool firebird = m_connection->GetServerVersion().contains(QLatin1String("Firebird"), Qt::CaseInsensitive);
        const QString text = memDescription->toPlainText().trimmed();
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(m_connection, true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(m_connection));
        st->SetTransaction(tr.get());
        tr->StartTransaction();
        try {
            st->GetSQL().SetText(IBDescriptionSQL(firebird, text));
            st->Prepare();
            // Just the RDB$DATABASE update has a parameter; on Firebird the text is already inside
            // the statement.
            if (!firebird) st->SetParamAsStringByName(QStringLiteral("description"), text);
            st->Execute();
            tr->Commit();
        } catch (...) {
            // The check covers a failure that has already ended the transaction, so that the
            // rollback does not hide the first error.
            if (tr->GetInTransaction()) tr->Rollback();
            throw;
        }
    }
    // The dialog's own connection would stand in the way of settings that need exclusive access,
    // so it ends before the service starts. m_connection pointed to the same object and is cleared
    // with it. A connection passed in by the caller stays open.
    if (m_own) {
        m_own->Disconnect();
        m_own.reset();
        m_connection = nullptr;
    }
    // With no header setting touched, no service login is made; a change to the description alone
    // ends here.
    if (!PageBuffersChanged && !DialectChanged && !SweepChanged && !ForcedWritesChanged && !ReadOnlyChanged) return;
    std::unique_ptr<TIBConfigService> service = IBNewService<TIBConfigService>();
    IBPrepareService(*service, IBDatabaseServiceLogin(m_database));
    service->SetDatabaseName(m_database.DBFile);
    service->SetActive(true);
    try {
        bool switchedOff = false;
        // A database loaded as read-only is made writable first, so that the other settings can be
        // stored. With just the sweep interval edited, the calls are SetReadOnly(false),
        // SetSweepInterval and then SetReadOnly(true) from the still ticked box.
        if (m_readOnlyAtLoad) {
            service->SetReadOnly(false);
            IBWaitWhileRunning(*service, 10);
            switchedOff = true;
        }
        if (PageBuffersChanged) {
            service->SetPageBuffers(sePageBuffers->value());
            IBWaitWhileRunning(*service, 10);
        }
        if (DialectChanged) {
            service->SetDBSqlDialect(cbDialect->currentIndex() + 1);
            IBWaitWhileRunning(*service, 10);
        }
        if (SweepChanged) {
            service->SetSweepInterval(seSweepInterval->value());
            IBWaitWhileRunning(*service, 10);
        }
        if (ForcedWritesChanged) {
            // Inverted, because forced writes mean synchronous writing: a ticked box sends false.
            service->SetAsyncMode(!chkForcedWrites->isChecked());
            IBWaitWhileRunning(*service, 10);
        }
        // Compares states instead of using ReadOnlyChanged: a box ticked and unticked again needs
        // no call. After a switch-off the call is made in either case, and it sets what the box
        // shows.
        if (chkReadOnly->isChecked() != m_readOnlyAtLoad || switchedOff) {
            service->SetReadOnly(chkReadOnly->isChecked());
            IBWaitWhileRunning(*service, 10);
        }
    } catch (...) {
        service->SetActive(false);
        throw;
    }
    service->SetActive(false);
}
