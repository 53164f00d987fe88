#include "fIBDatabaseStatistics.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uIBManagement.h"
#include "uIBStatsParser.h"

namespace {

const QString kFilter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

double Number(const QString& text, bool dropLast) {
    QString t = text.trimmed();
    if (dropLast && !t.isEmpty()) t.chop(1);
    return t.trimmed().toDouble();
}

// Sorts a grid's rows by one column, keeping every cell's text
void SortGrid(QTableWidget* grid, int column, TIBStatSort kind) {
    std::vector<QStringList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c) row << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows.push_back(row);
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
        return IBCompareStatCells(kind, a[column], b[column]) < 0;
    });
    const QSignalBlocker block(grid);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) grid->setItem(r, c, new QTableWidgetItem(rows[size_t(r)][c]));
}

QTableWidget* Grid(QWidget* parent, const QStringList& headings) {
    auto* g = new QTableWidget(0, int(headings.size()), parent);
    g->setHorizontalHeaderLabels(headings);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return g;
}

}  // namespace

int IBCompareStatCells(TIBStatSort kind, const QString& a, const QString& b) {
    switch (kind) {
    case TIBStatSort::Integer: {
        const qlonglong x = a.trimmed().toLongLong(), y = b.trimmed().toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case TIBStatSort::Float:
    case TIBStatSort::FloatPercent: {
        const bool drop = kind == TIBStatSort::FloatPercent;
        const double x = Number(a, drop), y = Number(b, drop);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    default: return a.compare(b, Qt::CaseInsensitive);
    }
}

TIBStatSort IBTableColumnSort(int column) {
    if (column == 0) return TIBStatSort::Text;
    if (column == 4) return TIBStatSort::FloatPercent;
    return TIBStatSort::Integer;
}

TIBStatSort IBIndexColumnSort(int column) {
    if (column == 0) return TIBStatSort::Text;
    if (column == 4) return TIBStatSort::Float;
    return TIBStatSort::Integer;
}

TfrmIBDatabaseStatistics::TfrmIBDatabaseStatistics(QWidget* owner, const TIBFDatabaseTarget& database)
    : TfrmIBDatabaseStatistics(owner, database, false) {
    AfterConstruction();
}

TfrmIBDatabaseStatistics::TfrmIBDatabaseStatistics(QWidget* owner, const TIBFDatabaseTarget& database, bool strictFill)
    : TfrmIBSForm(owner), m_parser(std::make_unique<TIBStatsParser>()) {
    m_parser->SetStrictFill(strictFill);
    setObjectName(QStringLiteral("frmIBDatabaseStatistics"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    resize(820, 560);
    setWindowTitle(QStringLiteral("Database Statistics") +
                   QStringLiteral(" - \"%1\" (%2:%3)").arg(database.Alias, database.Host, database.DBFile));
    auto* layout = new QVBoxLayout(this);
    tbMain = new QToolBar(this);
    actGetStatistics = tbMain->addAction(QStringLiteral("Get Statistics for Database"));
    actOpenFile = tbMain->addAction(QStringLiteral("Open Statistics File and Analyze"));
    actSaveFile = tbMain->addAction(QStringLiteral("Save Statistics to File"));
    tbMain->addSeparator();
    actCancel = tbMain->addAction(QStringLiteral("Cancel"));
    actCancel->setEnabled(false);
    layout->addWidget(tbMain);
    pcMain = new QTabWidget(this);
    layout->addWidget(pcMain, 1);

    auto* options = new QWidget(pcMain);
    auto* ol = new QVBoxLayout(options);
    auto* group = new QGroupBox(QStringLiteral("How much statistics?"), options);
    auto* gl = new QVBoxLayout(group);
    rbUserTables = new QRadioButton(QStringLiteral("Get user tables and index information"), group);
    rbSystemTables = new QRadioButton(QStringLiteral("Get system and user tables and index information"), group);
    rbHeaderPage = new QRadioButton(QStringLiteral("Stop after header page information"), group);
    rbLogPage = new QRadioButton(QStringLiteral("Stop after log-page information"), group);
    rbTableInfo = new QRadioButton(QStringLiteral("Stop after table information"), group);
    for (QRadioButton* rb : {rbUserTables, rbSystemTables, rbHeaderPage, rbLogPage, rbTableInfo}) gl->addWidget(rb);
    rbUserTables->setChecked(true);
    ol->addWidget(group);
    ol->addStretch();
    pcMain->addTab(options, QStringLiteral("Options"));

    pcStatistics = new QTabWidget(pcMain);
    memText = new QPlainTextEdit(pcStatistics);
    memText->setReadOnly(true);
    memText->setLineWrapMode(QPlainTextEdit::NoWrap);
    memText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pcStatistics->addTab(memText, QStringLiteral("Text Statistics"));
    auto* split = new QSplitter(Qt::Vertical, pcStatistics);
    auto* tablesBox = new QWidget(split);
    auto* tl = new QVBoxLayout(tablesBox);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(new QLabel(QStringLiteral(" Table Statistics"), tablesBox));
    grdTables = Grid(tablesBox, {QStringLiteral("Table"), QStringLiteral("Pages"), QStringLiteral("Size"), QStringLiteral("Slots"),
                                 QStringLiteral("Avg. Fill%"), QStringLiteral("0 - 19%"), QStringLiteral("20 - 39%"),
                                 QStringLiteral("40 - 59%"), QStringLiteral("60 - 79%"), QStringLiteral("80 - 99%")});
    tl->addWidget(grdTables);
    auto* indexBox = new QWidget(split);
    auto* il = new QVBoxLayout(indexBox);
    il->setContentsMargins(0, 0, 0, 0);
    il->addWidget(new QLabel(QStringLiteral(" Index Statistics"), indexBox));
    grdIndices = Grid(indexBox, {QStringLiteral("Index"), QStringLiteral("Depth"), QStringLiteral("Leaf Buckets"),
                                 QStringLiteral("Nodes"), QStringLiteral("Avg. Length"), QStringLiteral("Total Dups."),
                                 QStringLiteral("Max Dup."), QStringLiteral("0 - 19%"), QStringLiteral("20 - 39%"),
                                 QStringLiteral("40 - 59%"), QStringLiteral("60 - 79%"), QStringLiteral("80 - 99%")});
    il->addWidget(grdIndices);
    split->addWidget(tablesBox);
    split->addWidget(indexBox);
    pcStatistics->addTab(split, QStringLiteral("Analyzed Statistics"));
    pcMain->addTab(pcStatistics, QStringLiteral("Statistics"));

    // The service
    m_service = IBNewService<TIBStatisticalService>();
    IBPrepareService(*m_service, IBDatabaseServiceLogin(database));
    m_service->SetDatabaseName(database.DBFile);

    connect(actGetStatistics, &QAction::triggered, this, [this] {
        try {
            GetStatistics();
        } catch (const std::exception& e) {
            Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, this);
        }
    });
    connect(actOpenFile, &QAction::triggered, this, [this] {
        const QString f = Prompter().GetOpenFileName(QStringLiteral("Open Statistics File"), QString(), kFilter, this);
        if (f.isEmpty()) return;
        try {
            AnalyzeFile(f);
        } catch (const std::exception& e) {
            Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, this);
        }
    });
    connect(actSaveFile, &QAction::triggered, this, [this] {
        const QString f = Prompter().GetSaveFileName(QStringLiteral("Save Statistics"), QString(), kFilter, QStringLiteral("txt"), this);
        if (f.isEmpty()) return;
        try {
            SaveToFile(f);
        } catch (const std::exception& e) {
            Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, this);
        }
    });
    connect(actCancel, &QAction::triggered, this, [this] { Cancel(); });
    connect(grdTables->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { SortTables(c); });
    connect(grdIndices->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { SortIndices(c); });
    connect(grdTables, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { ShowIndicesOfRow(row + 1); });
}

TfrmIBDatabaseStatistics::~TfrmIBDatabaseStatistics() {
    // Gone while the statistics were read: the server's work ends with the window
    if (m_working && m_service) {
        try {
            m_service->CancelServerWork();
        } catch (const std::exception&) {
        }
    }
}

void TfrmIBDatabaseStatistics::closeEvent(QCloseEvent* e) {
    if (m_working) {
        e->ignore();
        showMinimized();
        return;
    }
    TfrmIBSForm::closeEvent(e);
}

int TfrmIBDatabaseStatistics::SelectedOptions() const {
    if (rbSystemTables->isChecked()) return IBX_Option(IBX::SystemRelations);
    if (rbHeaderPage->isChecked()) return IBX_Option(IBX::HeaderPages);
    if (rbLogPage->isChecked()) return IBX_Option(IBX::DbLog);
    if (rbTableInfo->isChecked()) return IBX_Option(IBX::DataPages);
    return IBX_Option(IBX::DataPages) | IBX_Option(IBX::IndexPages);
}

void TfrmIBDatabaseStatistics::SetWorking(bool working) {
    m_working = working;
    actGetStatistics->setEnabled(!working);
    actOpenFile->setEnabled(!working);
    actSaveFile->setEnabled(!working);
    actCancel->setEnabled(working);
}

void TfrmIBDatabaseStatistics::ClearDisplay() {
    const QSignalBlocker b1(grdTables), b2(grdIndices);
    grdTables->setRowCount(0);
    grdIndices->setRowCount(0);
    m_parser->ClearData();
}

void TfrmIBDatabaseStatistics::GetStatistics() {
    if (m_working) return;
    QPointer<TfrmIBDatabaseStatistics> self(this);
    SetWorking(true);
    m_cancel = false;
    pcMain->setCurrentIndex(1);
    pcStatistics->setCurrentIndex(0);
    std::exception_ptr failure;
    {
        const TScreenWaitScope wait;
        ClearDisplay();
        memText->clear();
        try {
            m_service->SetOptions(SelectedOptions());
            m_service->Attach();
            m_service->ServiceStart();
            const QString text = IBReadChunks(*m_service, [this] { return m_cancel; }, QPointer<QObject>(this));
            memText->setPlainText(text);
            m_parser->SetLinesToParse(memText->toPlainText().split(u'\n'));
            ParseAndDisplay();
        } catch (...) {
            failure = std::current_exception();
        }
        if (self && m_service) m_service->Detach();
    }
    if (!self) return;
    memText->verticalScrollBar()->setValue(memText->verticalScrollBar()->maximum());
    SetWorking(false);
    if (failure) std::rethrow_exception(failure);
}

void TfrmIBDatabaseStatistics::ParseAndDisplay() {
    m_parser->Parse();
    const QSignalBlocker block(grdTables);
    const auto& tables = m_parser->Tables();
    grdTables->setRowCount(int(tables.size()));
    for (int r = 0; r < int(tables.size()); ++r) {
        const TStatTable& t = *tables[size_t(r)];
        const QString pages = t.Values.Value(QStringLiteral("DATA PAGES"));
        const QStringList cells = {t.TableName,
                                   pages,
                                   m_parser->CalcTableSize(pages),
                                   t.Values.Value(QStringLiteral("DATA PAGE SLOTS")),
                                   t.Values.Value(QStringLiteral("AVERAGE FILL")),
                                   QString::number(t.Fill.Counts[0]),
                                   QString::number(t.Fill.Counts[1]),
                                   QString::number(t.Fill.Counts[2]),
                                   QString::number(t.Fill.Counts[3]),
                                   QString::number(t.Fill.Counts[4])};
        for (int c = 0; c < int(cells.size()); ++c) grdTables->setItem(r, c, new QTableWidgetItem(cells[c].trimmed()));
    }
    grdIndices->setRowCount(0);
    if (!tables.empty()) {
        grdTables->setCurrentCell(0, 0);
        ShowIndicesOfRow(1);
    }
}

void TfrmIBDatabaseStatistics::ShowIndicesOfRow(int row) {
    grdIndices->setRowCount(0);
    if (row <= 0 || row > grdTables->rowCount() || !grdTables->item(row - 1, 0)) return;
    // The row's table by name: the grid may be sorted
    const QString name = grdTables->item(row - 1, 0)->text();
    const TStatTable* table = nullptr;
    for (const auto& t : m_parser->Tables())
        if (t->TableName.trimmed() == name) table = t.get();
    if (!table) return;
    grdIndices->setRowCount(int(table->Indices.size()));
    for (int r = 0; r < int(table->Indices.size()); ++r) {
        const TStatIndex& i = *table->Indices[size_t(r)];
        const QStringList cells = {i.IndexName,
                                   i.Values.Value(QStringLiteral("DEPTH")),
                                   i.Values.Value(QStringLiteral("LEAF BUCKETS")),
                                   i.Values.Value(QStringLiteral("NODES")),
                                   i.Values.Value(QStringLiteral("AVERAGE DATA LENGTH")),
                                   i.Values.Value(QStringLiteral("TOTAL DUP")),
                                   i.Values.Value(QStringLiteral("MAX DUP")),
                                   QString::number(i.Fill.Counts[0]),
                                   QString::number(i.Fill.Counts[1]),
                                   QString::number(i.Fill.Counts[2]),
                                   QString::number(i.Fill.Counts[3]),
                                   QString::number(i.Fill.Counts[4])};
        for (int c = 0; c < int(cells.size()); ++c) grdIndices->setItem(r, c, new QTableWidgetItem(cells[c].trimmed()));
    }
    grdIndices->viewport()->update();
}

void TfrmIBDatabaseStatistics::AnalyzeFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open the statistics file \"%1\": %2").arg(fileName, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Cannot read the statistics file \"%1\": %2").arg(fileName, f.errorString()));
    pcMain->setCurrentIndex(1);
    pcStatistics->setCurrentIndex(0);
    ClearDisplay();
    memText->setPlainText(QString::fromUtf8(bytes));
    m_parser->SetLinesToParse(memText->toPlainText().split(u'\n'));
    ParseAndDisplay();
}

void TfrmIBDatabaseStatistics::SaveToFile(const QString& fileName) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(memText->toPlainText().toUtf8()) < 0 || !f.commit())
        throw Exception(QStringLiteral("Cannot write the statistics file \"%1\": %2").arg(fileName, f.errorString()));
}

void TfrmIBDatabaseStatistics::SortTables(int column) {
    if (column < 0 || column >= grdTables->columnCount()) return;
    SortGrid(grdTables, column, IBTableColumnSort(column));
}

void TfrmIBDatabaseStatistics::SortIndices(int column) {
    if (column < 0 || column >= grdIndices->columnCount()) return;
    SortGrid(grdIndices, column, IBIndexColumnSort(column));
}
