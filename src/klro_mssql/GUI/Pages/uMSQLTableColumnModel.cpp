/*
 * Shows the columns of one SQL Server table as an editable grid and writes accepted edits straight
 * back into the column objects. For an edit, FactsAt gathers the state of a row, MSCellCanEdit
 * puts it to the two free rule functions, and WriteCell calls the matching setter. No facts are
 * kept between calls, so each rule sees the effect of earlier edits at once. The delegate at the
 * end picks editors by the same 1-based column numbers.
 */
#include "uMSQLTableColumnModel.h"

#include <QtWidgets/QLineEdit>

#include "KPrompter.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uMSSQLColumn.h"

using namespace MSTableGrid;

// The extern declaration in the header gives this const object external linkage, so other units
// can use the same text. WriteCell refuses it as a type or default.
const QString MSTypeSeparator = QStringLiteral("----------");

namespace {

// Entries follow the order of the Column enum. Surplus entries do not compile, but a new enum
// value without an entry here leaves a null pointer and so an empty heading.
const char* const kMSHeadings[ColumnCount] = {"",        "",         "Column Name", "Column Type", "Length",
                                              "Scale",   "Not NULL", "P. Key",      "Identity",    "Default",
                                              "Collation", "XML Schema Collection", "Computed By"};

// dtWord8 is tinyint, which SQL Server stores as an unsigned byte.
constexpr TKLR_Datatypes kIdentityTypes{dtDecimal, dtNumeric, dtInt16, dtInt32, dtInt64, dtWord8};
constexpr TKLR_Datatypes kCollationTypes{dtChar, dtVarChar, dtNChar, dtNVarChar};
constexpr TKLR_Datatypes kKeylessTypes{dtBit, dtBinary, dtImage};

}  // namespace

bool MSIdentityType(TKLR_Datatype datatype) { return kIdentityTypes.Contains(datatype); }

bool MSCollationType(TKLR_Datatype datatype) { return kCollationTypes.Contains(datatype); }

bool MSCellEditable(const TMSColumnFacts& f, int column) {
    const bool open = !f.SystemTable && !f.Computed;
    switch (column) {
    // A computed column can still be renamed, so only the system table counts here.
    case colName: return !f.SystemTable;
    case colType: return open;
    case colLength: return open && f.RawType && SupportsLength(f.Datatype);
    case colScale: return open && f.RawType && SupportsScale(f.Datatype);
    case colNotNull: return open && !f.InPrimaryKey && !f.DomainNotNull;
    case colPrimaryKey: return open && !kKeylessTypes.Contains(f.Datatype) && (f.TableNew || !f.TableHasPrimaryKey);
    // Only a new column can be ticked, and only while no stored column is the identity: a new int
    // column in a table with a stored identity is refused.
    case colIdentity: return open && MSIdentityType(f.Datatype) && f.ColumnNew && !f.StoredIdentity;
    case colDefault: return open && f.ColumnNew;
    case colCollation: return open && MSCollationType(f.Datatype);
    case colXMLSchemaCollection: return !f.SystemTable && f.Datatype == dtXML && f.ColumnNew;
    case colComputedBy: return f.RawType && (f.ColumnNew || f.Computed);
    default: return false;
    }
}

// Can only narrow MSCellEditable, since both must agree. A stored computed column of a raw type
// shows the effect: its Computed By cell is marked editable because Computed is set, but no edit
// starts there because the column is not new.
bool MSCellEditStart(const TMSColumnFacts& f, int column) {
    switch (column) {
    case colNotNull: return !(!f.RawType && (f.DomainNotNull || f.InPrimaryKey));
    case colPrimaryKey:
        if (f.ColumnNew) return true;
        // A stored column can become the key only once it is NOT NULL. In a stored table without a
        // key, a nullable column gives false here; ticking Not NULL first turns that to true.
        return !f.TableNew && !f.TableHasPrimaryKey && f.NotNull;
    case colIdentity: return !f.ColumnNew || MSIdentityType(f.Datatype);
    case colDefault:
    case colComputedBy: return f.ColumnNew;
    case colCollation: return f.ColumnNew && MSCollationType(f.Datatype);
    default: return true;
    }
}

IKLR_MSColumn* TMSQLTableColumnModel::MSColumnAt(int row) const {
    IKLR_Column* column = ColumnAt(row);
    return column ? Supports<IKLR_MSColumn>(column) : nullptr;
}

// Walks over all rows at each call for the identity test. A row without a column yields the
// default facts, under which name and type count as editable, so WriteCell checks for the missing
// column itself.
TMSColumnFacts TMSQLTableColumnModel::FactsAt(int row) const {
    TMSColumnFacts f;
    IKLR_Column* c = ColumnAt(row);
    if (!c) return f;
    f.SystemTable = m_table->GetSystemRelation();
    f.TableNew = m_table->IsNew();
    f.TableHasPrimaryKey = m_table->GetPrimaryKey() != nullptr;
    for (int r = 0; r < m_rows; ++r) {
        IKLR_MSColumn* other = MSColumnAt(r);
        // Only identities already on the server count. One ticked on a new column does not block
        // the other cells, so the user can move the tick.
        if (other && !Supports<IKLR_Column>(other)->IsNew() && other->GetIsIdentity()) f.StoredIdentity = true;
    }
    f.ColumnNew = c->IsNew();
    f.Computed = c->GetIsComputed();
    f.RawType = c->GetIsRawDatatype();
    if (!f.RawType)
        if (IKLR_Domain* domain = c->GetDomain()) f.DomainNotNull = domain->GetNotNULL();
    f.Datatype = c->GetDatatype();
    f.InPrimaryKey = c->GetPrimaryKey();
    f.NotNull = c->GetNotNULL();
    return f;
}

QString TMSQLTableColumnModel::Heading(int gridColumn) const {
    // Grid columns count from 1 and the array from 0: column 3 reads entry 2, "Column Name".
    // Outside 1 to 13 the heading is empty.
    return gridColumn >= 1 && gridColumn <= ColumnCount ? QString::fromLatin1(kMSHeadings[gridColumn - 1]) : QString();
}

bool TMSQLTableColumnModel::IsCheckColumn(int c) const { return c == colNotNull || c == colPrimaryKey || c == colIdentity; }

bool TMSQLTableColumnModel::CellChecked(int row, int gridColumn) const {
    IKLR_Column* c = ColumnAt(row);
    IKLR_MSColumn* ms = MSColumnAt(row);
    if (!c || !ms) return false;
    switch (gridColumn) {
    case colNotNull: return c->GetNotNULL();
    case colPrimaryKey: return c->GetPrimaryKey();
    case colIdentity: return ms->GetIsIdentity();
    default: return false;
    }
}

Qt::Alignment TMSQLTableColumnModel::CellAlignment(int gridColumn) const {
    if (gridColumn == colNumber) return Qt::AlignRight | Qt::AlignVCenter;
    if (gridColumn == colBlank) return Qt::AlignCenter;
    return {};
}

QString TMSQLTableColumnModel::CellText(int row, int gridColumn) const {
    IKLR_Column* c = ColumnAt(row);
    IKLR_MSColumn* ms = MSColumnAt(row);
    if (!c || !ms) return {};
    switch (gridColumn) {
    case colNumber: return QString::number(row + 1);
    case colBlank: return QStringLiteral(" ");
    case colName: return c->GetName();
    case colType:
        // A user-defined type is shown by its own name, not by the built-in type beneath it.
        if (!c->GetIsRawDatatype()) return c->GetDomainName();
        // a computed column has no type of its own until the server reports one
        if (c->GetDatatype() == dtUnknown) return QString();
        return KLR_DatatypeToString(c->GetDatatype(), m_schema, 0) + (ms->GetIsXMLDocument() ? QStringLiteral(" Document") : QString());
    case colLength: return c->GetLength();
    case colScale: return c->GetScale();
    case colDefault: return c->GetDefault();
    case colCollation: return ms->GetCollation();
    case colXMLSchemaCollection: return ms->GetXMLSchemaCollection();
    case colComputedBy: return c->GetComputedBy();
    default: return {};
    }
}

bool TMSQLTableColumnModel::CellEditable(int row, int gridColumn) const { return MSCellCanEdit(FactsAt(row), gridColumn); }

// No and Cancel both end the question without a value. The input box starts with the column's
// present value, which stays if the box is cancelled.
void TMSQLTableColumnModel::AskNullFill(IKLR_MSColumn* column) {
    const QString question = QStringLiteral("Do you wish to enter value to update the rows \r\nthat have a NULL value for this column?");
    if (Prompter().MessageDlg(question, mtConfirmation, mbYesNoCancel, m_dialogParent) != mrYes) return;
    QString value = column->GetNotNullValue();
    if (Prompter().InputQuery(QStringLiteral("Table Editor"), QStringLiteral("Enter value: "), value, m_dialogParent))
        column->SetNotNullValue(value);
}

// Returns true once the setter has run. Text cells ignore the check state and check cells ignore
// the text.
bool TMSQLTableColumnModel::WriteCell(int row, int gridColumn, const QString& text, bool on) {
    IKLR_Column* c = ColumnAt(row);
    IKLR_MSColumn* ms = MSColumnAt(row);
    if (!c || !ms) return false;
    switch (gridColumn) {
    case colName: c->SetName(text); break;
    case colType:
        if (text == MSTypeSeparator) return false;
        ms->SetFieldTypeString(text);
        break;
    case colLength: c->SetLength(text); break;
    case colScale: c->SetScale(text); break;
    case colNotNull:
        // Must run before SetNotNULL, which would overwrite the old state tested here. Clearing
        // the tick, or ticking it on a new column, asks nothing.
        if (on && !c->GetNotNULL() && !c->IsNew()) AskNullFill(ms);
        c->SetNotNULL(on);
        break;
    case colPrimaryKey: c->SetPrimaryKey(on); break;
    case colIdentity:
        // Unticking leaves the other columns alone, because the loop below ends at once when `on`
        // is false. Its pointer comparison spares the column just ticked.
        ms->SetIsIdentity(on);
        // One identity column per table
        for (int r = 0; on && r < m_rows; ++r)
            if (IKLR_MSColumn* other = MSColumnAt(r); other && other != ms) other->SetIsIdentity(false);
        break;
    case colDefault:
        if (text == MSTypeSeparator) return false;
        c->SetDefault(text);
        break;
    case colCollation: ms->SetCollation(text); break;
    case colXMLSchemaCollection: ms->SetXMLSchemaCollection(text); break;
    case colComputedBy: c->SetComputedBy(text); break;
    default: return false;
    }
    return true;
}

TMSQLTableGridDelegate::TMSQLTableGridDelegate(QObject* parent) : TColumnGridDelegate(parent) {}

QString TMSQLTableGridDelegate::ColumnMask(int gridColumn) const {
    if (gridColumn == colLength || gridColumn == colScale) return QStringLiteral("maskInteger");
    if (gridColumn == colName && m_upperNames) return QStringLiteral("maskUpper");
    return QString();
}

bool TMSQLTableGridDelegate::DropDownColumn(int gridColumn) const {
    return gridColumn == colType || gridColumn == colDefault || gridColumn == colCollation || gridColumn == colXMLSchemaCollection;
}

bool TMSQLTableGridDelegate::TypedTextColumn(int gridColumn) const { return gridColumn == colDefault; }

bool TMSQLTableGridDelegate::ButtonColumn(int gridColumn) const { return gridColumn == colIdentity || gridColumn == colComputedBy; }

QWidget* TMSQLTableGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QWidget* editor = TColumnGridDelegate::createEditor(parent, option, index);
    // Model indexes count from 0, so index column 2 is colName. The limit is set only if the base
    // class made a line edit; another kind of editor passes unchanged.
    if (index.column() + 1 == colName)
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setMaxLength(128);
    return editor;
}
