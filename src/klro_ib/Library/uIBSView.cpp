#include "uIBSView.h"

#include "uIBSDescriptionScript.h"
#include "uIBSDatabase.h"
#include "uIBSFieldDef.h"
#include "uIBSTrigger.h"
#include "uKLR_Statement.h"

namespace {

QString AsciiUpperText(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return out;
}

// A name inside a string literal: single quotes doubled
QString InLiteral(const QString& name) { return QString(name).replace(QLatin1Char('\''), QStringLiteral("''")); }

}  // namespace

TIBSView::~TIBSView() = default;

IInterface* TIBSView::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Grantee::IID) return GetGrantee();
    return this;
}

IKLR_Grantee* TIBSView::GetGrantee() {
    if (!m_grantee) m_grantee = std::make_unique<TIBSLoadingGranteeImpl>(GetSchema(), GetName(), gtView);
    return m_grantee.get();
}

void TIBSView::Loaded() {
    if (IsNew()) {
        // Dropped through the relation's step: an empty list is discarded and read again
        if (TKLR_InterfaceList* columns = FieldList()) {
            TKLR_InterfaceList* obsolete = GetObsoleteObjects();
            while (columns->Count() > 0) {
                IKLR_BaseInterface* c = columns->Get(0);
                columns->Delete(0);
                obsolete->Add(c);
            }
        }
    }
    TIBSRelation::Loaded();
}

void TIBSView::SetViewSource(const KStringList& lines) {
    if (lines.Text().trimmed() == m_source.Text().trimmed()) return;
    m_source.Assign(lines);
    if (m_source.Count() > 0 && m_source[0].trimmed().isEmpty()) m_source.Delete(0);
    Changed();
}

KStringList* TIBSView::GetCreateViewSQL() {
    if (!m_createText) m_createText = std::make_unique<KStringList>();
    m_createText->Clear();
    m_createText->Add(QStringLiteral("CREATE VIEW ") + GetDelimitedName());
    TKLR_InterfaceList* columns = GetColumns();
    IKLR_Schema* schema = GetSchema();
    if (!columns || columns->Count() == 0) {
        m_createText->Add(QStringLiteral(" AS "));
    } else {
        m_createText->Add(QStringLiteral("("));
        for (int i = 0; i < columns->Count(); ++i) {
            const QString name = columns->Get(i)->GetName();
            const QString delimited = schema ? schema->GetObjectDelimitedName(name, false) : name;
            m_createText->Add(QStringLiteral(" ") + delimited + (i + 1 < columns->Count() ? QStringLiteral(",") : QStringLiteral(" ")));
        }
        m_createText->Add(QStringLiteral(") AS "));
    }
    m_createText->Add(m_source.Text());
    return m_createText.get();
}

void TIBSView::DoDBKeyLength(const QString& terminator) {
    QStringList visited;
    DBKeyLengthOf(GetName(), terminator, visited);
}

void TIBSView::DBKeyLengthOf(const QString& relationName, const QString& terminator, QStringList& visited) {
    QStringList local;
    ForEachRow(QStringLiteral("select rv.rdb$view_name from rdb$view_relations rv where rdb$relation_name = '%1' group by rv.rdb$view_name ")
                   .arg(InLiteral(relationName)),
               [&](TKLR_Cursor* q) {
                   const QString name = IBSTrimmedField(q, 0);
                   if (visited.contains(name)) return;
                   visited << name;
                   local << name;
               });
    for (const QString& v : local)
        AddDDLItem(QStringLiteral("UPDATE RDB$RELATIONS rset SET rset.RDB$DBKEY_LENGTH = (select sum(r.rdb$dbkey_length)   from rdb$relations r "
                                  "join rdb$view_relations rv on (r.rdb$relation_name = rv.rdb$relation_name)   where rv.rdb$view_name = '%1'   "
                                  "group by rv.rdb$view_name )WHERE rset.RDB$RELATION_NAME = '%1' ")
                           .arg(InLiteral(v)) +
                       terminator,
                   QStringLiteral("Update keylength for VIEW"));
    for (const QString& v : local) DBKeyLengthOf(v, terminator, visited);
}

TDDLList* TIBSView::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSRelation::ExtractDDL(options);
    TIBSDescriptionTail descriptions(list, this, options);
    const bool script = options.Contains(meoScript);
    const QString t = script ? QStringLiteral(";") : QString();
    const QString name = GetName();
    const QString createTitle = QStringLiteral("Create View \"") + name + QLatin1Char('"');
    if (!options.Contains(meoModified)) {
        AddDDLItem(GetCreateViewSQL()->Text() + (script ? QStringLiteral(";") : QString()), createTitle);
        return list;
    }
    const TIBSDatabase* ib = AsIBSchema(GetSchema());
    if (ib && ib->ServerIsFirebird) {
        // ALTER VIEW keeps the grants, triggers and dependent views
        QString sql = GetCreateViewSQL()->Text();
        if (sql.startsWith(QLatin1String("CREATE VIEW "))) sql.replace(0, 12, QStringLiteral("ALTER VIEW "));
        AddDDLItem(sql + t, QStringLiteral("Alter View \"") + name + QLatin1Char('"'));
        return list;
    }
    const QString dependencies = QStringLiteral("UPDATE RDB$DEPENDENCIES SET RDB$DEPENDED_ON_NAME = '%1' WHERE RDB$DEPENDED_ON_NAME = '%2'");
    const QString viewRelations = QStringLiteral("UPDATE RDB$VIEW_RELATIONS SET RDB$RELATION_NAME = '%1' WHERE RDB$RELATION_NAME = '%2'");
    const QString temp = InLiteral(kIBSTempViewName);
    const QString own = InLiteral(name);
    // 1: the new definition under the temporary name
    TIBSRelation::SetName(kIBSTempViewName);
    const QString tempCreate = GetCreateViewSQL()->Text();
    TIBSRelation::SetName(name);
    AddDDLItem(tempCreate + t, QStringLiteral("Create temp view"));
    AddDDLItem(dependencies.arg(temp, own) + t, QStringLiteral("Re-rout dependencies"));
    AddDDLItem(viewRelations.arg(temp, own) + t, QStringLiteral("Re-rout view-relations"));
    AddDDLItem(GetDropSQL() + t, QStringLiteral("Drop view"));
    AddDDLItem(GetCreateViewSQL()->Text() + (script ? QStringLiteral(";") : QString()), createTitle);
    if (KStringList* grants = TIBSGrantable::GetGrantStatements())
        for (int i = 0; i < grants->Count(); ++i) AddDDLItem((*grants)[i], QStringLiteral("Restore GRANT"));
    AddDDLItem(dependencies.arg(own, temp) + t, QStringLiteral("Re-rout dependencies"));
    AddDDLItem(viewRelations.arg(own, temp) + t, QStringLiteral("Re-rout view-relations"));
    AddDDLItem(QStringLiteral("COMMIT") + t, QStringLiteral("Commit"));
    DoDBKeyLength(t);
    TIBSRelation::SetName(kIBSTempViewName);
    const QString tempDrop = GetDropSQL();
    TIBSRelation::SetName(name);
    AddDDLItem(tempDrop + t, QStringLiteral("Drop temp view"));
    IKLR_Schema* schema = GetSchema();
    TKLR_InterfaceList* views = schema ? schema->GetViews() : nullptr;
    auto* listed = views ? Supports<IKLR_Relation>(views->ByName(name, QString(), false)) : nullptr;
    if (TKLR_InterfaceList* triggers = listed ? listed->GetTriggers() : nullptr)
        for (int i = 0; i < triggers->Count(); ++i)
            if (auto* trigger = Supports<IKLR_SchemaObject>(triggers->Get(i)))
                AddDDLItem(trigger->GetCreateSQL(), QStringLiteral("Restore Trigger \"") + trigger->GetName() + QLatin1Char('"'));
    return list;
}

TSearchResults* TIBSView::Search(const QString& text, TFindOptions options) {
    TSearchResults* results = TIBSRelation::Search(text, options);
    const bool cs = options.Contains(foCaseSensitive);
    const QString needle = cs ? text : AsciiUpperText(text);
    for (int i = 0; i < m_source.Count(); ++i) {
        const QString line = cs ? m_source[i] : AsciiUpperText(m_source[i]);
        if (line.contains(needle)) results->AddResult(this, srSource, nullptr, i + 1, m_source[i]);
    }
    return results;
}

IKLR_BaseInterface* TIBSView::Copy() {
    IKLR_BaseInterface* result = TIBSRelation::Copy();
    auto* copy = dynamic_cast<TIBSView*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->m_source.SetText(m_source.Text());
    copy->Loaded();
    return result;
}

void TIBSView::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSRelation::ModifyFromChangedCopy(copy);
    if (auto* c = dynamic_cast<TIBSView*>(copy ? copy->GetImplementor() : nullptr)) m_source.SetText(c->m_source.Text());
}
