/*
 * Shows the first lines of a CSV file in a grid whose top row maps file columns to table columns,
 * and turns the choices into import options. LoadFile fills the table list and reads the lines;
 * DelimiterChanged splits them, then FillGrid builds the cells and TableChanged sets the mapping.
 * The order matters, because the mapping is written into cells that must already exist. m_mapping,
 * keyed by column number, holds the choices: the grid's top row mirrors it, and GetOptions reads
 * it. FILENAME must be in Options before LoadFile runs.
 */
#include "fImportOptionsCSVFrame.h"

#include <algorithm>

#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include "KGuardedApplication.h"
#include "uImportData.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_IInterfaceList.h"
#include "uKLR_InterfaceList.h"

namespace {

// The mapping row's cells: a drop-down of "<don't import>" and the target table's columns
class TMappingDelegate : public QStyledItemDelegate {
public:
    explicit TMappingDelegate(TfrmImportOptionsCSVFrame* frame) : QStyledItemDelegate(frame), m_frame(frame) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Row 0 is the mapping row; the file's own data below it gets no editor.
        if (index.row() != 0) return nullptr;
        auto* combo = new QComboBox(parent);
        combo->addItem(KLR_DONT_IMPORT);
        combo->addItems(m_frame->TargetColumns());
        combo->setMaxVisibleItems(24);
        combo->view()->setMinimumWidth(200);
        Q_UNUSED(option);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        const int at = combo->findText(index.data().toString());
        // A name that is not in the list, for instance one from a table chosen earlier, falls back
        // to the first entry, "<don't import>".
        combo->setCurrentIndex(at < 0 ? 0 : at);
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        // Goes through the frame instead of the model, so that m_mapping and the cell change
        // together.
        m_frame->SetMapping(index.column(), static_cast<QComboBox*>(editor)->currentText());
    }

private:
    TfrmImportOptionsCSVFrame* m_frame;
};

QComboBox* Delimiters(QWidget* parent, const QString& name, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Typed delimiters are not added to the list, because GetOptions tells the listed ones apart
    // by their index.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setCurrentIndex(0);
    return combo;
}

}  // namespace

TfrmImportOptionsCSVFrame::TfrmImportOptionsCSVFrame(QWidget* owner) : TfrmIBSExportImportOptionsFrame(owner) {
    setObjectName(QStringLiteral("frmImportOptionsCSV"));
    cbTable = new QComboBox(this);
    cbTable->setObjectName(QStringLiteral("cbTable"));
    cbColumnDelimiter = Delimiters(this, QStringLiteral("cbColumnDelimiter"),
                                   {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("[space]"), QStringLiteral("[tab]")});
    cbTextDelimiter = Delimiters(this, QStringLiteral("cbTextDelimiter"), {QStringLiteral("\""), QStringLiteral("'")});
    edNULLString = new QLineEdit(this);
    edNULLString->setObjectName(QStringLiteral("edNULLString"));
    cbFirstRowIsHeader = new QCheckBox(tr("First row is header"), this);
    cbFirstRowIsHeader->setObjectName(QStringLiteral("cbFirstRowIsHeader"));
    cbAutoMap = new QCheckBox(tr("Auto-map columns"), this);
    cbAutoMap->setObjectName(QStringLiteral("cbAutoMap"));
    cbAutoMap->setChecked(true);
    btnAutoMapAll = new QPushButton(tr("Auto-map All Columns"), this);
    btnUnmapAll = new QPushButton(tr("Unmap All Columns"), this);
    sgPreview = new QTableWidget(this);
    sgPreview->setObjectName(QStringLiteral("sgPreview"));
    // The view does not take ownership of a delegate; this one is freed with the frame, its
    // parent.
    sgPreview->setItemDelegate(new TMappingDelegate(this));
    // A single click is enough to open the mapping drop-down.
    sgPreview->setEditTriggers(QAbstractItemView::AllEditTriggers);
    sgPreview->verticalHeader()->hide();

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(tr("Into table"), this), 0, 0);
    top->addWidget(cbTable, 0, 1, 1, 4);
    top->addWidget(new QLabel(tr("Column Delimiter"), this), 1, 0);
    top->addWidget(cbColumnDelimiter, 1, 1);
    top->addWidget(new QLabel(tr("Text Delimiter"), this), 1, 2);
    top->addWidget(cbTextDelimiter, 1, 3);
    top->addWidget(new QLabel(tr("NULL string"), this), 2, 0);
    top->addWidget(edNULLString, 2, 1);
    top->addWidget(cbFirstRowIsHeader, 2, 2, 1, 2);
    for (QWidget* w : {static_cast<QWidget*>(cbColumnDelimiter), static_cast<QWidget*>(cbTextDelimiter),
                       static_cast<QWidget*>(edNULLString)})
        w->setFixedWidth(110);
    top->setColumnStretch(4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbAutoMap);
    buttons->addStretch();
    buttons->addWidget(btnAutoMapAll);
    buttons->addWidget(btnUnmapAll);
    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addLayout(buttons);
    l->addWidget(sgPreview, 1);

    // What a control's change raises is shown; it does not travel through Qt's signal machinery
    auto guarded = [](auto f) {
        // Wraps a handler so that an exception derived from std::exception ends in a message. The
        // handler is copied into the wrapper, which therefore outlives this constructor's local
        // variables.
        return [f] {
            try {
                f();
            } catch (const std::exception& e) {
                KLR_ShowException(e);
            }
        };
    };
    // The connections come last, after the controls have their starting values, so no handler runs
    // on a half-built frame. The header box uses the same handler as the delimiters, because it
    // changes both the bold row and the way columns are matched.
    connect(cbColumnDelimiter, &QComboBox::currentTextChanged, this, guarded([this] { DelimiterChanged(); }));
    connect(cbTextDelimiter, &QComboBox::currentTextChanged, this, guarded([this] { DelimiterChanged(); }));
    connect(cbFirstRowIsHeader, &QCheckBox::toggled, this, guarded([this] { DelimiterChanged(); }));
    connect(cbTable, &QComboBox::currentIndexChanged, this, guarded([this] { TableChanged(false); }));
    // The button maps even while the auto-map box is unchecked.
    connect(btnAutoMapAll, &QPushButton::clicked, this, guarded([this] { TableChanged(true); }));
    connect(btnUnmapAll, &QPushButton::clicked, this, [this] { UnmapAll(); });
}

void TfrmImportOptionsCSVFrame::LoadFile() {
    {
        // Adding the first entry makes it current, which would start TableChanged in the middle of
        // filling. The block lasts to the end of this scope and so covers the reset to -1 as well.
        const QSignalBlocker block(cbTable);
        cbTable->clear();
        IKLR_DatabaseSession* session = Schema ? Schema->GetSession() : nullptr;
        if (session) {
            // With a session, the tables it returns are offered under their qualified names,
            // sorted without regard to case. Without one, the schema's own tables are listed in
            // the order they are held.
            IInterfaceList tables = session->GetAllObjects(otTable);
            QList<QPair<QString, IKLR_BaseInterface*>> items;
            for (int i = 0; tables && i < tables->Count(); ++i)
                if (auto* t = Supports<IKLR_BaseInterface>(tables->Get(i))) {
                    auto* db = Supports<IKLR_DatabaseObject>(t);
                    items.append({db ? db->GetQualifiedName() : t->GetName(), t});
                }
            std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
            // The entry stores just the object's address, which TableChanged turns back into an
            // IKLR_BaseInterface pointer. It keeps nothing alive, so the objects must exist as
            // long as the entries are used.
            for (const auto& [name, object] : items) cbTable->addItem(name, QVariant::fromValue<quintptr>(quintptr(object)));
        } else if (TKLR_InterfaceList* tables = Schema ? Schema->GetTables() : nullptr) {
            for (int i = 0; i < tables->Count(); ++i)
                cbTable->addItem(tables->Get(i)->GetName(), QVariant::fromValue<quintptr>(quintptr(tables->Get(i))));
        }
        // No table is preselected, so nothing is mapped until the user picks one.
        cbTable->setCurrentIndex(-1);
    }
    const QString fileName = Options.Values(QStringLiteral("FILENAME"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(tr("Cannot read the file \"%1\": %2").arg(fileName, file.errorString()));
    // At most five lines are kept, and delimiter changes split these again without reading the
    // file a second time.
    m_lines.clear();
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (m_lines.size() < 5 && !in.atEnd()) m_lines << in.readLine();
    if (in.status() != QTextStream::Ok) throw Exception(tr("Cannot read the file \"%1\".").arg(fileName));
    // The old choices belong to another file's column numbers. DelimiterChanged is called
    // directly, since loading a file changes none of the controls that would trigger it.
    m_mapping.Clear();
    DelimiterChanged();
}

QChar TfrmImportOptionsCSVFrame::ColumnDelimiter() const { return KLR_DelimiterChar(cbColumnDelimiter->currentText(), QLatin1Char(',')); }

// Splits the kept lines anew with the current delimiters. FillGrid has to run before TableChanged,
// which takes the column count from the grid and the header names from m_fields.
void TfrmImportOptionsCSVFrame::DelimiterChanged() {
    TCSVStrings parser;
    parser.Delimiter = ColumnDelimiter();
    const QString quote = cbTextDelimiter->currentText();
    parser.QuoteChar = quote.isEmpty() ? QChar() : quote.front();
    m_fields.clear();
    for (const QString& line : m_lines) {
        parser.SetCSVText(line);
        m_fields << parser.Lines();
    }
    FillGrid();
    TableChanged(false);
}

void TfrmImportOptionsCSVFrame::FillGrid() {
    // The first line sets the number of columns. With 3 fields there, a line of 2 shows
    // KLR_OUT_OF_BOUNDS in its third cell, and the fourth field of a longer line is not shown.
    const int columns = m_fields.isEmpty() ? 0 : int(m_fields.first().size());
    const QSignalBlocker block(sgPreview);
    sgPreview->clear();
    sgPreview->setRowCount(int(m_fields.size()) + 1);
    sgPreview->setColumnCount(columns);
    const QBrush face = palette().brush(QPalette::Button);
    for (int c = 0; c < columns; ++c) {
        // Only columns without an entry get the default, so rebuilding the grid does not by itself
        // discard a mapping.
        if (m_mapping.IndexOfName(QString::number(c)) < 0) m_mapping.SetValue(QString::number(c), KLR_DONT_IMPORT);
        auto* mapping = new QTableWidgetItem(MappingOf(c));
        mapping->setBackground(palette().brush(QPalette::Base));
        sgPreview->setItem(0, c, mapping);
        for (int r = 0; r < m_fields.size(); ++r) {
            const QStringList& line = m_fields[r];
            auto* cell = new QTableWidgetItem(c < line.size() ? line[c] : KLR_OUT_OF_BOUNDS);
            // Without the editable flag, the file's data can be looked at but not changed.
            cell->setFlags(Qt::ItemIsEnabled);
            cell->setBackground(face);
            if (r == 0 && cbFirstRowIsHeader->isChecked()) {
                QFont bold = cell->font();
                bold.setBold(true);
                cell->setFont(bold);
            }
            // File line r sits in grid row r + 1, below the mapping row.
            sgPreview->setItem(r + 1, c, cell);
        }
    }
    sgPreview->resizeColumnsToContents();
    // Adds 24 pixels to the fitted width and keeps at least 110: a fitted 70 becomes 110, a fitted
    // 100 becomes 124. The row heights are fitted afterwards, as they can depend on the column
    // widths.
    for (int c = 0; c < columns; ++c) sgPreview->setColumnWidth(c, qMax(sgPreview->columnWidth(c) + 24, 110));
    sgPreview->resizeRowsToContents();
}

// A column that has no entry yet counts as not imported.
QString TfrmImportOptionsCSVFrame::MappingOf(int column) const {
    const QString key = QString::number(column);
    return m_mapping.IndexOfName(key) < 0 ? KLR_DONT_IMPORT : m_mapping.Values(key);
}

// The one place where a choice is changed after the grid is built: it updates the stored mapping
// and the visible cell together. The cell may be missing when the grid has no such column. The
// signals are blocked so that the text change is not reported as an edit.
void TfrmImportOptionsCSVFrame::SetMapping(int column, const QString& value) {
    m_mapping.SetValue(QString::number(column), value);
    if (QTableWidgetItem* cell = sgPreview->item(0, column)) {
        const QSignalBlocker block(sgPreview);
        cell->setText(value);
    }
}

// Without a target table the list is empty, and the drop-down then offers just "<don't import>".
QStringList TfrmImportOptionsCSVFrame::TargetColumns() const {
    QStringList names;
    if (TKLR_InterfaceList* columns = m_target ? m_target->GetColumns() : nullptr)
        for (int i = 0; i < columns->Count(); ++i) names << columns->Get(i)->GetName();
    return names;
}

// Picks the target table and maps its columns anew, if a table is selected and auto-mapping is on
// or forced by the button. Existing choices are reset first, so manual ones are lost at this
// point.
void TfrmImportOptionsCSVFrame::TableChanged(bool forced) {
    m_target = nullptr;
    if (cbTable->currentIndex() >= 0 && (cbAutoMap->isChecked() || forced)) {
        auto* object = reinterpret_cast<IKLR_BaseInterface*>(cbTable->currentData().value<quintptr>());
        auto* relation = Supports<IKLR_Relation>(object);
        if (!relation) throw Exception(QStringLiteral("Object doesn't support IKLR_Relation interface??"));
        // Set after the check, so an object that is no relation leaves m_target null.
        m_target = relation;
        const int columns = sgPreview->columnCount();
        for (int c = 0; c < columns; ++c) SetMapping(c, KLR_DONT_IMPORT);
        TKLR_InterfaceList* tableColumns = relation->GetColumns();
        if (cbFirstRowIsHeader->isChecked()) {
            // With a header row, columns are matched by name, and a header the table does not know
            // stays at "<don't import>".
            const QStringList header = m_fields.isEmpty() ? QStringList() : m_fields.first();
            for (int c = 0; c < columns && c < header.size(); ++c)
                if (IKLR_BaseInterface* hit = tableColumns ? tableColumns->ByName(header[c], QString(), true) : nullptr)
                    SetMapping(c, hit->GetName());
        } else {
            // Without a header, columns are paired by position up to the shorter side: 5 table
            // columns and 3 file columns map the first three.
            const int n = tableColumns ? qMin(tableColumns->Count(), columns) : 0;
            for (int c = 0; c < n; ++c) SetMapping(c, tableColumns->Get(c)->GetName());
        }
    }
    sgPreview->viewport()->update();
}

// Leaves m_target alone, so the drop-down still offers the table's columns for mapping by hand.
void TfrmImportOptionsCSVFrame::UnmapAll() {
    for (int c = 0; c < sgPreview->columnCount(); ++c) SetMapping(c, KLR_DONT_IMPORT);
}

// Writes the current choices into Options: delimiters, header switch, one COLMAP entry per grid
// column counted from 0, their number, the table and the identity switch. Old COLMAP entries are
// removed from the end backwards, because deleting one moves those after it down.
KStringList& TfrmImportOptionsCSVFrame::GetOptions() {
    const QString column = cbColumnDelimiter->currentText();
    QString columnValue;
    switch (cbColumnDelimiter->findText(column)) {
    case 0: columnValue = QStringLiteral(","); break;
    case 1: columnValue = QStringLiteral(";"); break;
    case 2: columnValue = QStringLiteral(" "); break;
    case 3: columnValue = QStringLiteral("\t"); break;
    default: columnValue = column.isEmpty() ? QStringLiteral(",") : column.left(1); break;
    }
    const QString text = cbTextDelimiter->currentText();
    const QString textValue = text.isEmpty() ? QStringLiteral("\"") : text.left(1);
    Options.SetValue(QStringLiteral("COLUMN_DELIMITER"), columnValue);
    Options.SetValue(QStringLiteral("TEXT_DELIMITER"), textValue);
    Options.SetValue(QStringLiteral("SKIP_FIRST_ROW"), cbFirstRowIsHeader->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The mapping of an earlier, wider grid does not linger
    for (int i = Options.Count() - 1; i >= 0; --i)
        if (Options.Names(i).startsWith(QLatin1String("COLMAP"))) Options.Delete(i);
    bool identity = false;
    TKLR_InterfaceList* tableColumns = m_target ? m_target->GetColumns() : nullptr;
    const int columns = sgPreview->columnCount();
    for (int c = 0; c < columns; ++c) {
        const QString mapped = MappingOf(c);
        const bool none = mapped == KLR_DONT_IMPORT;
        // Column names are delimited by the schema's rules, while the "<don't import>" marker is
        // written unchanged so that it can still be recognised. Three columns with the second
        // unmapped give COLMAP0 and COLMAP2 with names and COLMAP1 with the marker.
        Options.SetValue(QStringLiteral("COLMAP%1").arg(c),
                         none || !Schema ? mapped : Schema->GetObjectDelimitedName(mapped, false));
        if (!none && tableColumns)
            if (auto* col = Supports<IKLR_Column>(tableColumns->ByName(mapped, QString(), false))) identity = identity || col->GetAutoInc();
    }
    Options.SetValue(QStringLiteral("COLCOUNT"), QString::number(columns));
    const QString table = cbTable->currentText();
    // With no table selected, the empty text is stored as it is and not passed through the
    // delimiting.
    Options.SetValue(QStringLiteral("TABLE"), table.isEmpty() || !Schema ? table : Schema->GetObjectDelimitedName(table, false));
    const bool msSql = m_target && m_target->GetCurrentSchema() && int(m_target->GetCurrentSchema()->GetSchemaType()) == 4;
    // Becomes "1" when the target's schema type is 4 and at least one mapped column is
    // auto-incrementing. An auto-increment column that is not imported does not count.
    Options.SetValue(QStringLiteral("SET_IDENTITY"), msSql && identity ? QStringLiteral("1") : QStringLiteral("0"));
    return Options;
}

// Replaces the base class's fixed "NULL" with the text typed, untrimmed, so blanks in it count.
QString TfrmImportOptionsCSVFrame::GetNULLString() { return edNULLString->text(); }
