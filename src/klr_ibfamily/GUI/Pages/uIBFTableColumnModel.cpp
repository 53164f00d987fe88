#include "uIBFTableColumnModel.h"

#include "uIBFField.h"
#include "uIBFTableAccess.h"
#include "uIBTableColumnWrites.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"

using namespace IBTableGrid;

namespace {

const char* const kHeadings[ColumnCount] = {"",        "",         "Column Name", "Column Type",  "Length",
                                            "Scale",   "Array",    "Subtype",     "Not NULL",     "P. Key",
                                            "Default", "Characterset", "Collation", "Unique",     "Computed By"};

bool HasSpecials(TIBFColumnMethods* column) {
    auto* specials = Supports<IKLR_FieldSpecials>(column);
    return specials && specials->GetHasFieldSpecials();
}

bool IsCheckColumn(int column) { return column == colNotNull || column == colPrimaryKey || column == colUnique; }

}  // namespace

TIBFTableColumnModel::TIBFTableColumnModel(const TIBFTableAccess& access, QObject* parent)
    : QAbstractTableModel(parent), m_access(access) {}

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
    m_rows = IBDisplayOrder(names, m_order);
}

int TIBFTableColumnModel::DataRowOf(int modelRow) const {
    return modelRow >= 0 && modelRow < int(m_rows.size()) ? m_rows[modelRow] : -1;
}

int TIBFTableColumnModel::ModelRowOf(int dataRow) const {
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[i] == dataRow)
            return i;
    return -1;
}

TIBFColumnMethods* TIBFTableColumnModel::ColumnAt(int modelRow) const {
    const int r = DataRowOf(modelRow);
    if (r < 1 || r > TableColumnCount())
        return nullptr;
    IKLR_BaseInterface* item = m_table->GetColumns()->Get(r - 1);
    return m_access.OwnColumn(item);
}

TIBColumnFacts TIBFTableColumnModel::FactsAt(int modelRow) const {
    TIBFColumnMethods* column = ColumnAt(modelRow);
    if (!column)
        return {};
    return m_access.Facts(m_table, column);
}

int TIBFTableColumnModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TIBFTableColumnModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : IBTableGrid::ColumnCount; }

QVariant TIBFTableColumnModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < IBTableGrid::ColumnCount)
        return QString::fromLatin1(kHeadings[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant TIBFTableColumnModel::data(const QModelIndex& index, int role) const {
    TIBFColumnMethods* f = index.isValid() ? ColumnAt(index.row()) : nullptr;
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

Qt::ItemFlags TIBFTableColumnModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !ColumnAt(index.row()))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = index.column() + 1;
    if (IBCellCanEdit(FactsAt(index.row()), column))
        result |= IsCheckColumn(column) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return result;
}

bool TIBFTableColumnModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TIBFColumnMethods* f = index.isValid() ? ColumnAt(index.row()) : nullptr;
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
    default:
        return false;
    }
    // one change may move others (a key column becomes NOT NULL, a domain brings its type):
    // the whole grid is repainted, as it is after every write
    emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, IBTableGrid::ColumnCount - 1));
    return true;
}
