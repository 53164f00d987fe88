/*
 * Builds the pages of the multi-relation wizard, decides their order and turns the controls into a
 * TExportData. The relations to list come from the caller's schema, or from an ODBC schema that
 * ConnectODBC opens when the user leaves the ODBC page; later steps ask SourceSchema, which
 * prefers the ODBC one. Work that can fail or that the next page depends on sits in
 * validateCurrentPage, which QWizard calls before nextId, while initializePage refreshes a page
 * reached with Next. The chosen format drives the rest: the targets on offer, the options frame
 * and whether the options page appears. An opened ODBC source is held until the destructor hands
 * it to KLR_ReleaseODBCSource.
 */
#include "fExportDataMultiple.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtGui/QShortcut>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "fIBSExportOptionsFrame.h"
#include "uDCPropStore.h"
#include "uExportWizardCommon.h"
#include "uExportWizardPage.h"
#include "uJobQueue.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uKLR_SchemaFactory.h"
#include "uServerList.h"

namespace {

struct TExportDataMultipleFormatButton {
    TExportFormat Format;
    const char* Caption;
};
// The order here is the order of the radio buttons on the format page. Format is also the index
// into rbFormat, so each format may appear only once.
constexpr TExportDataMultipleFormatButton kExportDataMultipleFormats[] = {
    {xfInsert, "INSERT statement (SQL)"},
    {xfDBF, "dBase File (DBF)"},
    {xfExcel, "Microsoft Excel File (XLS)"},
    {xfCSV, "Comma Seperated Values File (CSV)"},
    {xfPaddedText, "Plain Text (TXT)"},
    {xfLotus123, "Lotus 1-2-3 Files (WK?)"},
    {xfDIF, "Data Interchange Format File (DIF)"},
    {xfKLX, "Keldara Export (KLX)"},
    {xfXML, "XML File (XML)"},
};

// Frees what an ODBC source left: nothing on the worker; schema and connection on the main thread
class TFreeODBCSourceTask : public TJobTask {
public:
    TFreeODBCSourceTask(TKLR_Connection* connection, TObject* schemaObject)
        : m_connection(connection), m_schemaObject(schemaObject) {}
    void SyncAfterExecute() override {
        // The schema goes first because it was given the connection through SetConnection and may
        // still refer to it while it is destroyed.
        if (m_schemaObject) FreeObject(m_schemaObject);
        delete m_connection;
    }

private:
    TKLR_Connection* m_connection;
    TObject* m_schemaObject;
};

}  // namespace

void KLR_ReleaseODBCSource(TKLR_Connection* connection, IKLR_Schema* schema) {
    // The implementing object is fetched up front, since the delayed task frees the schema through
    // it and not through the interface pointer.
    TObject* object = schema ? schema->GetImplementor() : nullptr;
    if (schema) {
        // Clear and Disconnect have separate try blocks, so a failing Clear does not keep the
        // connection open. This also runs from the wizard's destructor, where an escaping
        // exception would end the program.
        try {
            schema->Clear();
        } catch (const std::exception&) {
        }
    }
    if (connection) {
        try {
            connection->Disconnect();
        } catch (const std::exception&) {
        }
    }
    // A second's delay on the main thread, then the queue's main-thread completion frees them
    QTimer::singleShot(1000, QCoreApplication::instance(), [connection, object] { KLR_QueueTask<TFreeODBCSourceTask>(connection, object); });
}

TfrmExportDataMultiple::TfrmExportDataMultiple(QWidget* owner, TKLR_Connection* connection, IKLR_Schema* schema, bool fromODBC)
    : QWizard(owner), m_connection(connection), m_schema(schema), m_fromODBC(fromODBC) {
    setObjectName(QStringLiteral("frmExportDataMultiple"));
    // The title has to be set before BuildPages, because NewPage copies windowTitle into every
    // page.
    setWindowTitle(tr("Multi Export Data"));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::HaveHelpButton, true);
    setProperty("HelpContext", 6070);
    // Help opens the help at the current context
    connect(this, &QWizard::helpRequested, this, [] { CallHelp(0); });
    setButtonText(QWizard::BackButton, tr("< Back"));
    setButtonText(QWizard::NextButton, tr("Next >"));
    setButtonText(QWizard::CancelButton, tr("Cancel"));
    // The caller's schema fills the list at first. With an ODBC source ConnectODBC replaces it
    // before the tables page is reached, and without a schema the pointer stays null and the list
    // empty.
    if (m_schema) m_relations = m_schema->GetRelations();
    BuildPages();
    // The store names controls by object name, so it comes after BuildPages. Restore runs last so
    // that remembered values win over the defaults set there, such as the checked INSERT button.
    m_store = new TDCPropStore(this, QStringLiteral("Forms\\TfrmExportDataMultiple"));
    m_store->SetStoredProps({QStringLiteral("rb100.checked"), QStringLiteral("rb1000.checked"), QStringLiteral("rbAll.checked"),
                             QStringLiteral("rbCustom.checked"), QStringLiteral("udCustom.value"), QStringLiteral("edFolder.text")});
    // The stored name contains the numeric format, for example rbFormat3.checked for the format
    // with value 3. Renumbering TExportFormat would make a remembered choice check a different
    // button.
    for (const TExportDataMultipleFormatButton& f : kExportDataMultipleFormats) m_store->AddProp(rbFormat[f.Format]->objectName() + QStringLiteral(".checked"));
    m_store->Restore();
}

TfrmExportDataMultiple::~TfrmExportDataMultiple() {
    // Saving happens in the destructor body because the child controls still exist here; the
    // QWidget base destructor deletes them afterwards.
    m_store->Save();
    // Testing the connection alone is enough, as ConnectODBC sets schema and connection together
    // or not at all.
    if (m_odbcConnection) KLR_ReleaseODBCSource(m_odbcConnection, m_odbcSchema);
}

TKLR_Connection* TfrmExportDataMultiple::SourceConnection() const { return m_odbcConnection ? m_odbcConnection : m_connection; }
IKLR_Schema* TfrmExportDataMultiple::SourceSchema() const { return m_odbcSchema ? m_odbcSchema : m_schema; }

TExportWizardPage* TfrmExportDataMultiple::NewPage(int id, const QString& subtitle) {
    auto* page = new TExportWizardPage(this);
    page->setTitle(windowTitle());
    page->setSubTitle(subtitle);
    setPage(id, page);
    // The pages are kept by id as their own type too, so that Changed can be called on them and
    // the options frame can be parented without a cast from QWizard::page.
    m_pages[id] = page;
    return page;
}

void TfrmExportDataMultiple::BuildPages() {
    {
        TExportWizardPage* page = NewPage(pgWelcome, tr("Export multiple tables or views"));
        auto* l = new QVBoxLayout(page);
        auto* text = new QLabel(tr("This wizard exports the data of several tables and views in one run."), page);
        text->setWordWrap(true);
        l->addWidget(text);
        l->addStretch();
        page->setPixmap(QWizard::WatermarkPixmap, KLR_ExportWizardPicture(QStringLiteral("KLR_WIZ_EXPORT")));
    }
    {
        TExportWizardPage* page = NewPage(pgODBC, tr("Select ODBC Datasource"));
        cbDataSource = new QComboBox(page);
        cbDataSource->setObjectName(QStringLiteral("cbDataSource"));
        edUserName = new QLineEdit(page);
        edUserName->setObjectName(QStringLiteral("edUserName"));
        edPassword = new QLineEdit(page);
        edPassword->setObjectName(QStringLiteral("edPassword"));
        edPassword->setEchoMode(QLineEdit::Password);
        auto* edit = new QPushButton(tr("Edit ODBC Datasources"), page);
        auto* form = new QFormLayout(page);
        form->addRow(tr("Datasource"), cbDataSource);
        form->addRow(tr("Username"), edUserName);
        form->addRow(tr("Password"), edPassword);
        form->addRow(QString(), edit);
        connect(edit, &QPushButton::clicked, this, [this] {
            ShowODBCControlPanelDialog();
            ReloadDataSources();
        });
        connect(cbDataSource, &QComboBox::currentIndexChanged, page, &TExportWizardPage::Changed);
        // An index of -1 means that no source is chosen, which is what ReloadDataSources leaves
        // when the earlier choice is no longer there.
        page->SetTest([this] { return cbDataSource->currentIndex() >= 0; });
    }
    {
        TExportWizardPage* page = NewPage(pgTables, tr("Select one or more tables and/or views to export"));
        lvTables = new QListWidget(page);
        lvTables->setObjectName(QStringLiteral("lvTables"));
        auto* l = new QHBoxLayout(page);
        l->addWidget(lvTables, 1);
        auto* buttons = new QVBoxLayout;
        auto check = [this](bool on) {
            for (int i = 0; i < lvTables->count(); ++i) lvTables->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        };
        // Moves the current item by one row and does nothing at either end. The target row also
        // holds after the item is taken out: in a b c d e, moving c down takes row 2 and inserts
        // at 3 of a b d e, which gives a b d c e.
        auto move = [this](int step) {
            QListWidgetItem* item = lvTables->currentItem();
            if (!item) return;
            const int row = lvTables->row(item), target = row + step;
            if (target < 0 || target >= lvTables->count()) return;
            // Sorting must be off before the insert, or the list would put the item straight back
            // in its alphabetical place. It stays off until initializePage fills the list again.
            lvTables->setSortingEnabled(false);
            QListWidgetItem* taken = lvTables->takeItem(row);
            lvTables->insertItem(target, taken);
            lvTables->setCurrentItem(taken);
        };
        const std::pair<QString, std::function<void()>> tools[] = {
            {tr("Select All Tables and Views"), [check] { check(true); }},
            {tr("Select No Tables or Views"), [check] { check(false); }},
            {tr("Move Up"), [move] { move(-1); }},
            {tr("Move Down"), [move] { move(1); }},
        };
        for (const auto& [caption, action] : tools) {
            auto* b = new QPushButton(caption, page);
            connect(b, &QPushButton::clicked, this, action);
            buttons->addWidget(b);
        }
        buttons->addStretch();
        l->addLayout(buttons);
        // With WidgetShortcut the keys act only while the list itself has the focus, so they don't
        // interfere with fields on other pages.
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), lvTables, [move] { move(-1); }, Qt::WidgetShortcut);
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), lvTables, [move] { move(1); }, Qt::WidgetShortcut);
        connect(lvTables, &QListWidget::itemChanged, page, &TExportWizardPage::Changed);
        // At least one relation must be checked. The test reads the same list that
        // FillExportObject exports later.
        page->SetTest([this] { return !CheckedRelations().isEmpty(); });
    }
    {
        TExportWizardPage* page = NewPage(pgFormat, tr("Select an output format"));
        auto* l = new QVBoxLayout(page);
        auto* group = new QButtonGroup(page);
        for (const TExportDataMultipleFormatButton& f : kExportDataMultipleFormats) {
            auto* rb = new QRadioButton(tr(f.Caption), page);
            rb->setObjectName(QStringLiteral("rbFormat%1").arg(int(f.Format)));
            group->addButton(rb);
            rbFormat[f.Format] = rb;
            l->addWidget(rb);
        }
        // One button is checked from the start, and the exclusive group keeps it that way when the
        // user clicks, so the later pages have a format to work with.
        rbFormat[xfInsert]->setChecked(true);
        l->addStretch();
    }
    {
        TExportWizardPage* page = NewPage(pgTarget, tr("Select options"));
        auto* grid = new QGridLayout(page);
        rbFilename = new QRadioButton(tr("Filename"), page);
        rbFilename->setObjectName(QStringLiteral("rbFilename"));
        edFilename = new QLineEdit(page);
        edFilename->setObjectName(QStringLiteral("edFilename"));
        auto* btnFile = new QToolButton(page);
        btnFile->setText(QStringLiteral("..."));
        rbFolder = new QRadioButton(tr("Folder"), page);
        rbFolder->setObjectName(QStringLiteral("rbFolder"));
        edFolder = new QLineEdit(page);
        edFolder->setObjectName(QStringLiteral("edFolder"));
        auto* btnFolder = new QToolButton(page);
        btnFolder->setText(QStringLiteral("..."));
        cbIncludeHeader = new QCheckBox(tr("Include Header"), page);
        cbIncludeHeader->setObjectName(QStringLiteral("cbIncludeHeader"));
        edNULL = new QLineEdit(page);
        edNULL->setObjectName(QStringLiteral("edNULL"));
        grid->addWidget(rbFilename, 0, 0);
        grid->addWidget(edFilename, 0, 1);
        grid->addWidget(btnFile, 0, 2);
        grid->addWidget(rbFolder, 1, 0);
        grid->addWidget(edFolder, 1, 1);
        grid->addWidget(btnFolder, 1, 2);
        grid->addWidget(cbIncludeHeader, 2, 0, 1, 3);
        grid->addWidget(new QLabel(tr("Export NULL as"), page), 3, 0);
        grid->addWidget(edNULL, 3, 1);
        grid->setRowStretch(4, 1);
        for (QRadioButton* rb : {rbFilename, rbFolder}) connect(rb, &QRadioButton::toggled, page, &TExportWizardPage::Changed);
        for (QLineEdit* ed : {edFilename, edFolder}) connect(ed, &QLineEdit::textChanged, page, &TExportWizardPage::Changed);
        connect(btnFile, &QToolButton::clicked, this, [this] {
            // The format is read at the click and not when the page is built, so the filter and
            // the ending follow the current choice.
            const TExportFormat f = SelectedFormat();
            const QString name = Prompter().GetSaveFileName(tr("Export to file"), edFilename->text(),
                                                            KLR_QtFileFilter(FileFilters[f]), FileExtensions[f], this);
            if (!name.isEmpty()) edFilename->setText(name);
        });
        connect(btnFolder, &QToolButton::clicked, this, [this] {
            const QString name = Prompter().GetExistingDirectory(tr("Export to folder"), edFolder->text(), this);
            if (!name.isEmpty()) edFolder->setText(name);
        });
        // Only the path that belongs to the checked button counts, and blanks alone are no path.
        // FillExportObject trims in the same way, so what passes here is not empty there.
        page->SetTest([this] {
            return (rbFilename->isChecked() && !edFilename->text().trimmed().isEmpty()) ||
                   (rbFolder->isChecked() && !edFolder->text().trimmed().isEmpty());
        });
    }
    {
        TExportWizardPage* page = NewPage(pgOptions, tr("Modify additional format specific options"));
        // The layout stays empty until validateCurrentPage leaves the target page and adds the
        // frame for the chosen format.
        m_optionsLayout = new QVBoxLayout(page);
    }
    {
        TExportWizardPage* page = NewPage(pgRows, tr("Select the amount of rows to export"));
        page->setFinalPage(true);
        TExportRowsControls rows = KLR_BuildRowsControls(page);
        rb100 = rows.rb100;
        rb1000 = rows.rb1000;
        rbAll = rows.rbAll;
        rbCustom = rows.rbCustom;
        edCustom = rows.edCustom;
        udCustom = rows.udCustom;
    }
    setStartId(pgWelcome);
}

// Returns the first checked button's format. Formats without a button on the page have a null
// entry, hence the pointer test.
TExportFormat TfrmExportDataMultiple::SelectedFormat() const {
    for (int f = 0; f < KLR_EXPORT_FORMAT_COUNT; ++f)
        if (rbFormat[f] && rbFormat[f]->isChecked()) return TExportFormat(f);
    return xfUnknown;
}

// QWizard asks for this repeatedly, also while it updates its buttons, so it may only read state.
// Frames and connections are made in validateCurrentPage instead.
int TfrmExportDataMultiple::nextId() const {
    switch (currentId()) {
    case pgWelcome: return m_fromODBC ? pgODBC : pgTables;
    case pgODBC: return pgTables;
    case pgTables: return pgFormat;
    case pgFormat: return pgTarget;
    case pgTarget: {
        const TExportFormat f = SelectedFormat();
        // These two formats have to match the ones for which KLR_CreateExportOptionsFrame returns
        // a frame, otherwise an empty options page is shown or a frame is never seen.
        return (f == xfInsert || f == xfCSV) ? pgOptions : pgRows;
    }
    case pgOptions: return pgRows;
    default: return -1;
    }
}

// Reads the ODBC sources again and keeps the current choice if it still exists.
void TfrmExportDataMultiple::ReloadDataSources() {
    const QString previous = cbDataSource->currentText();
    QStringList sources;
    GetODBCDataSources(sources);
    sources.sort(Qt::CaseInsensitive);
    cbDataSource->clear();
    cbDataSource->addItems(sources);
    // Filling an empty combo box selects its first entry. When the earlier text is not found,
    // findText gives -1 and this line clears that selection, so the user has to choose a source
    // deliberately.
    cbDataSource->setCurrentIndex(cbDataSource->findText(previous));
}

// Opens the chosen source in local variables and stores it in the members only when everything has
// worked. After an exception both ODBC members are still null, so Next can try again.
void TfrmExportDataMultiple::ConnectODBC() {
    KLR_ASSERT(!m_odbcConnection, "fExportDataMultiple", "The ODBC source is connected already");
    KLR_WaitCursorScope wait;
    // Until the release at the end this pointer owns the connection, so an exception from any step
    // in between frees it.
    std::unique_ptr<TKLR_Connection> connection(KLR_GetConnection(ctODBC));
    connection->SetDatabaseName(cbDataSource->currentText());
    connection->SetUserName(edUserName->text());
    connection->SetPassword(edPassword->text());
    connection->Connect();
    IKLR_Schema* schema = KLR_GetSchema(TKLR_SchemaType(0));
    try {
        schema->SetConnection(connection.get());
        m_relations = schema->GetRelations();
    } catch (...) {
        // The schema is freed here, before the rethrow unwinds the unique_ptr, so it never
        // outlives the connection it was given. The relations then point to the caller's list
        // again, or to null without a schema.
        FreeObject(schema->GetImplementor());
        m_relations = m_schema ? m_schema->GetRelations() : nullptr;
        throw;
    }
    m_odbcSchema = schema;
    m_odbcConnection = connection.release();
}

// Returning false keeps the wizard on the current page.
bool TfrmExportDataMultiple::validateCurrentPage() {
    if (!QWizard::validateCurrentPage()) return false;
    switch (currentId()) {
    case pgODBC:
        if (m_odbcConnection) return true;  // back and forward again keeps the source
        try {
            ConnectODBC();
        } catch (const std::exception& e) {
            // The wait cursor of ConnectODBC is already gone here, because the exception has left
            // its scope.
            Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, this);
            return false;
        }
        break;
    case pgTarget: {
        const TExportFormat f = SelectedFormat();
        // A frame of the same format is kept, so options survive going back and forth. Changing
        // from CSV to DBF deletes the CSV frame and leaves m_frame null, so FillExportObject adds
        // no leftover CSV options.
        if (m_frame && m_frame->ExportFormat != f) {
            delete m_frame;
            m_frame = nullptr;
        }
        if (!m_frame) {
            // SourceSchema is used and not m_schema, so that with an ODBC source the frame works
            // on the schema the export reads from.
            m_frame = KLR_CreateExportOptionsFrame(m_pages[pgOptions], f, SourceSchema());
            if (m_frame) m_optionsLayout->addWidget(m_frame);
        }
        break;
    }
    default: break;
    }
    return true;
}

// QWizard calls this when a page is reached with Next, not with Back. Returning from the format
// page therefore keeps the checked tables, while coming forward again from an earlier page lists
// them anew.
void TfrmExportDataMultiple::initializePage(int id) {
    switch (id) {
    case pgODBC:
        // Only an empty list is loaded, so the chosen source stays when the page is entered again.
        if (cbDataSource->count() == 0) ReloadDataSources();
        break;
    case pgTables: {
        KLR_WaitCursorScope wait;
        // Each setCheckState would otherwise emit itemChanged, and the page's test would go
        // through the growing list once per relation.
        const QSignalBlocker block(lvTables);
        lvTables->clear();
        // An earlier Move Up or Move Down has turned sorting off, so it is turned on again for the
        // fresh list.
        lvTables->setSortingEnabled(true);
        if (m_relations)
            for (int i = 0; i < m_relations->Count(); ++i) {
                IKLR_BaseInterface* r = m_relations->Get(i);
                auto* item = new QListWidgetItem(r->GetName(), lvTables);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        lvTables->sortItems();
        break;
    }
    case pgTarget: TargetEntered(); break;
    default: break;
    }
    QWizard::initializePage(id);
}

// Sets the target page up for the chosen format. Header and NULL text go back to the format's
// defaults on every entry, so changes made there last only until the page is entered with Next
// again.
void TfrmExportDataMultiple::TargetEntered() {
    const TExportFormat f = SelectedFormat();
    cbIncludeHeader->setEnabled(HeaderAvailable[f]);
    cbIncludeHeader->setChecked(HeaderAvailable[f]);
    // A format that can't hold several relations in one file gets the folder target only. Among
    // the others, INSERT offers both and starts with the folder, while KLX starts with the file
    // and has the folder disabled.
    if (!SingleFileForMultipleRelations[f]) {
        rbFolder->setEnabled(true);
        edFolder->setEnabled(true);
        rbFolder->setChecked(true);
        rbFilename->setEnabled(false);
        edFilename->setEnabled(false);
    } else {
        rbFilename->setEnabled(true);
        edFilename->setEnabled(true);
        (f == xfKLX ? rbFilename : rbFolder)->setChecked(true);
        rbFolder->setEnabled(f == xfInsert);
        edFolder->setEnabled(f == xfInsert);
    }
    edNULL->setEnabled(CustomNULLAvailable[f]);
    if (CustomNULLAvailable[f]) edNULL->setText(DefaultCustomNULLText[f]);
    // The radio buttons signal only when their state changes, so the page is told explicitly in
    // case none of them did.
    m_pages[pgTarget]->Changed();
}

QStringList TfrmExportDataMultiple::CheckedRelations() const {
    QStringList names;
    for (int i = 0; i < lvTables->count(); ++i)
        if (lvTables->item(i)->checkState() == Qt::Checked) names << lvTables->item(i)->text();
    return names;
}

// Meant to be called after the target page has been visited, since TargetEntered is what brings
// header, target and NULL text in line with the format.
void TfrmExportDataMultiple::FillExportObject(TExportData* data) const {
    const TExportFormat f = SelectedFormat();
    data->OutputTarget = rbFolder->isChecked() ? otFolder : otFile;
    // One field carries either path; OutputTarget tells the export whether it is a folder or a
    // file.
    data->OutputFilename = (rbFolder->isChecked() ? edFolder : edFilename)->text().trimmed();
    // For a format without headers TargetEntered has unchecked the disabled box, so this gives
    // false.
    data->HeaderIncluded = cbIncludeHeader->isChecked();
    IKLR_Schema* schema = SourceSchema();
    if (schema && int(schema->GetSchemaType()) == 6 && schema->GetSchemaOptions())
        data->Options.SetValue(QStringLiteral("DELIMITER"), schema->GetSchemaOptions()->GetOption(QStringLiteral("SO_OBJ_DELIMITER")));
    if (m_frame) data->Options.AddStrings(m_frame->GetOptions());
    const TExportRowsChoice rows = KLR_RowsChoice(rb100, rb1000, rbAll, rbCustom, edCustom);
    data->RowAmount = rows.Amount;
    data->CustomRowAmount = rows.Custom;
    // The names keep their order in the list, so the user's Move Up and Move Down decide the order
    // passed to the export.
    data->Relations.Lines() = CheckedRelations();
    if (CustomNULLAvailable[f]) data->CustomNULLText = edNULL->text();
}
