#include "uIBProcedureParams.h"

#include "uIBSDomain.h"
#include "uIBSObject.h"
#include "uIBSProcedure.h"
#include "uKLR_DBDatatypeStrings.h"

TIBProcParamModel::TIBProcParamModel(bool output, QObject* parent) : QAbstractTableModel(parent), m_output(output) {}

void TIBProcParamModel::SetProcedure(TIBSProcedure* procedure) {
    beginResetModel();
    m_procedure = procedure;
    endResetModel();
}

void TIBProcParamModel::Reload() {
    beginResetModel();
    endResetModel();
}

TIBSProcedureParameterList* TIBProcParamModel::List() const {
    if (!m_procedure) return nullptr;
    return m_output ? m_procedure->GetOutputParams() : m_procedure->GetInputParams();
}

TIBSProcedureParameter* TIBProcParamModel::Parameter(int row) const {
    TIBSProcedureParameterList* list = List();
    return list && row >= 0 && row < list->Count() ? list->Get(row) : nullptr;
}

int TIBProcParamModel::rowCount(const QModelIndex& parent) const {
    TIBSProcedureParameterList* list = List();
    return parent.isValid() || !list ? 0 : list->Count();
}

int TIBProcParamModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QVariant TIBProcParamModel::data(const QModelIndex& index, int role) const {
    TIBSProcedureParameter* p = Parameter(index.row());
    if (!p) return {};
    if (role == Qt::TextAlignmentRole && index.column() == colNumber) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::BackgroundRole) {
        if (index.column() == colNumber) return {};
        // Rows count from 1: the first is an odd row
        const QColor& c = index.row() % 2 == 0 ? OddColor : EvenColor;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (index.column()) {
    case colNumber: return index.row() + 1;
    case colName: return p->GetName();
    case colType: return p->GetDatatypeString();
    case colLength: return p->GetLength();
    case colScale: return p->GetScale();
    case colCharset: return p->GetCharacterSet();
    default: return {};
    }
}

QVariant TIBProcParamModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    static const char* const titles[] = {"", "Parameter", "Type", "Length", "Scale", "Characterset"};
    return section >= 0 && section < 6 ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags TIBProcParamModel::flags(const QModelIndex& index) const {
    TIBSProcedureParameter* p = Parameter(index.row());
    if (!p) return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    bool editable = false;
    switch (index.column()) {
    case colName:
    case colType: editable = true; break;
    case colLength: editable = p->GetLengthEditable(); break;
    case colScale: editable = p->GetScaleEditable(); break;
    case colCharset: editable = p->GetCharacterSetPossible(); break;
    default: break;
    }
    return editable ? base | Qt::ItemIsEditable : base;
}

bool TIBProcParamModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TIBSProcedureParameter* p = Parameter(index.row());
    if (!p || role != Qt::EditRole) return false;
    const QString text = value.toString();
    if (text == kIBTypeSeparator) return false;
    switch (index.column()) {
    case colName: p->SetName(text); break;
    case colType: p->SetDatatypeString(text); break;
    case colLength: p->SetLength(text); break;
    case colScale: p->SetScale(text); break;
    case colCharset: p->SetCharacterSet(text); break;
    default: return false;
    }
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 5));
    return true;
}

TIBProcTypeRows IBProcedureTypeRows(const QStringList& datatypes, const std::vector<TIBSDomain*>& domains) {
    TIBProcTypeRows out;
    for (const QString& t : datatypes) out.Rows.Rows.push_back({t});
    out.TypeCount = int(datatypes.size());
    if (domains.empty()) return out;
    out.Rows.Headings = {QStringLiteral("Datatype"), QStringLiteral("Domain")};
    out.Rows.Widths = {112, 182};
    for (QStringList& r : out.Rows.Rows) r << QString();
    out.Rows.Rows.push_back({kIBTypeSeparator, QString()});
    for (TIBSDomain* d : domains) out.Rows.Rows.push_back({d->GetDataTypeDescription(), d->GetName()});
    return out;
}

bool IBApplyTypeRow(TIBSProcedureParameter* parameter, const TIBProcTypeRows& rows, int row,
                    const std::vector<TIBSDomain*>& domains, IKLR_Schema* schema) {
    if (!parameter || row < 0 || row >= int(rows.Rows.Rows.size())) return false;
    const QStringList& r = rows.Rows.Rows[size_t(row)];
    if (r.value(0) == kIBTypeSeparator) return false;
    if (row < rows.TypeCount) {
        parameter->SetDatatypeString(r.value(0));
        return true;
    }
    const QString name = r.value(1);
    for (TIBSDomain* d : domains)
        if (d->GetName() == name) {
            parameter->SetDatatypeString(KLR_DatatypeToString(d->GetDatatype(), schema, 0));
            if (!d->GetLength().isEmpty() && parameter->GetLengthEditable()) parameter->SetLength(d->GetLength());
            if (!d->GetScale().isEmpty() && parameter->GetScaleEditable()) parameter->SetScale(d->GetScale());
            return true;
        }
    return false;
}

QString IBProcedureFullText(TIBSProcedure* procedure, const QString& body) {
    QStringList lines = body.split(QStringLiteral("\n"));
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    if (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
    QStringList head = {QStringLiteral("CREATE PROCEDURE ") + procedure->GetDelimitedName()};
    if (procedure->IsNew()) {
        head << QStringLiteral("AS") << QStringLiteral("/* enter variables here */");
    } else {
        const QString params = procedure->GetProcedureDef(false).trimmed();
        if (!params.isEmpty()) head << params;
        head << QStringLiteral("AS");
    }
    return (head + lines).join(QStringLiteral("\r\n"));
}

QString IBProcedureHeader(const QString& text) {
    const int as = FindFirstNonCommentWord(text, QStringLiteral("AS"));
    QString head = as < 1 ? text : text.left(as - 1 + 2);
    QStringList lines = head.split(u'\n');
    for (QString& l : lines) {
        if (l.endsWith(u'\r')) l.chop(1);
        while (!l.isEmpty() && l.back().isSpace()) l.chop(1);
    }
    return lines.join(u'\n');
}
