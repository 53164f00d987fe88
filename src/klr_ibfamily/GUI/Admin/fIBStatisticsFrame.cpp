/*
 * Shows the run-time statistics of a statement as three memory figures beside a grid with one row
 * per table. ShowStatistics parses the text, empties the grid and fills it again, and
 * GetTableIndex finds or creates the row for a table name. Cells that hold a number are stored as
 * numbers, which is what sorting by a column depends on.
 */
#include "fIBStatisticsFrame.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>

#include "uGeneral.h"
#include "uIBStatisticsText.h"

namespace {

// The size in readable form with the exact byte count behind it, so 2048 bytes end in " (2048)".
QString MemoryText(qint64 bytes) { return SizeString(bytes) + QStringLiteral(" (%1)").arg(bytes); }

}  // namespace

TfrmIBStatisticsFrame::TfrmIBStatisticsFrame(QWidget* owner) : TfrmIBSStatisticsFrame(owner) {
    setObjectName(QStringLiteral("frmIBStatisticsFrame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlServer"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 8, 0);
    auto* heading = new QLabel(QStringLiteral("Server Memory"), panel);
    heading->setObjectName(QStringLiteral("lblServerMemoryHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0, 1, 2);
    // Makes a right-aligned value label with an object name; the panel owns it.
    auto value = [panel](const char* name, const QString& text) {
        auto* l = new QLabel(text, panel);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lblServerMemory = value("lblServerMemory", QStringLiteral("0 Kb"));
    lblServerMaxMemory = value("lblServerMaxMemory", QStringLiteral("0 Kb"));
    lblServerBuffers = value("lblServerBuffers", QStringLiteral("0"));
    // Row 0 holds the heading, so the three pairs take rows 1 to 3.
    int row = 1;
    for (auto [caption, label] : {std::pair{"Current", lblServerMemory}, std::pair{"Max", lblServerMaxMemory},
                                  std::pair{"Buffers", lblServerBuffers}}) {
        grid->addWidget(new QLabel(QLatin1String(caption), panel), row, 0);
        grid->addWidget(label, row, 1);
        ++row;
    }
    // The row after the last pair, here 4, takes the spare height and keeps the figures at the
    // top.
    grid->setRowStretch(row, 1);
    layout->addWidget(panel);

    grdTableStats = new QTableWidget(0, 6, this);
    grdTableStats->setObjectName(QStringLiteral("grdTableStats"));
    grdTableStats->setHorizontalHeaderLabels({QStringLiteral("Table"), QStringLiteral("Non-Indexed"), QStringLiteral("Indexed"),
                                              QStringLiteral("Updates"), QStringLiteral("Deletes"), QStringLiteral("Inserts")});
    // One width for each of the six columns; the loop's bound must follow the array and the
    // headings. A heading that measures 40 pixels needs 56 with its margin, so a given 45 becomes
    // 56, while a given 140 stays.
    const int widths[6] = {140, 67, 45, 45, 45, 45};
    // The given widths, widened where a heading would not fit in this font
    for (int c = 0; c < 6; ++c)
        grdTableStats->setColumnWidth(c, qMax(widths[c], grdTableStats->horizontalHeader()->fontMetrics().horizontalAdvance(grdTableStats->horizontalHeaderItem(c)->text()) + 16));
    grdTableStats->verticalHeader()->setDefaultSectionSize(grdTableStats->fontMetrics().height() + 6);
    grdTableStats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTableStats->setSelectionMode(QAbstractItemView::NoSelection);
    grdTableStats->verticalHeader()->setVisible(false);
    // A click on a heading sorts by that column (again: the other way round); filling the grid
    // keeps the order in which the tables occur
    QHeaderView* header = grdTableStats->horizontalHeader();
    // The header is made clickable by hand and the grid's own sorting stays off. With that on,
    // setting a cell in the sorted column could move the row while ShowStatistics is still filling
    // it by its index.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Section -1 stands for no column, so no arrow is shown at first.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, [this, header](int column) {
        const Qt::SortOrder order = header->sortIndicatorSection() == column && header->sortIndicatorOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        header->setSortIndicator(column, order);
        grdTableStats->sortItems(column, order);
    });
    layout->addWidget(grdTableStats, 1);
}

// Removes the rows with their items; the column headings stay.
void TfrmIBStatisticsFrame::ClearGrid() { grdTableStats->setRowCount(0); }

// Names are compared exactly, including case. In an empty grid the first name gets row 0 and
// another one row 1; asking for the first again returns 0. A new row has just its name cell.
int TfrmIBStatisticsFrame::GetTableIndex(const QString& tableName) {
    // -1 marks "not found", as 0 is a valid row.
    int found = -1;
    for (int r = 0; r < grdTableStats->rowCount(); ++r) {
        const QTableWidgetItem* item = grdTableStats->item(r, 0);
        if (item && item->text() == tableName) found = r;
    }
    if (found >= 0) return found;
    const int r = grdTableStats->rowCount();
    grdTableStats->insertRow(r);
    grdTableStats->setItem(r, 0, new QTableWidgetItem(tableName));
    return r;
}

void TfrmIBStatisticsFrame::ShowStatistics(const QString& statistics) {
    // Parsed before anything is cleared, so an exception in the parsing would leave the page as it
    // was.
    const TIBStatementStatistics s = ReadStatementStatistics(statistics);
    ClearGrid();
    // The new rows stand in the order of the text, so an arrow from an earlier sort would be
    // wrong.
    grdTableStats->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    lblServerMemory->setText(MemoryText(s.MemCurrent));
    lblServerMaxMemory->setText(MemoryText(s.MemMax));
    lblServerBuffers->setText(QString::number(s.MemBuffers));
    for (const TIBTableStatistics& t : s.Tables) {
        // A table that occurs twice in the text shares one row, and a later value replaces the
        // earlier one in its cell.
        const int r = GetTableIndex(t.Table);
        for (int c = 0; c < 5; ++c) {
            const QString& v = t.Values[size_t(c)];
            // A null string means that the text gave no such value, and its cell stays blank.
            if (v.isNull()) continue;
            // Numbers sort as numbers on a header click; any other text as it stands
            auto* item = new QTableWidgetItem;
            bool ok = false;
            // " 120 " becomes the number 120; "12 Kb" does not convert and stays text.
            const qlonglong n = v.trimmed().toLongLong(&ok);
            if (ok) {
                // As numbers 9 comes before 120; as text "120" would come before "9".
                item->setData(Qt::DisplayRole, n);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else {
                item->setText(v);
            }
            // The grid takes ownership of the item. Column 0 is the name, so value 0 goes to
            // column 1 and value 4 to column 5.
            grdTableStats->setItem(r, c + 1, item);
        }
    }
}
