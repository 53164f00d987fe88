#include "uIBSConstraint.h"

namespace {
// Upper case of the letters a to z only
QString AsciiUpper(const QString& text) {
    QString s = text;
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return s;
}
}  // namespace

TIBSConstraint::~TIBSConstraint() {
    m_relation = nullptr;
    m_searchResults.reset();
}

void TIBSConstraint::SetRelation(IKLR_Relation* value) {
    m_relation = value;
    if (value) m_relationName = value->GetName();
}

IKLR_BaseInterface* TIBSConstraint::Copy() {
    IKLR_BaseInterface* result = TIBSDBObject::Copy();
    if (auto* c = Supports<IKLR_Constraint>(result)) {
        c->Loading();
        c->SetRelation(m_relation);
        if (!m_relation) c->SetRelationName(m_relationName);
        c->Loaded();
    }
    return result;
}

QString TIBSConstraint::GetCreateSQL() {
    TDDLList* list = ExtractDDL({});
    return list->Count() > 0 ? list->Get(0)->SQL : QString();
}

TDDLList* TIBSConstraint::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSDBObject::ExtractDDL(options);
    if (options.Contains(meoDrop)) AddDDLItem(GetDropSQL() + Terminator(options), QStringLiteral("Drop Constraint"));
    return list;
}

QString TIBSConstraint::GetDropSQL() {
    return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(TableReference(), GetDelimitedName());
}

TSearchResults* TIBSConstraint::Search(const QString&, TFindOptions) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    return m_searchResults.get();
}

QString TIBSConstraint::Terminator(TMetadataExtractOptions options) {
    return options.Contains(meoScript) ? QStringLiteral(";") : QString();
}

QString TIBSConstraint::SchemaDelimited(const QString& name) {
    IKLR_Schema* schema = GetSchema();
    return schema ? schema->GetObjectDelimitedName(name, false) : name;
}

QString TIBSConstraint::TableReference() { return m_relation ? m_relation->GetDelimitedName() : SchemaDelimited(m_relationName); }

QString TIBSConstraint::DelimitedNames(const KStringList& names) {
    QStringList out;
    for (const QString& n : names) out << SchemaDelimited(n);
    return out.join(QStringLiteral(", "));
}

QString TIBSConstraint::DelimitedColumns(TKLR_InterfaceList* columns) {
    QStringList out;
    for (int i = 0; columns && i < columns->Count(); ++i) out << columns->Get(i)->GetDelimitedName();
    return out.join(QStringLiteral(", "));
}

QString TIBSConstraint::Lines(const QStringList& lines) {
    QString s;
    for (const QString& l : lines) s += l + QStringLiteral("\r\n");
    return s;
}

void TIBSConstraint::AddItems(TMetadataExtractOptions options, const QString& sql, const QString& dropTitle,
                              const QString& createTitle) {
    const QString term = Terminator(options);
    if (IsMarkedForDeletion()) {
        AddDDLItem(GetDropSQL() + term, QStringLiteral("Drop Constraint"));
        return;
    }
    if (options.Contains(meoModified)) AddDDLItem(GetDropSQL() + term, dropTitle);
    AddDDLItem(sql, createTitle);
}

QString TIBSConstraint::CaseFolded(const QString& text, TFindOptions options) {
    return options.Contains(foCaseSensitive) ? text : AsciiUpper(text);
}

bool TIBSConstraint::Matches(const QString& candidate, const QString& text, TFindOptions options) {
    const QString c = CaseFolded(candidate, options);
    const QString t = CaseFolded(text, options);
    return options.Contains(foPartialMatch) ? c.contains(t) : c == t;
}

int ConstraintSort(TObject* item1, TObject* item2) {
    auto* a = dynamic_cast<IKLR_BaseInterface*>(item1);
    auto* b = dynamic_cast<IKLR_BaseInterface*>(item2);
    const int r = QString::compare(a ? a->GetName() : QString(), b ? b->GetName() : QString(), Qt::CaseSensitive);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}
