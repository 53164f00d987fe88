#include "uIBTableColumnModel.h"

#include "uIBSDatabase.h"
#include "uIBSField.h"
#include "uIBSTable.h"
#include "uIBTableColumnFacts.h"
#include "uIBTableColumnWrites.h"

using namespace IBTableGrid;

namespace {

const char* const kHeadings[ColumnCount] = {"",        "",         "Column Name", "Column Type",  "Length",
                                            "Scale",   "Array",    "Subtype",     "Not NULL",     "P. Key",
                                            "Default", "Characterset", "Collation", "Unique",     "Computed By"};

bool IsCheckColumn(int column) { return column == colNotNull || column == colPrimaryKey || column == colUnique; }

}  // namespace

TIBTableColumnModel::TIBTableColumnModel(QObject* parent) : QAbstractTableModel(parent) {}

void TIBTableColumnModel::AttachTable(TIBSTable* table) {
    beginResetModel();
    m_table = table;
    m_order = TIBNameOrder::Table;
    BuildOrder();
    endResetModel();
}

void TIBTableColumnModel::Reload() {
    beginResetModel();
    BuildOrder();
    endResetModel();
}

void TIBTableColumnModel::SetNameOrder(TIBNameOrder order) {
    beginResetModel();
    m_order = order;
    BuildOrder();
    endResetModel();
}

int TIBTableColumnModel::TableColumnCount() const {
    return m_table ? m_table->GetColumns()->Count() : 0;
}

void TIBTableColumnModel::BuildOrder() {
    QStringList names;
    const int n = TableColumnCount();
    for (int i = 0; i < n; ++i)
        names << m_table->GetColumns()->Get(i)->GetName();
    m_rows = IBDisplayOrder(names, m_order);
}

int TIBTableColumnModel::DataRowOf(int modelRow) const {
    return modelRow >= 0 && modelRow < int(m_rows.size()) ? m_rows[modelRow] : -1;
}

int TIBTableColumnModel::ModelRowOf(int dataRow) const {
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[i] == dataRow)
            return i;
    return -1;
}

TIBSField* TIBTableColumnModel::ColumnAt(int modelRow) const {
    const int r = DataRowOf(modelRow);
    if (r < 1 || r > TableColumnCount())
        return nullptr;
    IKLR_BaseInterface* item = m_table->GetColumns()->Get(r - 1);
    return item ? dynamic_cast<TIBSField*>(item->GetImplementor()) : nullptr;
}

TIBColumnFacts TIBTableColumnModel::FactsAt(int modelRow) const {
    TIBSField* column = ColumnAt(modelRow);
    if (!column)
        return {};
    return IBColumnFactsOf(m_table, column, AsIBSchema(m_table->GetSchema()));
}

int TIBTableColumnModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TIBTableColumnModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : IBTableGrid::ColumnCount; }

QVariant TIBTableColumnModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < IBTableGrid::ColumnCount)
        return QString::fromLatin1(kHeadings[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant TIBTableColumnModel::data(const QModelIndex& index, int role) const {
    TIBSField* f = index.isValid() ? ColumnAt(index.row()) : nullptr;
    if (!f)
        return {};
    const int column = index.column() + 1;
    if (IsCheckColumn(column)) {
        if (role != Qt::CheckStateRole)
            return {};
        const bool on = column == colNotNull ? f->GetNotNULL() : column == colPrimaryKey && f->GetPrimaryKey();
        return on ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::TextAlignmentRole) {
        if (column == colNumber)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (column == colSpecials)
            return int(Qt::AlignCenter);
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (column) {
    case colNumber:
        return QString::number(DataRowOf(index.row()));
    case colSpecials:
        return f->GetHasFieldSpecials() ? QStringLiteral("*") : QStringLiteral(" ");
    case colName:
        return f->GetName();
    case colType:
        return f->GetIsRawDatatype() ? f->GetDataTypeString() : f->GetDomainName();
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

Qt::ItemFlags TIBTableColumnModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !ColumnAt(index.row()))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = index.column() + 1;
    if (IBCellCanEdit(FactsAt(index.row()), column))
        result |= IsCheckColumn(column) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return result;
}

bool TIBTableColumnModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TIBSField* f = index.isValid() ? ColumnAt(index.row()) : nullptr;
    if (!f)
        return false;
    const int column = index.column() + 1;
    if (IsCheckColumn(column) != (role == Qt::CheckStateRole))
        return false;
    if (!IsCheckColumn(column) && role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    const bool on = value.toInt() == Qt::Checked;
    switch (column) {
    case colName:
        f->SetName(text);
        break;
    case colType:
        if (text == IBTypeSeparator)
            return false;
        f->SetFieldTypeString(text);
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
    default:
        return false;
    }
    // one change may move others (a key column becomes NOT NULL, a domain brings its type):
    // the whole grid is repainted, as it is after every write
    emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, IBTableGrid::ColumnCount - 1));
    return true;
}
