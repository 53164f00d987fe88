#include "fExportData.h"

#include <algorithm>

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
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
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uKLR_Statement.h"

TfrmIBSExportImportOptionsFrame* KLR_CreateExportOptionsFrame(QWidget* owner, TExportFormat format, IKLR_Schema* schema) {
    using Base = TfrmIBSExportImportOptionsFrame;
    switch (format) {
    case xfInsert: return Base::CreateForExport<TfrmExportOptionsINSERTFrame>(owner, format, schema);
    case xfCSV: return Base::CreateForExport<TfrmExportOptionsCSVFrame>(owner, format, schema);
    default: return nullptr;
    }
}

namespace {

// The single wizard's formats in their button order, with their captions
struct TFormatButton {
    TExportFormat Format;
    const char* Caption;
};
constexpr TFormatButton kFormats[] = {
    {xfInsert, "INSERT statement (SQL)"},
    {xfDBF, "dBase File (DBF)"},
    {xfExcel, "Microsoft Excel File (XLS)"},
    {xfCSV, "Comma Seperated Values File (CSV)"},
    {xfPaddedText, "Padded Text File (TXT)"},
    {xfLotus123, "Lotus 1-2-3 Files (WK?)"},
    {xfDIF, "Data Interchange Format File (DIF)"},
    {xfXML, "XML File (XML)"},
};

}  // namespace

TfrmExportData::TfrmExportData(QWidget* owner, TKLR_Connection* connection, IKLR_Schema* schema, const QString& query,
                               TKLR_Dataset* resultSet)
    : QWizard(owner), Query(query), m_connection(connection), m_schema(schema), m_resultSet(resultSet) {
    setObjectName(QStringLiteral("frmExportData"));
    setWindowTitle(tr("Export Data"));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::HaveHelpButton, true);
    setProperty("HelpContext", 6070);
    // Help opens the help at the current context
    connect(this, &QWizard::helpRequested, this, [] { CallHelp(0); });
    setButtonText(QWizard::BackButton, tr("< Back"));
    setButtonText(QWizard::NextButton, tr("Next >"));
    setButtonText(QWizard::CancelButton, tr("Cancel"));
    BuildPages();
    m_store = new TDCPropStore(this, QStringLiteral("Forms\\TfrmExportData"));
    m_store->SetStoredProps({QStringLiteral("rb100.checked"), QStringLiteral("rb1000.checked"), QStringLiteral("rbAll.checked"),
                             QStringLiteral("rbCustom.checked"), QStringLiteral("rbClipboard.checked"),
                             QStringLiteral("rbFile.checked"), QStringLiteral("rbFolder.checked"),
                             QStringLiteral("udCustom.value"), QStringLiteral("edFolder.text")});
    for (const TFormatButton& f : kFormats) m_store->AddProp(rbFormat[f.Format]->objectName() + QStringLiteral(".checked"));
    m_store->Restore();
}

TfrmExportData::~TfrmExportData() {
    m_store->Save();
    if (m_prepare) {
        try {
            if (m_prepare->GetPrepared()) m_prepare->Unprepare();
            if (m_prepareTransaction->GetInTransaction()) m_prepareTransaction->Commit();
        } catch (const std::exception&) {
            // The connection may be gone; the statement is freed regardless
        }
    }
}

TExportWizardPage* TfrmExportData::NewPage(int id, const QString& subtitle) {
    auto* page = new TExportWizardPage(this);
    page->setTitle(windowTitle());
    page->setSubTitle(subtitle);
    setPage(id, page);
    m_pages[id] = page;
    return page;
}

void TfrmExportData::BuildPages() {
    // Welcome
    {
        TExportWizardPage* page = NewPage(pgWelcome, tr("Export Table or View data"));
        auto* l = new QVBoxLayout(page);
        auto* text = new QLabel(tr("This wizard exports the data of a table, a view or a query to a file or the clipboard."), page);
        text->setWordWrap(true);
        l->addWidget(text);
        l->addStretch();
        page->setPixmap(QWizard::WatermarkPixmap, KLR_ExportWizardPicture(QStringLiteral("KLR_WIZ_EXPORT")));
    }
    // Table
    {
        TExportWizardPage* page = NewPage(pgTable, tr("Select a Table or View to export"));
        lvTables = new QListWidget(page);
        lvTables->setObjectName(QStringLiteral("lvTables"));
        auto* l = new QVBoxLayout(page);
        l->addWidget(lvTables);
        page->SetTest([this] { return lvTables->currentItem() != nullptr; });
        connect(lvTables, &QListWidget::currentItemChanged, page, &TExportWizardPage::Changed);
    }
    // Format
    {
        TExportWizardPage* page = NewPage(pgFormat, tr("Select an output format"));
        auto* l = new QVBoxLayout(page);
        auto* group = new QButtonGroup(page);
        for (const TFormatButton& f : kFormats) {
            auto* rb = new QRadioButton(tr(f.Caption), page);
            rb->setObjectName(QStringLiteral("rbFormat%1").arg(int(f.Format)));
            group->addButton(rb);
            rbFormat[f.Format] = rb;
            l->addWidget(rb);
            connect(rb, &QRadioButton::toggled, page, &TExportWizardPage::Changed);
        }
        rbFormat[xfInsert]->setChecked(true);
        cbTargetTable = new QComboBox(page);
        cbTargetTable->setObjectName(QStringLiteral("cbTargetTable"));
        cbTargetTable->setEditable(true);
        auto* row = new QFormLayout;
        row->addRow(tr("Target table"), cbTargetTable);
        l->addLayout(row);
        l->addStretch();
        connect(cbTargetTable, &QComboBox::editTextChanged, page, &TExportWizardPage::Changed);
        page->SetTest([this] { return SelectedFormat() != xfInsert || !cbTargetTable->currentText().trimmed().isEmpty(); });
    }
    // Target
    {
        TExportWizardPage* page = NewPage(pgTarget, tr("Select different options"));
        auto* grid = new QGridLayout(page);
        rbClipboard = new QRadioButton(tr("Clipboard"), page);
        rbClipboard->setObjectName(QStringLiteral("rbClipboard"));
        rbFile = new QRadioButton(tr("File:"), page);
        rbFile->setObjectName(QStringLiteral("rbFile"));
        rbFile->setChecked(true);
        edFile = new QLineEdit(page);
        edFile->setObjectName(QStringLiteral("edFile"));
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
        grid->addWidget(rbClipboard, 0, 0, 1, 3);
        grid->addWidget(rbFile, 1, 0);
        grid->addWidget(edFile, 1, 1);
        grid->addWidget(btnFile, 1, 2);
        grid->addWidget(rbFolder, 2, 0);
        grid->addWidget(edFolder, 2, 1);
        grid->addWidget(btnFolder, 2, 2);
        grid->addWidget(cbIncludeHeader, 3, 0, 1, 3);
        grid->addWidget(new QLabel(tr("Export NULL as"), page), 4, 0);
        grid->addWidget(edNULL, 4, 1);
        grid->setRowStretch(5, 1);
        for (QRadioButton* rb : {rbClipboard, rbFile, rbFolder})
            connect(rb, &QRadioButton::toggled, page, &TExportWizardPage::Changed);
        for (QLineEdit* ed : {edFile, edFolder}) connect(ed, &QLineEdit::textChanged, page, &TExportWizardPage::Changed);
        connect(btnFile, &QToolButton::clicked, this, [this] {
            const TExportFormat f = SelectedFormat();
            const QString name = Prompter().GetSaveFileName(tr("Export to file"), edFile->text(),
                                                            KLR_QtFileFilter(FileFilters[f]), FileExtensions[f], this);
            if (!name.isEmpty()) {
                edFile->setText(name);
                rbFile->setChecked(true);
            }
        });
        connect(btnFolder, &QToolButton::clicked, this, [this] {
            const QString name = Prompter().GetExistingDirectory(tr("Export to folder"), edFolder->text(), this);
            if (!name.isEmpty()) {
                edFolder->setText(name);
                rbFolder->setChecked(true);
            }
        });
        page->SetTest([this] {
            return rbClipboard->isChecked() || (rbFile->isChecked() && !edFile->text().trimmed().isEmpty()) ||
                   (rbFolder->isChecked() && !edFolder->text().trimmed().isEmpty());
        });
    }
    // Options
    {
        TExportWizardPage* page = NewPage(pgOptions, tr("Modify additional format specific options"));
        m_optionsLayout = new QVBoxLayout(page);
    }
    // Rows
    {
        TExportWizardPage* page = NewPage(pgRows, tr("Select amount of rows to export"));
        TExportRowsControls rows = KLR_BuildRowsControls(page);
        rb100 = rows.rb100;
        rb1000 = rows.rb1000;
        rbAll = rows.rbAll;
        rbCustom = rows.rbCustom;
        edCustom = rows.edCustom;
        udCustom = rows.udCustom;
        page->SetTest([this] { return KLR_RowsChoiceValid(rb100, rb1000, rbAll, rbCustom, edCustom); });
        for (QRadioButton* rb : {rb100, rb1000, rbAll, rbCustom})
            connect(rb, &QRadioButton::toggled, page, &TExportWizardPage::Changed);
        connect(edCustom, &QLineEdit::textChanged, page, &TExportWizardPage::Changed);
    }
    // Columns
    {
        TExportWizardPage* page = NewPage(pgFields, tr("Select resultset columns to export"));
        page->setFinalPage(true);
        lvColumns = new QListWidget(page);
        lvColumns->setObjectName(QStringLiteral("lvColumns"));
        auto* l = new QHBoxLayout(page);
        l->addWidget(lvColumns, 1);
        auto* buttons = new QVBoxLayout;
        const std::pair<QString, std::function<void()>> tools[] = {
            {tr("Select All Columns"), [this] { SelectColumns(true); }},
            {tr("Select No Columns"), [this] { SelectColumns(false); }},
            {tr("Sort Columns"), [this] { SortColumns(); }},
            {tr("Move Column Up"), [this] { MoveColumn(-1); }},
            {tr("Move Column Down"), [this] { MoveColumn(1); }},
        };
        for (const auto& [caption, action] : tools) {
            auto* b = new QPushButton(caption, page);
            connect(b, &QPushButton::clicked, this, action);
            buttons->addWidget(b);
        }
        buttons->addStretch();
        l->addLayout(buttons);
        auto* up = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), lvColumns, [this] { MoveColumn(-1); }, Qt::WidgetShortcut);
        auto* down = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), lvColumns, [this] { MoveColumn(1); }, Qt::WidgetShortcut);
        Q_UNUSED(up);
        Q_UNUSED(down);
        connect(lvColumns, &QListWidget::itemChanged, page, &TExportWizardPage::Changed);
        page->SetTest([this] { return !CheckedColumns().isEmpty(); });
    }
    setStartId(pgWelcome);
}

TExportFormat TfrmExportData::SelectedFormat() const {
    for (int f = 0; f < KLR_EXPORT_FORMAT_COUNT; ++f)
        if (rbFormat[f] && rbFormat[f]->isChecked()) return TExportFormat(f);
    return xfUnknown;
}

int TfrmExportData::nextId() const {
    switch (currentId()) {
    case pgWelcome: return Query.isEmpty() ? pgTable : pgFormat;
    case pgTable: return pgFormat;
    case pgFormat: return pgTarget;
    case pgTarget: {
        const TExportFormat f = SelectedFormat();
        return (f == xfInsert || f == xfCSV) ? pgOptions : pgRows;
    }
    case pgOptions: return pgRows;
    case pgRows: return pgFields;
    default: return -1;
    }
}

bool TfrmExportData::validateCurrentPage() {
    if (!QWizard::validateCurrentPage()) return false;
    switch (currentId()) {
    case pgTable: {
        const QString name = lvTables->currentItem()->text();
        cbTargetTable->setEditText(name);
        Query = QStringLiteral("select * from ") + (m_schema ? m_schema->GetObjectDelimitedName(name, false) : name);
        break;
    }
    case pgTarget: {
        const TExportFormat f = SelectedFormat();
        if (m_frame && m_frame->ExportFormat != f) {
            delete m_frame;
            m_frame = nullptr;
        }
        if (!m_frame) {
            m_frame = KLR_CreateExportOptionsFrame(m_pages[pgOptions], f, m_schema);
            if (m_frame) m_optionsLayout->addWidget(m_frame);
        }
        break;
    }
    case pgFields:
        if (m_prepare && m_prepare->GetPrepared()) m_prepare->Unprepare();
        break;
    default: break;
    }
    return true;
}

void TfrmExportData::initializePage(int id) {
    switch (id) {
    case pgTable:
        lvTables->clear();
        if (TKLR_InterfaceList* relations = m_schema ? m_schema->GetRelations() : nullptr)
            for (int i = 0; i < relations->Count(); ++i) {
                IKLR_BaseInterface* r = relations->Get(i);
                auto* item = new QListWidgetItem(r->GetName(), lvTables);
                item->setData(Qt::UserRole, KLR_GetObjectImage(r, m_schema));
            }
        break;
    case pgFormat: {
        const QString text = cbTargetTable->currentText();
        cbTargetTable->clear();
        if (TKLR_InterfaceList* tables = m_schema ? m_schema->GetTables() : nullptr)
            for (int i = 0; i < tables->Count(); ++i) cbTargetTable->addItem(tables->Get(i)->GetName());
        cbTargetTable->setEditText(text);
        break;
    }
    case pgTarget: TargetShown(); break;
    case pgFields: FillColumns(); break;
    default: break;
    }
    QWizard::initializePage(id);
}

void TfrmExportData::cleanupPage(int id) {
    // Back from the columns leaves the page: the preparing statement lets go
    if (id == pgFields && m_prepare) {
        try {
            if (m_prepare->GetPrepared()) m_prepare->Unprepare();
        } catch (const std::exception&) {
        }
    }
    // The other pages keep what the user entered
}

void TfrmExportData::done(int result) {
    if (m_prepare) {
        try {
            if (m_prepare->GetPrepared()) m_prepare->Unprepare();
        } catch (const std::exception&) {
        }
    }
    QWizard::done(result);
}

void TfrmExportData::TargetShown() {
    const TExportFormat f = SelectedFormat();
    if (f == xfUnknown) throw Exception(QStringLiteral("unknown output format"));
    rbClipboard->setEnabled(ClipboardAvailable[f]);
    if (!ClipboardAvailable[f] && rbClipboard->isChecked()) rbFile->setChecked(true);
    cbIncludeHeader->setEnabled(HeaderAvailable[f]);
    cbIncludeHeader->setChecked(HeaderAvailable[f]);
    edNULL->setEnabled(CustomNULLAvailable[f]);
    if (CustomNULLAvailable[f]) edNULL->setText(DefaultCustomNULLText[f]);
    m_pages[pgTarget]->Changed();
}

void TfrmExportData::FillColumns() {
    QStringList names;
    try {
        TKLR_Cursor* source = m_resultSet;
        if (!source) {
            KLR_WaitCursorScope wait;
            if (!m_prepare) {
                m_prepare.reset(KLR_GetCursor(m_connection));
                m_prepare->SetProperty(QStringLiteral("NO_FETCH_ONLY_PREPARE"), QStringLiteral("1"));
                m_prepareTransaction.reset(KLR_GetTransaction(m_connection, false));
                m_prepare->SetTransaction(m_prepareTransaction.get());
                m_prepare->GetSQL().SetText(Query);
            }
            if (!m_prepareTransaction->GetInTransaction()) m_prepareTransaction->StartTransaction();
            if (!m_prepare->GetPrepared()) m_prepare->Prepare();
            source = m_prepare.get();
            // A library that describes a result only once it is open (MySQL) is opened and
            // closed again; no row is fetched for the list
            if (source->GetFieldCount() == 0) {
                m_prepare->Open();
                for (int i = 0; i < source->GetFieldCount(); ++i) names << source->GetFieldName(i);
                m_prepare->Close();
            }
        }
        if (names.isEmpty())
            for (int i = 0; i < source->GetFieldCount(); ++i) names << source->GetFieldName(i);
    } catch (const std::exception& e) {
        // The column list keeps what it had, so Finish stays as it was
        Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, this);
        return;
    }
    const int type = m_connection ? int(m_connection->GetConnectionType()) : -1;
    const QStringList listed = KLR_ExportColumnNames(names, type);
    lvColumns->clear();
    QStringList duplicates;
    QStringList seen;
    for (const QString& name : listed) {
        if (seen.contains(name) && !duplicates.contains(name)) duplicates << name;
        seen << name;
        auto* item = new QListWidgetItem(name, lvColumns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every column is exported unless the user leaves it out; of a duplicate name only the
        // first, the one the export finds
        item->setCheckState(seen.count(name) == 1 ? Qt::Checked : Qt::Unchecked);
    }
    if (!duplicates.isEmpty())
        Prompter().MessageDlg(tr("This query contains duplicate field names. Only the first available field will be exported.") +
                                  QStringLiteral("\n") + tr("The following names are duplicates: ") + QStringLiteral("\n") +
                                  duplicates.join(QStringLiteral("\n")),
                              mtWarning, mbOK, this);
    m_listingOrder = listed;
    m_sortState = 0;
    m_pages[pgFields]->Changed();
}

QStringList TfrmExportData::CheckedColumns() const {
    QStringList names;
    for (int i = 0; i < lvColumns->count(); ++i)
        if (lvColumns->item(i)->checkState() == Qt::Checked) names << lvColumns->item(i)->text();
    return names;
}

void TfrmExportData::SelectColumns(bool checked) {
    for (int i = 0; i < lvColumns->count(); ++i) lvColumns->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmExportData::SortColumns() {
    QHash<QString, bool> marks;
    for (int i = 0; i < lvColumns->count(); ++i) marks[lvColumns->item(i)->text()] = lvColumns->item(i)->checkState() == Qt::Checked;
    QStringList order = m_listingOrder;
    if (m_sortState == 0)
        std::stable_sort(order.begin(), order.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    else if (m_sortState == 1)
        std::stable_sort(order.begin(), order.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
    m_sortState = (m_sortState + 1) % 3;
    const QSignalBlocker block(lvColumns);
    lvColumns->clear();
    for (const QString& name : order) {
        auto* item = new QListWidgetItem(name, lvColumns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(marks.value(name) ? Qt::Checked : Qt::Unchecked);
    }
    m_pages[pgFields]->Changed();
}

void TfrmExportData::MoveColumn(int step) {
    const QList<QListWidgetItem*> selected = lvColumns->selectedItems();
    QListWidgetItem* item = selected.isEmpty() ? lvColumns->currentItem() : selected.first();
    if (!item) return;
    const int row = lvColumns->row(item);
    const int target = row + step;
    if (target < 0 || target >= lvColumns->count()) return;
    const QSignalBlocker block(lvColumns);
    QListWidgetItem* taken = lvColumns->takeItem(row);
    lvColumns->insertItem(target, taken);
    lvColumns->setCurrentItem(taken);
}

QString TfrmExportData::OutputFileName(const QString& tableName) const {
    if (rbFolder->isChecked()) {
        QString folder = edFolder->text().trimmed();
        if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
        QString name = tableName;
        if (name.isEmpty() && Query.startsWith(QLatin1String("select * from "), Qt::CaseInsensitive) && lvTables->currentItem())
            name = lvTables->currentItem()->text();
        return folder + ExportFileNameOf(KLR_UndelimitName(name)) + QLatin1Char('.') + FileExtensions[SelectedFormat()];
    }
    return rbFile->isChecked() ? edFile->text().trimmed() : QString();
}

void TfrmExportData::FillExportObject(TExportData* data, const QString& tableName) const {
    const TExportFormat f = SelectedFormat();
    data->OutputTarget = rbClipboard->isChecked() ? otClipboard : otFile;
    data->OutputFilename = OutputFileName(tableName);
    data->HeaderIncluded = cbIncludeHeader->isChecked();
    if (m_frame) data->Options.AddStrings(m_frame->GetOptions());
    if (f == xfInsert)
        data->Options.SetValue(QStringLiteral("TABLE_NAME"),
                               m_schema ? m_schema->GetObjectDelimitedName(cbTargetTable->currentText(), false)
                                        : cbTargetTable->currentText());
    const TExportRowsChoice rows = KLR_RowsChoice(rb100, rb1000, rbAll, rbCustom, edCustom);
    data->RowAmount = rows.Amount;
    data->CustomRowAmount = rows.Custom;
    data->Columns.Lines() = CheckedColumns();
    if (CustomNULLAvailable[f]) data->CustomNULLText = edNULL->text();
}
