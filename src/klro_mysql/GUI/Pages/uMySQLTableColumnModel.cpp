/*
 * Supplies the MySQL table editor's column grid with cell text, decides which cells may be edited
 * and writes edits back into the table's columns. The rules are free functions over
 * TMyColumnFacts, a snapshot that FactsAt takes of one column and its table, so they touch no live
 * object. Common properties go through IKLR_Column, and character set, collation and the type's
 * text through IKLR_MyColumn. Grid columns count from 1 here while Qt's model indexes count from
 * 0, which is why the delegate adds 1 to index.column().
 */
#include "uMySQLTableColumnModel.h"

#include <QtWidgets/QLineEdit>

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MyInterfaces.h"
#include "uMySQLColumn.h"

using namespace MyTableGrid;

const QString MyTypeSeparator = QStringLiteral("----------");

namespace {

// In grid order but counted from 0: grid column 3 takes entry 2, "Column Name". The first two
// columns have blank headings.
const char* const kMyHeadings[ColumnCount] = {"",         "",        "Column Name", "Column Type", "Length",
                                              "Scale",    "Not NULL", "P. Key",     "AutoInc",     "Default",
                                              "Characterset", "Collation", "Values"};

constexpr TKLR_Datatypes kIntegerTypes{dtInt8, dtInt16, dtInt24, dtInt32, dtInt64};
constexpr TKLR_Datatypes kTextTypes{dtTinyText, dtText, dtMediumText, dtLongText};

// Blob and text types are ruled out, and in an existing table that already has a primary key no
// further column can be ticked into it.
bool KeyPossible(const TMyColumnFacts& f) {
    return !IsBlobDatatype(f.Datatype) && !kTextTypes.Contains(f.Datatype) && (f.TableNew || !f.TableHasPrimaryKey);
}

bool NeedsQuotes(const QString& value) {
    return value.contains(u' ') || value.contains(u',') || value.contains(u'"');
}

}  // namespace

// A system table closes every cell. A computed column still leaves name, character set and
// collation open, which is why those three test SystemTable alone instead of using open.
bool MyCellEditable(const TMyColumnFacts& f, int column) {
    const bool open = !f.SystemTable && !f.Computed;
    switch (column) {
    case colName: return !f.SystemTable;
    case colType: return open;
    case colLength: return open && MyCol_LengthEditable(f.Datatype);
    case colScale: return open && MyCol_ScaleEditable(f.Datatype);
    // A MySQL primary key column cannot be null, so the box is locked while the column is in the
    // key.
    case colNotNull: return open && !f.InPrimaryKey;
    case colPrimaryKey: return open && KeyPossible(f);
    case colAutoInc: return open && kIntegerTypes.Contains(f.Datatype) && (f.TableNew || !f.TableHasPrimaryKey);
    case colDefault: return open;
    case colCharacterSet: return !f.SystemTable && DT_CHARSET_SUPPORTED.Contains(f.Datatype);
    case colCollation: return !f.SystemTable && DT_COLLATION_SUPPORTED.Contains(f.Datatype);
    case colValues: return open && (f.Datatype == dtSet || f.Datatype == dtEnum);
    default: return false;
    }
}

// Weighs the start of an edit by other facts than MyCellEditable, and passing one test does not
// imply passing the other.
bool MyCellEditStart(const TMyColumnFacts& f, int column) {
    switch (column) {
    case colValues: return false;
    // Only a new column of a non-integer type is refused here. An existing VARCHAR column passes,
    // though MyCellEditable turns it down.
    case colAutoInc: return !(f.ColumnNew && !kIntegerTypes.Contains(f.Datatype));
    // A new column passes at once. An existing one passes only in an existing table without a key,
    // and only if it is NOT NULL already.
    case colPrimaryKey: return f.ColumnNew || (!f.TableNew && !f.TableHasPrimaryKey && f.NotNull);
    default: return true;
    }
}

bool MyDefaultIsDropDown(TKLR_Datatype datatype) { return datatype == dtSet || datatype == dtEnum; }

bool MyBinaryEnabled(TKLR_Datatype datatype) { return datatype == dtChar || datatype == dtVarChar; }

bool MyUnsignedEnabled(TKLR_Datatype datatype) { return IsNumericalDatatype(datatype); }

// Joins the values with commas, quoting those that hold a space, comma or double quote and
// doubling the quotes inside. The values a, b c and d"e become a,"b c","d""e".
QString MyEnumValuesText(const QStringList& values) {
    QStringList parts;
    for (const QString& v : values) {
        if (!NeedsQuotes(v)) {
            parts << v;
            continue;
        }
        QString quoted = v;
        quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
        parts << QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(','));
}

// Null for a row without a column and also for a column that lacks the MySQL interface, so callers
// test the result.
IKLR_MyColumn* TMySQLTableColumnModel::MyColumnAt(int row) const {
    IKLR_Column* column = ColumnAt(row);
    return column ? Supports<IKLR_MyColumn>(column) : nullptr;
}

// A row without a column gives the defaults of TMyColumnFacts, and m_table is not touched.
TMyColumnFacts TMySQLTableColumnModel::FactsAt(int row) const {
    TMyColumnFacts f;
    IKLR_Column* c = ColumnAt(row);
    if (!c) return f;
    f.SystemTable = m_table->GetSystemRelation();
    f.TableNew = m_table->IsNew();
    f.TableHasPrimaryKey = m_table->GetPrimaryKey() != nullptr;
    f.ColumnNew = c->IsNew();
    f.Computed = c->GetIsComputed();
    f.Datatype = c->GetDatatype();
    f.InPrimaryKey = c->GetPrimaryKey();
    f.NotNull = c->GetNotNULL();
    return f;
}

QString TMySQLTableColumnModel::Heading(int gridColumn) const {
    return gridColumn >= 1 && gridColumn <= ColumnCount ? QString::fromLatin1(kMyHeadings[gridColumn - 1]) : QString();
}

bool TMySQLTableColumnModel::IsCheckColumn(int c) const { return c == colNotNull || c == colPrimaryKey || c == colAutoInc; }

bool TMySQLTableColumnModel::CellChecked(int row, int gridColumn) const {
    IKLR_Column* c = ColumnAt(row);
    if (!c) return false;
    switch (gridColumn) {
    case colNotNull: return c->GetNotNULL();
    case colPrimaryKey: return c->GetPrimaryKey();
    case colAutoInc: return c->GetAutoInc();
    default: return false;
    }
}

Qt::Alignment TMySQLTableColumnModel::CellAlignment(int gridColumn) const {
    if (gridColumn == colNumber) return Qt::AlignRight | Qt::AlignVCenter;
    if (gridColumn == colBlank) return Qt::AlignCenter;
    return {};
}

// The check columns have no text and fall to the default; their state comes from CellChecked.
QString TMySQLTableColumnModel::CellText(int row, int gridColumn) const {
    IKLR_Column* c = ColumnAt(row);
    IKLR_MyColumn* my = MyColumnAt(row);
    if (!c) return {};
    switch (gridColumn) {
    case colNumber: return QString::number(row + 1);
    case colBlank: return QStringLiteral(" ");
    case colName: return c->GetName();
    case colType: return KLR_DatatypeToString(c->GetDatatype(), m_schema, 0);
    case colLength: return c->GetLength();
    case colScale: return c->GetScale();
    case colDefault: return c->GetDefault();
    case colCharacterSet: return my ? my->GetCharacterSet() : QString();
    case colCollation: return my ? my->GetCollation() : QString();
    case colValues: return c->GetEnumValues() ? MyEnumValuesText(c->GetEnumValues()->Lines()) : QString();
    default: return {};
    }
}

bool TMySQLTableColumnModel::CellEditable(int row, int gridColumn) const { return MyCellCanEdit(FactsAt(row), gridColumn); }

// Check columns take their value from on, the others from text. False means that this call wrote
// nothing, as for the Values column, which has no case here.
bool TMySQLTableColumnModel::WriteCell(int row, int gridColumn, const QString& text, bool on) {
    IKLR_Column* c = ColumnAt(row);
    IKLR_MyColumn* my = MyColumnAt(row);
    if (!c || !my) return false;
    switch (gridColumn) {
    case colName: c->SetName(text); break;
    case colType:
        // The separator is a dividing line in a list, not a datatype, so picking it leaves the
        // column as it was.
        if (text == MyTypeSeparator) return false;
        my->SetFieldTypeString(text);
        break;
    case colLength: c->SetLength(text); break;
    case colScale: c->SetScale(text); break;
    case colNotNull: c->SetNotNULL(on); break;
    case colPrimaryKey: c->SetPrimaryKey(on); break;
    case colAutoInc:
        // One auto-increment column per table
        for (int r = 0; r < m_rows; ++r)
            if (IKLR_Column* other = ColumnAt(r); other && other != c) other->SetAutoInc(false);
        c->SetAutoInc(on);
        break;
    case colDefault:
        if (text == MyTypeSeparator) return false;
        c->SetDefault(text);
        break;
    case colCharacterSet: my->SetCharacterSet(text); break;
    case colCollation: my->SetCollation(text); break;
    default: return false;
    }
    return true;
}

TMySQLTableGridDelegate::TMySQLTableGridDelegate(const TMySQLTableColumnModel* model, QObject* parent)
    : TColumnGridDelegate(parent), m_model(model) {}

QString TMySQLTableGridDelegate::ColumnMask(int gridColumn) const {
    return gridColumn == colLength || gridColumn == colScale ? QStringLiteral("maskInteger") : QString();
}

bool TMySQLTableGridDelegate::DropDownColumn(int gridColumn) const {
    return gridColumn == colType || gridColumn == colCharacterSet || gridColumn == colCollation;
}

bool TMySQLTableGridDelegate::TypedTextColumn(int gridColumn) const { return gridColumn == colDefault; }

// For the default value the answer depends on the row: a SET or ENUM column gets a drop-down,
// other types get typed text. DropDownColumn cannot tell, as it sees the grid column alone.
bool TMySQLTableGridDelegate::DropDownCell(const QModelIndex& index) const {
    if (index.column() + 1 == colDefault) {
        IKLR_Column* column = m_model->ColumnAt(index.row());
        return column && MyDefaultIsDropDown(column->GetDatatype());
    }
    return DropDownColumn(index.column() + 1);
}

QWidget* TMySQLTableGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QWidget* editor = TColumnGridDelegate::createEditor(parent, option, index);
    if (index.column() + 1 == colName)
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setMaxLength(128);
    return editor;
}
