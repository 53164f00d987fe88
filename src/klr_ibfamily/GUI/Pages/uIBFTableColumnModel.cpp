/*
 * Serves the column grid by going from a model row through m_rows to a 1-based data row, and from
 * there to the table's column list. Cell values and edit facts are read from the column on each
 * request, but m_rows is a snapshot: after columns are added, removed, moved or renamed it has to
 * be rebuilt through Reload, SetNameOrder or AttachTable. CellEditable decides from the facts
 * whether a cell can be edited, and WriteCell passes an accepted value to the column's setter.
 */
#include "uIBFTableColumnModel.h"

#include "uIBFField.h"
#include "uIBFTableAccess.h"
#include "uIBTableColumnWrites.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"

using namespace IBTableGrid;

namespace {

// Indexed by grid column minus one, so the order must follow the grid's columns. The two empty
// headings belong to the row number and the specials mark.
const char* const kHeadings[ColumnCount] = {"",        "",         "Column Name", "Column Type",  "Length",
                                            "Scale",   "Array",    "Subtype",     "Not NULL",     "P. Key",
                                            "Default", "Characterset", "Collation", "Unique",     "Computed By"};

bool HasSpecials(TIBFColumnMethods* column) {
    auto* specials = Supports<IKLR_FieldSpecials>(column);
    return specials && specials->GetHasFieldSpecials();
}

}  // namespace

TIBFTableColumnModel::TIBFTableColumnModel(const TIBFTableAccess& access, QObject* parent)
    : TColumnGridModel(parent), m_access(access) {}

// Goes back to table order, while Reload keeps the chosen one. The pointer changes inside the
// reset, so no view reads rows of the old table against the new one. With nullptr the grid has no
// rows.
void TIBFTableColumnModel::AttachTable(IKLR_Table* table) {
    beginResetModel();
    m_table = table;
    m_order = TIBNameOrder::Table;
    BuildOrder();
    endResetModel();
}

void TIBFTableColumnModel::Reload() {
    beginResetModel();
    BuildOrder();
    endResetModel();
}

void TIBFTableColumnModel::SetNameOrder(TIBNameOrder order) {
    beginResetModel();
    m_order = order;
    BuildOrder();
    endResetModel();
}

int TIBFTableColumnModel::TableColumnCount() const {
    return m_table ? m_table->GetColumns()->Count() : 0;
}

void TIBFTableColumnModel::BuildOrder() {
    QStringList names;
    const int n = TableColumnCount();
    for (int i = 0; i < n; ++i)
        names << m_table->GetColumns()->Get(i)->GetName();
    // The result holds 1-based data rows by display position. Example: table columns B and A shown
    // as A, B give {2, 1}, so model row 0 reads item 1 of the column list and model row 1 reads
    // item 0.
    m_rows = IBDisplayOrder(names, m_order);
}

int TIBFTableColumnModel::DataRowOf(int modelRow) const {
    return modelRow >= 0 && modelRow < int(m_rows.size()) ? m_rows[modelRow] : -1;
}

// The inverse of DataRowOf, found by a search through m_rows; in the example {2, 1}, data row 2
// gives model row 0.
int TIBFTableColumnModel::ModelRowOf(int dataRow) const {
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[i] == dataRow)
            return i;
    return -1;
}

TIBFColumnMethods* TIBFTableColumnModel::ColumnAt(int modelRow) const {
    const int r = DataRowOf(modelRow);
    // The count is taken from the table again, because m_rows may be older than the column list:
    // after a removal and before Reload, a row past the end gives nullptr. A null table counts 0
    // columns, so it is never dereferenced below.
    if (r < 1 || r > TableColumnCount())
        return nullptr;
    IKLR_BaseInterface* item = m_table->GetColumns()->Get(r - 1);
    return m_access.OwnColumn(item);
}

IKLR_BaseInterface* TIBFTableColumnModel::RowObject(int row) const {
    TIBFColumnMethods* column = ColumnAt(row);
    return column ? static_cast<IKLR_Column*>(column) : nullptr;
}

TIBColumnFacts TIBFTableColumnModel::FactsAt(int modelRow) const {
    TIBFColumnMethods* column = ColumnAt(modelRow);
    if (!column)
        return {};
    // m_table is not null here, since ColumnAt found a column in it.
    return m_access.Facts(m_table, column);
}

QString TIBFTableColumnModel::Heading(int gridColumn) const {
    // Grid columns count from 1: column 3 reads kHeadings[2], "Column Name". Anything outside the
    // range gives an empty heading.
    return gridColumn >= 1 && gridColumn <= IBTableGrid::ColumnCount ? QString::fromLatin1(kHeadings[gridColumn - 1]) : QString();
}

bool TIBFTableColumnModel::IsCheckColumn(int column) const {
    return column == colNotNull || column == colPrimaryKey || column == colUnique;
}

bool TIBFTableColumnModel::CellChecked(int row, int column) const {
    TIBFColumnMethods* f = ColumnAt(row);
    if (!f) return false;
    // Only these two columns read a flag from the column object; any other column gives false.
    return column == colNotNull ? f->GetNotNULL() : column == colPrimaryKey && f->GetPrimaryKey();
}

Qt::Alignment TIBFTableColumnModel::CellAlignment(int column) const {
    if (column == colNumber) return Qt::AlignRight | Qt::AlignVCenter;
    if (column == colSpecials) return Qt::AlignCenter;
    return {};
}

QString TIBFTableColumnModel::CellText(int row, int column) const {
    TIBFColumnMethods* f = ColumnAt(row);
    if (!f) return {};
    switch (column) {
    case colNumber:
        // The column's place in the table, not its place on screen, so under a name order the
        // numbers need not run 1, 2, 3.
        return QString::number(DataRowOf(row));
    case colSpecials:
        return HasSpecials(f) ? QStringLiteral("*") : QStringLiteral(" ");
    case colName:
        return f->GetName();
    case colType:
        return m_access.TypeText(f);
    case colLength:
        return f->GetLength();
    case colScale:
        return f->GetScale();
    case colArray:
        return f->GetArrayDefinition();
    case colSubtype:
        return f->GetSubtype();
    case colDefault:
        return f->GetDefault();
    case colCharacterSet:
        return f->GetCharacterSet();
    case colCollation:
        return f->GetCollation();
    case colComputedBy:
        return f->GetComputedBy();
    default:
        return {};
    }
}

// The facts are built anew for each question, so an edit that changes the type of a column affects
// its other cells at once.
bool TIBFTableColumnModel::CellEditable(int row, int column) const { return IBCellCanEdit(FactsAt(row), column); }

// Check columns take their value from `on`, the others from `text`. True means that the branch ran
// to its end; false means that nothing was written.
bool TIBFTableColumnModel::WriteCell(int row, int column, const QString& text, bool on) {
    TIBFColumnMethods* f = ColumnAt(row);
    if (!f)
        return false;
    switch (column) {
    case colName:
        f->SetName(text);
        break;
    case colType:
        // The separator can be picked from the type list like a row, but SetTypeText would take it
        // for a type or domain name.
        if (text == IBTypeSeparator)
            return false;
        m_access.SetTypeText(f, text);
        break;
    case colLength:
        f->SetLength(text);
        break;
    case colScale:
        f->SetScale(text);
        break;
    case colArray:
        f->SetArrayDefinition(text);
        break;
    case colSubtype:
        f->SetSubtype(text);
        break;
    case colNotNull:
        IBWriteColumnNotNull(f, on, m_dialogParent);
        break;
    case colPrimaryKey:
        f->SetPrimaryKey(on);
        break;
    case colDefault:
        IBWriteColumnDefault(f, text, m_dialogParent);
        break;
    case colCharacterSet:
        f->SetCharacterSet(text);
        break;
    case colCollation:
        f->SetCollation(text);
        break;
    case colComputedBy:
        f->SetComputedBy(text);
        break;
    // The row number, the specials mark and "Unique" have no write here and end in this branch.
    default:
        return false;
    }
    return true;
}
