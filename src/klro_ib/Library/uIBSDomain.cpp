#include "uIBSDomain.h"

#include "uIBSDescriptionScript.h"
#include <QtCore/QRegularExpression>

#include "uIBSDBObject.h"
#include "uIBSDatabase.h"
#include "uIBSDependency.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_Statement.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

bool IsDateType(TKLR_Datatype t) { return t == dtDate || t == dtTime || t == dtDateTime; }
bool IsTextType(TKLR_Datatype t) { return t == dtChar || t == dtVarChar || t == dtBLOB; }
bool IsCurrentKeyword(const QString& text) {
    const QString u = text.toUpper();
    return u == QLatin1String("CURRENT_TIME") || u == QLatin1String("CURRENT_DATE") || u == QLatin1String("CURRENT_TIMESTAMP");
}
// A held default of a text column as SQL: the empty-string marker as it stands, else a literal
QString TextDefault(const QString& value) { return value == QLatin1String("''") ? value : IBSStringLiteral(value); }

}  // namespace

TIBSDomain::TIBSDomain() { AssignScale(QStringLiteral("0")); }

TIBSDomain::~TIBSDomain() {
    m_searchResults.reset();
    m_ddl.FreeItems();
    delete std::exchange(m_q, nullptr);
    delete std::exchange(m_trans, nullptr);
    DestroyListAndItems(m_dependencies);
    DestroyListAndItems(m_dependsOn);
    m_schema = nullptr;
}

QString TIBSDomain::TypeString() {
    return m_schema ? m_schema->ObjectTypeToString(otDomain, false) : QStringLiteral("Domain");
}

void TIBSDomain::Loaded() {
    TIBSFieldDef::Loaded();
    if (m_oldCheckConstraint != m_checkConstraint) m_oldCheckConstraint = m_checkConstraint;
}

void TIBSDomain::SetCheckConstraint(const QString& value) {
    if (value == m_checkConstraint) return;
    QString text = value;
    const QString left = [&] {
        qsizetype i = 0;
        while (i < text.size() && text.at(i).isSpace()) ++i;
        return text.mid(i);
    }();
    if (left.toUpper().startsWith(QLatin1String("CONSTRAINT "))) text = left.mid(11);
    text = text.trimmed();
    for (const QLatin1String keyword : {QLatin1String("CHECK("), QLatin1String("CHECK (")}) {
        const qsizetype at = text.toUpper().indexOf(keyword);
        if (at >= 0) {
            text.remove(at, keyword.size());
            text.chop(1);
        }
    }
    m_checkConstraint = text;
    if (IsLoading()) {
        m_oldCheckConstraint = text;
        static const QRegularExpression checkClause(QStringLiteral("^CHECK\\s*\\("), QRegularExpression::CaseInsensitiveOption);
        const QString stored = value.trimmed();
        m_catalogueCheck = checkClause.match(stored).hasMatch() ? stored : QString();
    }
    Changed();
}

QString TIBSDomain::GetDataTypeDescription() {
    const TKLR_Datatype t = GetDatatype();
    QString result = KLR_DatatypeSQL(t, m_schema);
    const QString length = GetLength();
    switch (t) {
    case dtBLOB:
        if (!GetSubtype().isEmpty()) result += QStringLiteral(" SUB_TYPE ") + GetSubtype();
        if (!length.isEmpty() && length != QLatin1String("0")) result += QStringLiteral(" SEGMENT SIZE ") + length;
        break;
    case dtChar:
    case dtVarChar: result += QLatin1Char('(') + length + QLatin1Char(')') + GetSQLArrayDefinition(); break;
    case dtDecimal:
    case dtNumeric: result += QStringLiteral("(%1,%2)%3").arg(length, GetScale(), GetSQLArrayDefinition()); break;
    default: result += GetSQLArrayDefinition(); break;
    }
    return result;
}

QString TIBSDomain::GetCreateSQL() {
    const TKLR_Datatype t = GetDatatype();
    QString sql = QStringLiteral("CREATE DOMAIN ") + GetDelimitedName() + QStringLiteral(" AS ") + kCRLF;
    sql += QLatin1Char(' ') + GetDataTypeDescription();
    const QString charset = GetCharacterSet();
    if (SupportsCharacterSet(t) && !charset.isEmpty() && (!m_schema || charset != m_schema->GetDefaultCharacterset()))
        sql += QStringLiteral(" CHARACTER SET ") + charset;
    sql += kCRLF;
    const QString def = GetDefault();
    if (!def.isEmpty()) {
        if (IsDateType(t)) {
            if (def == QLatin1String("NULL") || IsCurrentKeyword(def)) sql += QStringLiteral(" DEFAULT ") + def;
            else sql += QStringLiteral("DEFAULT ") + IBSStringLiteral(def);
        } else {
            static const QStringList kWords = {QStringLiteral("USER"),  QStringLiteral("NULL"),      QStringLiteral("NOW"),
                                               QStringLiteral("YESTERDAY"), QStringLiteral("TODAY"), QStringLiteral("TOMORROW")};
            if (kWords.contains(def)) sql += QStringLiteral(" DEFAULT ") + def;
            else if (IsTextType(t)) sql += QStringLiteral(" DEFAULT ") + TextDefault(def);
            else sql += QStringLiteral(" DEFAULT ") + def;
        }
        sql += kCRLF;
    }
    if (GetNotNULL()) sql += QStringLiteral(" NOT NULL") + kCRLF;
    if (!m_checkConstraint.trimmed().isEmpty()) {
        const bool asStored = !m_catalogueCheck.isEmpty() && m_checkConstraint == m_oldCheckConstraint;
        sql += (asStored ? QLatin1Char(' ') + m_catalogueCheck : QStringLiteral(" CHECK (") + m_checkConstraint + QLatin1Char(')')) + kCRLF;
    }
    if (SupportsCollation(t) && !GetCollation().isEmpty()) sql += QStringLiteral(" COLLATE ") + GetCollation();
    return sql;
}

QString TIBSDomain::GetAlterSQL() {
    const TKLR_Datatype t = GetDatatype();
    QString clauses;
    const QString def = GetDefault();
    if (def.isEmpty()) {
        if (!GetOldDefault().isEmpty()) clauses += QStringLiteral(" DROP DEFAULT");
    } else {
        static const QStringList kWords = {QStringLiteral("USER"), QStringLiteral("NULL"), QStringLiteral("YESTERDAY"),
                                           QStringLiteral("TODAY"), QStringLiteral("TOMORROW")};
        if (kWords.contains(def)) clauses += QStringLiteral(" SET DEFAULT ") + def;
        else if (def == QLatin1String("NOW")) clauses += QStringLiteral(" SET DEFAULT 'NOW'");
        else if (IsTextType(t)) clauses += QStringLiteral(" SET DEFAULT ") + TextDefault(def);
        // A date text is a literal here as in CREATE DOMAIN
        else if (IsDateType(t) && !IsCurrentKeyword(def)) clauses += QStringLiteral(" SET DEFAULT ") + IBSStringLiteral(def);
        else clauses += QStringLiteral(" SET DEFAULT ") + def;
    }
    if (!m_checkConstraint.trimmed().isEmpty() && m_checkConstraint != m_oldCheckConstraint)
        clauses += QStringLiteral(" ADD CONSTRAINT CHECK (") + m_checkConstraint + QLatin1Char(')');
    if (!m_oldCheckConstraint.trimmed().isEmpty() && m_checkConstraint.trimmed().isEmpty()) clauses += QStringLiteral(" DROP CONSTRAINT");
    if (!IsNew() && ((GetPriorDatatype() != dtUnknown && GetPriorDatatype() != GetStorageDatatype()) ||
                     (!GetPriorLength().isEmpty() && GetPriorLength() != GetLength())))
        clauses += QStringLiteral(" TYPE ") + GetDataTypeDescription();
    if (clauses.isEmpty()) return QString();
    return QStringLiteral("ALTER DOMAIN ") + GetDelimitedName() + clauses;
}

TDDLList* TIBSDomain::ExtractDDL(TMetadataExtractOptions options) {
    m_ddl.FreeItems();
    TIBSDescriptionTail descriptions(&m_ddl, this, options);
    const QString term = options.Contains(meoScript) ? QStringLiteral(";") : QString();
    if (options.Contains(meoModified)) {
        const QString oldCheck = m_oldCheckConstraint.trimmed();
        const QString newCheck = m_checkConstraint.trimmed();
        if (oldCheck != newCheck && !oldCheck.isEmpty() && !newCheck.isEmpty())
            m_ddl.Add(new TDDLItem(QStringLiteral("Alter Domain (Drop Constraint)"),
                                   QStringLiteral("ALTER DOMAIN %1 DROP CONSTRAINT%2").arg(GetDelimitedName(), term)));
        const QString alter = GetAlterSQL();
        if (!alter.isEmpty()) m_ddl.Add(new TDDLItem(QStringLiteral("Alter Domain"), alter + term));
    } else {
        m_ddl.Add(new TDDLItem(QStringLiteral("Create Domain"), GetCreateSQL() + term));
    }
    return &m_ddl;
}

QString TIBSDomain::GetDescriptionSQL(TMetadataExtractOptions) {
    const TIBSDatabase* ib = AsIBSchema(m_schema);
    if (ib && ib->ServerIsFirebird)
        return QStringLiteral("COMMENT ON DOMAIN %1 IS %2").arg(GetDelimitedName(), IBSStringLiteral(GetDescription()));
    QString name = GetName();
    name.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("update rdb$fields set rdb$description = :%1 where rdb$field_name = '%2'").arg(QStringLiteral("klr_idesc"), name);
}

void TIBSDomain::SaveToXMLFile(const QString&) {
    throw Exception(QStringLiteral("SaveToXMLFile not supported for object ") + ClassName());
}

void TIBSDomain::LoadFromXMLFile(const QString&) {
    throw Exception(QStringLiteral("LoadFromXMLFile not supported for object ") + ClassName());
}

TKLR_Transaction* TIBSDomain::Gettrans() {
    if (!m_trans) m_trans = KLR_GetTransaction(m_schema->GetConnection(), false);
    return m_trans;
}

TKLR_Cursor* TIBSDomain::Getq() {
    if (!m_q) {
        TKLR_Transaction* t = Gettrans();
        m_q = KLR_GetCursor(m_schema->GetConnection(), ClassName());
        m_q->SetTransaction(t);
    }
    return m_q;
}

TKLR_InterfaceList* TIBSDomain::GetDependencies() {
    if (m_dependencies) return m_dependencies;
    m_dependencies = new TKLR_InterfaceList(otDependency);
    auto* collected = new TKLR_InterfaceList(otDependency);
    TKLR_Cursor* q = Getq();
    try {
        q->GetSQL().SetText(QStringLiteral("select rdb$relation_name, rdb$field_name from rdb$relation_fields where "
                                           "rdb$field_source = %1 order by 1, 2")
                                .arg(IBSStringLiteral(GetName())));
        q->Open();
        TKLR_InterfaceList* relations = m_schema->GetRelations();
        while (!q->GetEof()) {
            const QString relation = IBSTrimmedField(q, 0);
            const QString column = IBSTrimmedField(q, 1);
            IKLR_BaseInterface* node = collected->ByName(relation, QString(), false);
            if (!node) {
                IKLR_BaseInterface* r = relations ? relations->ByName(relation, QString(), false) : nullptr;
                node = IBSNewDependency(r ? r->GetObjectType() : otRelation, relation);
                collected->Add(node);
            }
            node->Loading();
            if (auto* d = Supports<IKLR_Dependency>(node)) d->AddChildItem(column);
            node->Loaded();
            q->Next();
        }
        q->Close();
        Gettrans()->Commit();
    } catch (...) {
        try {
            q->Close();
            if (Gettrans()->GetInTransaction()) Gettrans()->Rollback();
        } catch (...) {
        }
        DestroyListAndItems(collected);
        throw;
    }
    m_dependencies->AddAll(collected, false);
    delete collected;
    m_dependencies->Sort();
    return m_dependencies;
}

TKLR_InterfaceList* TIBSDomain::GetDependsOn() {
    if (!m_dependsOn) m_dependsOn = new TKLR_InterfaceList(otDependency);
    return m_dependsOn;
}

void TIBSDomain::ClearDependencies() { DestroyListAndItems(m_dependencies); }
void TIBSDomain::ClearDependsOn() { DestroyListAndItems(m_dependsOn); }

TSearchResults* TIBSDomain::Search(const QString& text, TFindOptions options) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    const bool cs = options.Contains(foCaseSensitive);
    const QString needle = cs ? text : text.toUpper();
    if (!options.Contains(foNoName)) {
        const QString name = cs ? GetName() : GetName().toUpper();
        const bool hit = options.Contains(foPartialMatch) ? name.contains(needle) : name == needle;
        if (hit) m_searchResults->AddResult(this, srName, this, -1, GetName());
    }
    const QStringList lines = m_checkConstraint.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = cs ? lines.at(i) : lines.at(i).toUpper();
        if (!m_checkConstraint.isEmpty() && line.contains(needle)) m_searchResults->AddResult(this, srSource, this, i + 1, lines.at(i));
    }
    return m_searchResults.get();
}

TMessageList* TIBSDomain::SaveMessages() {
    TMessageList* result = TIBSFieldDef::SaveMessages();
    if (GetDataTypeString() == QLatin1String("Unknown"))
        AddMessage(mlError, TypeString() + QLatin1Char(' ') + GetName() + QStringLiteral(" has no datatype."));
    const TKLR_Datatype s = GetStorageDatatype();
    if (s == dtDecimal || s == dtNumeric) {
        if (GetLength().isEmpty()) AddMessage(mlError, QStringLiteral("Domain ") + GetName() + QStringLiteral(" has no length."));
        if (GetScale().isEmpty()) AddMessage(mlError, QStringLiteral("Domain ") + GetName() + QStringLiteral(" has no scale."));
    } else if ((s == dtChar || s == dtVarChar) && GetLength().isEmpty()) {
        AddMessage(mlError, QStringLiteral("Domain ") + GetName() + QStringLiteral(" has no length."));
    }
    return result;
}

IKLR_BaseInterface* TIBSDomain::Copy() {
    IKLR_BaseInterface* result = TIBSFieldDef::Copy();
    if (auto* c = dynamic_cast<TIBSDomain*>(AsIBSFieldDef(result))) {
        c->Loading();
        c->m_schema = m_schema;
        c->SetCheckConstraint(m_checkConstraint);
        c->Loaded();
    }
    return result;
}

void TIBSDomain::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSFieldDef::ModifyFromChangedCopy(copy);
    if (auto* c = dynamic_cast<TIBSDomain*>(AsIBSFieldDef(copy))) {
        // The change was saved: the taken check constraint is the new baseline, and a changed
        // one is no longer the catalogue's text read before
        if (c->m_checkConstraint != m_checkConstraint) m_catalogueCheck.clear();
        m_checkConstraint = c->m_checkConstraint;
        m_oldCheckConstraint = c->m_checkConstraint;
    }
}
