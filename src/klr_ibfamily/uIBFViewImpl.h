// The bodies of TViewT; included only by the module unit that instantiates it
#pragma once

#include "uIBFConstraint.h"
#include "uIBFFieldDef.h"
#include "uIBFView.h"
#include "uKLR_Statement.h"

namespace ibfview {

// A name inside a string literal: single quotes doubled
inline QString InLiteral(const QString& name) { return QString(name).replace(QLatin1Char('\''), QStringLiteral("''")); }

}  // namespace ibfview

template <class R, class Fam>
TViewT<R, Fam>::~TViewT() = default;

// Only IKLR_Grantee leads to a separate object, created on first request; every other interface id
// is answered by the view itself.
template <class R, class Fam>
IInterface* TViewT<R, Fam>::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Grantee::IID) return GetGrantee();
    return this;
}

// The grantee is built on first use with the name the view has at that moment, and later calls
// return the same object. The view keeps ownership, so the pointer is good only as long as the
// view lives.
template <class R, class Fam>
IKLR_Grantee* TViewT<R, Fam>::GetGrantee() {
    if (!m_grantee) m_grantee = std::make_unique<typename Fam::LoadingGrantee>(this->GetSchema(), this->GetName(), gtView);
    return m_grantee.get();
}

// The columns must be moved out before R::Loaded() runs. They go to the obsolete list one by one,
// and a view that is not new keeps its columns.
template <class R, class Fam>
void TViewT<R, Fam>::Loaded() {
    if (this->IsNew()) {
        // Dropped through the relation's step: an empty list is discarded and read again
        if (TKLR_InterfaceList* columns = this->FieldList()) {
            TKLR_InterfaceList* obsolete = this->GetObsoleteObjects();
            // The list shrinks with each pass, so index 0 is always the next column. The pointer
            // is fetched before Delete, because afterwards the list no longer leads to it.
            while (columns->Count() > 0) {
                IKLR_BaseInterface* c = columns->Get(0);
                columns->Delete(0);
                obsolete->Add(c);
            }
        }
    }
    R::Loaded();
}

template <class R, class Fam>
void TViewT<R, Fam>::SetViewSource(const KStringList& lines) {
    // Only blanks and line breaks at the two ends of the whole text are ignored here; a changed
    // blank inside the source counts as a change.
    if (lines.Text().trimmed() == m_source.Text().trimmed()) return;
    m_source.Assign(lines);
    // One blank line at most is dropped: the lines "", "", "select 1" keep their second blank
    // line.
    if (m_source.Count() > 0 && m_source[0].trimmed().isEmpty()) m_source.Delete(0);
    this->Changed();
}

// Returns a buffer owned by the view and refilled on each call, so a caller that needs two
// versions must copy the text in between, as AddStatements does. A view V with columns A and B
// gives "CREATE VIEW V", "(", " A,", " B ", ") AS " and then the source.
template <class R, class Fam>
KStringList* TViewT<R, Fam>::GetCreateViewSQL() {
    if (!m_createText) m_createText = std::make_unique<KStringList>();
    m_createText->Clear();
    m_createText->Add(QStringLiteral("CREATE VIEW ") + this->GetDelimitedName());
    TKLR_InterfaceList* columns = this->GetColumns();
    IKLR_Schema* schema = this->GetSchema();
    // Without known columns the name list is left out altogether, since empty parentheses would
    // not be valid SQL.
    if (!columns || columns->Count() == 0) {
        m_createText->Add(QStringLiteral(" AS "));
    } else {
        m_createText->Add(QStringLiteral("("));
        for (int i = 0; i < columns->Count(); ++i) {
            const QString name = columns->Get(i)->GetName();
            const QString delimited = schema ? schema->GetObjectDelimitedName(name, false) : name;
            // The last column gets a blank in place of the comma.
            m_createText->Add(QStringLiteral(" ") + delimited + (i + 1 < columns->Count() ? QStringLiteral(",") : QStringLiteral(" ")));
        }
        m_createText->Add(QStringLiteral(") AS "));
    }
    m_createText->Add(m_source.Text());
    return m_createText.get();
}

template <class R, class Fam>
void TViewT<R, Fam>::DoDBKeyLength(const QString& terminator) {
    QStringList visited;
    DBKeyLengthOf(this->GetName(), terminator, visited);
}

// One visited list is shared by the whole recursion, which stops a view reached by two paths from
// being updated twice and ends the descent. For a chain where A is built on this view and B on A,
// the update of A comes before that of B, whose sum reads A's length.
template <class R, class Fam>
void TViewT<R, Fam>::DBKeyLengthOf(const QString& relationName, const QString& terminator, QStringList& visited) {
    using ibfview::InLiteral;
    QStringList local;
    this->ForEachRow(
        QStringLiteral("select rv.rdb$view_name from rdb$view_relations rv where rdb$relation_name = '%1' group by rv.rdb$view_name ")
            .arg(InLiteral(relationName)),
        [&](TKLR_Cursor* q) {
            // Catalogue names come padded with blanks, so they are trimmed before being compared
            // and put into literals.
            const QString name = IBSTrimmedField(q, 0);
            if (visited.contains(name)) return;
            visited << name;
            local << name;
        });
    // The rows are used only after the query has finished. One arg() call fills both %1 markers,
    // because it replaces every occurrence of the lowest marker.
    for (const QString& v : local)
        this->AddDDLItem(
            QStringLiteral("UPDATE RDB$RELATIONS rset SET rset.RDB$DBKEY_LENGTH = (select sum(r.rdb$dbkey_length)   from rdb$relations r "
                           "join rdb$view_relations rv on (r.rdb$relation_name = rv.rdb$relation_name)   where rv.rdb$view_name = '%1'   "
                           "group by rv.rdb$view_name )WHERE rset.RDB$RELATION_NAME = '%1' ")
                    .arg(InLiteral(v)) +
                terminator,
            QStringLiteral("Update keylength for VIEW"));
    for (const QString& v : local) DBKeyLengthOf(v, terminator, visited);
}

template <class R, class Fam>
TDDLList* TViewT<R, Fam>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = R::ExtractDDL(options);
    AddStatements(options);
    // An extraction left by an error gets no description
    Fam::AddViewDescription(*this, list, options);
    return list;
}

// Takes one of three ways: a plain CREATE VIEW when meoModified is absent, a single ALTER VIEW, or
// the full re-creation. In the last, the order of the statements matters, as each one relies on
// those before it.
template <class R, class Fam>
void TViewT<R, Fam>::AddStatements(TMetadataExtractOptions options) {
    using ibfview::InLiteral;
    const bool script = options.Contains(meoScript);
    // Outside a script the terminator is empty, so the same concatenations serve both cases.
    const QString t = script ? QStringLiteral(";") : QString();
    const QString name = this->GetName();
    const QString createTitle = QStringLiteral("Create View \"") + name + QLatin1Char('"');
    if (!options.Contains(meoModified)) {
        this->AddDDLItem(GetCreateViewSQL()->Text() + (script ? QStringLiteral(";") : QString()), createTitle);
        return;
    }
    if (Fam::Firebird3Forms(this->GetSchema())) {
        // ALTER VIEW keeps the grants, triggers and dependent views
        QString sql = GetCreateViewSQL()->Text();
        // The 12 characters replaced are exactly "CREATE VIEW ", so the column list and source
        // stay as they were built.
        if (sql.startsWith(QLatin1String("CREATE VIEW "))) sql.replace(0, 12, QStringLiteral("ALTER VIEW "));
        this->AddDDLItem(sql + t, Fam::ViewAlterTitleNamesView ? QStringLiteral("Alter View \"") + name + QLatin1Char('"')
                                                               : QStringLiteral("Alter View"));
        return;
    }
    // %1 is the name to write and %2 the name to look for; swapping the two arguments later undoes
    // the change. The two-argument arg() replaces both in one pass, so a "%2" inside a name is not
    // expanded.
    const QString dependencies = QStringLiteral("UPDATE RDB$DEPENDENCIES SET RDB$DEPENDED_ON_NAME = '%1' WHERE RDB$DEPENDED_ON_NAME = '%2'");
    const QString viewRelations = QStringLiteral("UPDATE RDB$VIEW_RELATIONS SET RDB$RELATION_NAME = '%1' WHERE RDB$RELATION_NAME = '%2'");
    const QString temp = InLiteral(kIBSTempViewName);
    const QString own = InLiteral(name);
    // 1: the new definition under the temporary name
    R::SetName(kIBSTempViewName);
    // The text is copied out while the temporary name is set, and the real name is put back before
    // anything else is built from it.
    const QString tempCreate = GetCreateViewSQL()->Text();
    R::SetName(name);
    this->AddDDLItem(tempCreate + t, QStringLiteral("Create temp view"));
    this->AddDDLItem(dependencies.arg(temp, own) + t, QStringLiteral("Re-rout dependencies"));
    this->AddDDLItem(viewRelations.arg(temp, own) + t, QStringLiteral("Re-rout view-relations"));
    // The drop comes after the rerouting, since the server refuses to drop a view that others
    // still depend on.
    this->AddDDLItem(GetDropSQL() + t, QStringLiteral("Drop view"));
    this->AddDDLItem(GetCreateViewSQL()->Text() + (script ? QStringLiteral(";") : QString()), createTitle);
    // Dropping a view also removes the privileges on it, so they are granted again once the view
    // exists.
    if (KStringList* grants = R::GetGrantStatements())
        for (int i = 0; i < grants->Count(); ++i) this->AddDDLItem((*grants)[i], QStringLiteral("Restore GRANT"));
    this->AddDDLItem(dependencies.arg(own, temp) + t, QStringLiteral("Re-rout dependencies"));
    this->AddDDLItem(viewRelations.arg(own, temp) + t, QStringLiteral("Re-rout view-relations"));
    // InterBase completes the work of DDL statements at commit, so the length updates and the last
    // drop come after it.
    this->AddDDLItem(QStringLiteral("COMMIT") + t, QStringLiteral("Commit"));
    DoDBKeyLength(t);
    // The temporary view can go only now that no dependency or view relation names it any more.
    R::SetName(kIBSTempViewName);
    const QString tempDrop = GetDropSQL();
    R::SetName(name);
    this->AddDDLItem(tempDrop + t, QStringLiteral("Drop temp view"));
    IKLR_Schema* schema = this->GetSchema();
    TKLR_InterfaceList* views = schema ? schema->GetViews() : nullptr;
    // The triggers come from the relation the schema lists under this name, not from this object.
    // Without a schema, a listed view or a trigger list, no trigger is restored.
    auto* listed = views ? Supports<IKLR_Relation>(views->ByName(name, QString(), false)) : nullptr;
    if (TKLR_InterfaceList* triggers = listed ? listed->GetTriggers() : nullptr)
        for (int i = 0; i < triggers->Count(); ++i)
            if (auto* trigger = Supports<IKLR_SchemaObject>(triggers->Get(i)))
                this->AddDDLItem(trigger->GetCreateSQL(), QStringLiteral("Restore Trigger \"") + trigger->GetName() + QLatin1Char('"'));
}

// A line gives one result however often it holds the text, and an empty text matches every line.
// The result carries the line as written, not its upper-case form.
template <class R, class Fam>
TSearchResults* TViewT<R, Fam>::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = R::Search(text, options);
    const bool cs = options.Contains(foCaseSensitive);
    const QString needle = cs ? text : IBFAsciiUpper(text);
    for (int i = 0; i < m_source.Count(); ++i) {
        const QString line = cs ? m_source[i] : IBFAsciiUpper(m_source[i]);
        if (line.contains(needle)) results->AddResult(this, srSource, nullptr, i + 1, m_source[i]);
    }
    return results;
}

// The source is set directly between Loading() and Loaded(), not through SetViewSource, which
// would mark the copy as changed. If the relation's copy is null or not of this class, it is
// returned as it came.
template <class R, class Fam>
IKLR_BaseInterface* TViewT<R, Fam>::Copy() {
    IKLR_BaseInterface* result = R::Copy();
    auto* copy = dynamic_cast<TViewT*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->m_source.SetText(m_source.Text());
    copy->Loaded();
    return result;
}

// The relation takes over its part first; a null copy or one of another class leaves the source
// untouched.
template <class R, class Fam>
void TViewT<R, Fam>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    R::ModifyFromChangedCopy(copy);
    if (auto* c = dynamic_cast<TViewT*>(copy ? copy->GetImplementor() : nullptr)) m_source.SetText(c->m_source.Text());
}
