/*
 * Puts a procedure's parameters into an editable grid, and holds the helpers that fill its type
 * list, apply a choice from it and cut the header out of a statement. The model stores only the
 * procedure pointer: data, flags and setData each fetch the parameter through ParameterAt and the
 * access object, so a cell shows the parameter's present value. IBFApplyTypeRow depends on the row
 * layout that IBFProcedureTypeRows builds, so both should be given the same domains.
 */
#include "uIBFProcedureParams.h"

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBInterfaces.h"
#include "uSQLText.h"

// An output model never gets the default column, whatever withDefault says. The access object is
// held by reference and must outlive the model.
TIBFProcParamModel::TIBFProcParamModel(const TIBFProcedureAccess& access, bool output, bool withDefault, QObject* parent)
    : TRoutineParamModel(parent), m_access(access), m_output(output), m_withDefault(withDefault && !output) {}

// The reset makes views drop their indexes and ask for the row count again; nullptr leaves an
// empty grid. The procedure is not owned.
void TIBFProcParamModel::SetProcedure(IKLR_BaseInterface* procedure) {
    beginResetModel();
    m_procedure = procedure;
    endResetModel();
}

int TIBFProcParamModel::Count() const { return m_procedure ? m_access.Count(m_procedure, m_output) : 0; }

IKLR_RoutineParameter* TIBFProcParamModel::ParameterAt(int row) const {
    return m_procedure ? m_access.Parameter(m_procedure, m_output, row) : nullptr;
}

// colDefault is last in Column, so leaving it out shifts no other column. A valid parent has no
// columns, since cells have no children.
int TIBFProcParamModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_withDefault ? 7 : 6; }

QVariant TIBFProcParamModel::data(const QModelIndex& index, int role) const {
    // An invalid index has row -1, for which no parameter is found, so it ends here too.
    IKLR_RoutineParameter* p = ParameterAt(index.row());
    if (!p) return {};
    if (index.column() == colNumber || (role != Qt::DisplayRole && role != Qt::EditRole)) return TRoutineParamModel::data(index, role);
    switch (index.column()) {
    case colName: return p->GetName();
    case colType: return p->GetDatatypeString();
    case colLength: return p->GetLength();
    case colScale: return p->GetScale();
    case colCharset: return m_access.CharacterSet(p);
    case colDefault: return p->GetParamDefault();
    default: return {};
    }
}

QVariant TIBFProcParamModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    static const char* const titles[] = {"", "Parameter", "Type", "Length", "Scale", "Characterset", "Default"};
    // Bounded by columnCount(), so section 6 is "Default" only in a model that has that column and
    // is empty otherwise.
    return section >= 0 && section < columnCount() ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags TIBFProcParamModel::flags(const QModelIndex& index) const {
    IKLR_RoutineParameter* p = ParameterAt(index.row());
    if (!p) return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    bool editable = false;
    switch (index.column()) {
    case colName:
    case colType:
    case colDefault: editable = true; break;
    case colLength: editable = m_access.LengthEditable(p); break;
    case colScale: editable = m_access.ScaleEditable(p); break;
    case colCharset: editable = m_access.CharacterSetPossible(p); break;
    default: break;
    }
    return editable ? base | Qt::ItemIsEditable : base;
}

bool TIBFProcParamModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    IKLR_RoutineParameter* p = ParameterAt(index.row());
    if (!p || !RoutineParamWritable(value, role)) return false;
    const QString text = value.toString();
    switch (index.column()) {
    case colName: p->SetName(text); break;
    case colType: p->SetDatatypeString(text); break;
    case colLength: p->SetLength(text); break;
    case colScale: p->SetScale(text); break;
    case colCharset: m_access.SetCharacterSet(p, text); break;
    case colDefault: p->SetParamDefault(text); break;
    default: return false;
    }
    // Reached only when the setter did not throw. The whole row is reported because a new type can
    // also change which of its other cells are editable.
    RowChanged(index.row());
    return true;
}

TIBProcTypeRows IBFProcedureTypeRows(const QStringList& datatypes, const std::vector<TIBFDomainRow>& domains) {
    TIBProcTypeRows out;
    // Example: two types and three domains give rows 0 and 1 for the types, row 2 for the
    // separator and rows 3 to 5 for the domains, with TypeCount 2. Without domains the list stays
    // one column wide and has no headings.
    for (const QString& t : datatypes) out.Rows.Rows.push_back({t});
    out.TypeCount = int(datatypes.size());
    if (domains.empty()) return out;
    out.Rows.Headings = {QStringLiteral("Datatype"), QStringLiteral("Domain")};
    out.Rows.Widths = {112, 182};
    // Gives the type rows an empty second cell, so that they match the two headings.
    for (QStringList& r : out.Rows.Rows) r << QString();
    out.Rows.Rows.push_back({kIBTypeSeparator, QString()});
    for (const TIBFDomainRow& d : domains) out.Rows.Rows.push_back({d.Description, d.Name});
    return out;
}

bool IBFApplyTypeRow(const TIBFProcedureAccess& access, IKLR_RoutineParameter* parameter, const TIBProcTypeRows& rows, int row,
                     const std::vector<TIBFDomainRow>& domains, IKLR_Schema* schema) {
    if (!parameter || row < 0 || row >= int(rows.Rows.Rows.size())) return false;
    const QStringList& r = rows.Rows.Rows[size_t(row)];
    if (r.value(0) == kIBTypeSeparator) return false;
    // The position decides, not the text, so a domain's description that reads like a type name is
    // still treated as a domain.
    if (row < rows.TypeCount) {
        parameter->SetDatatypeString(r.value(0));
        return true;
    }
    const QString name = r.value(1);
    // Looked up by name, not by offset from the separator. A name no longer among the domains
    // writes nothing and returns false.
    for (const TIBFDomainRow& d : domains)
        if (d.Name == name) {
            // The type goes first, because the two checks below ask the parameter about length and
            // scale under its new type.
            parameter->SetDatatypeString(KLR_DatatypeToString(d.Datatype, schema, 0));
            if (!d.Length.isEmpty() && access.LengthEditable(parameter)) parameter->SetLength(d.Length);
            if (!d.Scale.isEmpty() && access.ScaleEditable(parameter)) parameter->SetScale(d.Scale);
            return true;
        }
    return false;
}

QString IBProcedureHeader(const QString& text) {
    const int as = FindFirstNonCommentWord(text, QStringLiteral("AS"));
    // The position found is 1-based, and below 1 means no AS. In "P\nAS\nBEGIN" AS is at 3, so
    // left(3 - 1 + 2) keeps four characters, "P\nAS".
    QString head = as < 1 ? text : text.left(as - 1 + 2);
    QStringList lines = head.split(u'\n');
    for (QString& l : lines) {
        // Line ends come out as a single "\n" whatever they were: "P  \r\nAS" gives "P\nAS".
        // Leading blanks stay.
        if (l.endsWith(u'\r')) l.chop(1);
        while (!l.isEmpty() && l.back().isSpace()) l.chop(1);
    }
    return lines.join(u'\n');
}
