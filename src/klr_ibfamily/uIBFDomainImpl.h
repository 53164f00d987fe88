// The bodies of TDomainT; included only by the module unit that instantiates it
#pragma once

#include <QtCore/QRegularExpression>

#include "uIBFDependency.h"
#include "uIBFDomain.h"
#include "uIBFFieldDefImpl.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"

namespace ibfdomain {

// Separates the clauses of CREATE DOMAIN; the one-line ALTER DOMAIN statement doesn't use it.
inline const QString kCRLF = QStringLiteral("\r\n");

inline bool IsDateType(TKLR_Datatype t) { return t == dtDate || t == dtTime || t == dtDateTime; }
inline bool IsTextType(TKLR_Datatype t) { return t == dtChar || t == dtVarChar || t == dtBLOB; }
// These words are evaluated by the server, so a default holding one must stay unquoted; the test
// ignores case.
inline bool IsCurrentKeyword(const QString& text) {
    const QString u = text.toUpper();
    return u == QLatin1String("CURRENT_TIME") || u == QLatin1String("CURRENT_DATE") || u == QLatin1String("CURRENT_TIMESTAMP");
}
// A held default of a text column as SQL: the empty-string marker as it stands, else a literal
inline QString TextDefault(const QString& value) { return value == QLatin1String("''") ? value : IBSStringLiteral(value); }

}  // namespace ibfdomain

// The cursor goes before the transaction it was attached to in Getq. Both dependency lists are
// destroyed together with their nodes, while the schema pointer is only cleared because the domain
// doesn't own it.
template <class FD, class Fam, class I>
TDomainT<FD, Fam, I>::~TDomainT() {
    m_searchResults.reset();
    m_ddl.FreeItems();
    delete std::exchange(m_q, nullptr);
    delete std::exchange(m_trans, nullptr);
    DestroyListAndItems(m_dependencies);
    DestroyListAndItems(m_dependsOn);
    m_schema = nullptr;
}

// Takes the loaded condition as the baseline that GetAlterSQL and ExtractDDL compare against, so a
// freshly loaded domain yields no check clause.
template <class FD, class Fam, class I>
void TDomainT<FD, Fam, I>::Loaded() {
    FD::Loaded();
    m_oldCheckConstraint = m_checkConstraint;
}

// Reduces the text to the bare condition. For " CONSTRAINT CHECK (VALUE > 0) " the leading space
// and the 11 characters of "CONSTRAINT " go, trimming leaves "CHECK (VALUE > 0)", and removing the
// keyword and the last character leaves "VALUE > 0". A bare condition passes through merely
// trimmed.
template <class FD, class Fam, class I>
void TDomainT<FD, Fam, I>::SetCheckConstraint(const QString& value) {
    // The raw argument is compared with the stripped condition, so only a repeated bare condition
    // returns here, without a change notification.
    if (value == m_checkConstraint) return;
    QString text = value;
    const QString left = [&] {
        qsizetype i = 0;
        while (i < text.size() && text.at(i).isSpace()) ++i;
        return text.mid(i);
    }();
    if (left.toUpper().startsWith(QLatin1String("CONSTRAINT "))) text = left.mid(11);
    // Trimming has to come before the loop, which drops the last character on the assumption that
    // it is the closing parenthesis.
    text = text.trimmed();
    for (const QLatin1String keyword : {QLatin1String("CHECK("), QLatin1String("CHECK (")}) {
        const qsizetype at = text.toUpper().indexOf(keyword);
        if (at >= 0) {
            text.remove(at, keyword.size());
            text.chop(1);
        }
    }
    m_checkConstraint = text;
    // While loading, the value is also the baseline, and the full clause is kept as read so that
    // GetCreateSQL can write it back unchanged. A bare condition has no such clause and leaves
    // m_catalogueCheck empty.
    if (this->IsLoading()) {
        m_oldCheckConstraint = text;
        static const QRegularExpression checkClause(QStringLiteral("^CHECK\\s*\\("), QRegularExpression::CaseInsensitiveOption);
        const QString stored = value.trimmed();
        m_catalogueCheck = checkClause.match(stored).hasMatch() ? stored : QString();
    }
    this->Changed();
}

// Shared by CREATE DOMAIN and the TYPE clause of ALTER DOMAIN, so both spell a type alike. For
// DECIMAL and NUMERIC the length serves as the precision: length 15 and scale 2 give (15,2).
template <class FD, class Fam, class I>
QString TDomainT<FD, Fam, I>::GetDataTypeDescription() {
    const TKLR_Datatype t = GetDatatype();
    QString result = KLR_DatatypeSQL(t, m_schema);
    const QString length = GetLength();
    switch (t) {
    case dtBLOB:
        if (!GetSubtype().isEmpty()) result += QStringLiteral(" SUB_TYPE ") + GetSubtype();
        // For a BLOB the length is the segment size; empty or "0" means none was given and leaves
        // the clause out.
        if (!length.isEmpty() && length != QLatin1String("0")) result += QStringLiteral(" SEGMENT SIZE ") + length;
        break;
    case dtChar:
    case dtVarChar: result += QLatin1Char('(') + length + QLatin1Char(')') + this->GetSQLArrayDefinition(); break;
    case dtDecimal:
    case dtNumeric: result += QStringLiteral("(%1,%2)%3").arg(length, GetScale(), this->GetSQLArrayDefinition()); break;
    default: result += this->GetSQLArrayDefinition(); break;
    }
    return result;
}

// Builds the clauses in a fixed order: type, character set, default, NOT NULL, check, collation.
// Empty parts are skipped, and no terminator is added because ExtractDDL appends it for scripts.
template <class FD, class Fam, class I>
QString TDomainT<FD, Fam, I>::GetCreateSQL() {
    using namespace ibfdomain;
    const TKLR_Datatype t = GetDatatype();
    QString sql = QStringLiteral("CREATE DOMAIN ") + this->GetDelimitedName() + QStringLiteral(" AS ") + kCRLF;
    sql += QLatin1Char(' ') + GetDataTypeDescription();
    const QString charset = GetCharacterSet();
    // The schema's default character set is left implicit. Without a schema there is nothing to
    // compare with, so any set given is written out.
    if (SupportsCharacterSet(t) && !charset.isEmpty() && (!m_schema || charset != m_schema->GetDefaultCharacterset()))
        sql += QStringLiteral(" CHARACTER SET ") + charset;
    sql += kCRLF;
    const QString def = GetDefault();
    if (!def.isEmpty()) sql += Fam::DomainDefaultClause(t, def) + kCRLF;
    if (GetNotNULL()) sql += QStringLiteral(" NOT NULL") + kCRLF;
    if (!m_checkConstraint.trimmed().isEmpty()) {
        // The clause read from the catalogue is valid only while the condition still equals its
        // baseline; after an edit the clause is rebuilt from the condition.
        const bool asStored = !m_catalogueCheck.isEmpty() && m_checkConstraint == m_oldCheckConstraint;
        sql += (asStored ? QLatin1Char(' ') + m_catalogueCheck : QStringLiteral(" CHECK (") + m_checkConstraint + QLatin1Char(')')) + kCRLF;
    }
    if (SupportsCollation(t) && !GetCollation().isEmpty()) sql += QStringLiteral(" COLLATE ") + GetCollation();
    return sql;
}

// Collects only the clauses whose value differs from its baseline and returns an empty string when
// there are none, which ExtractDDL takes as no statement. When one check replaces another, only
// the ADD is written here; the matching DROP comes from ExtractDDL and must run first.
template <class FD, class Fam, class I>
QString TDomainT<FD, Fam, I>::GetAlterSQL() {
    using namespace ibfdomain;
    const TKLR_Datatype t = GetDatatype();
    QString clauses;
    const QString def = GetDefault();
    // The default only where it changed: a domain keeps its default through other changes
    if (def.isEmpty()) {
        // An emptied default needs dropping only if there was one before.
        if (!this->GetOldDefault().isEmpty()) clauses += QStringLiteral(" DROP DEFAULT");
    } else if (this->IsNew() || def != this->GetOldDefault()) {
        static const QStringList kDateWords = {QStringLiteral("YESTERDAY"), QStringLiteral("TODAY"), QStringLiteral("TOMORROW")};
        // The order of these tests matters: on a VARCHAR domain, USER must be caught here, or the
        // text branch below would turn it into the literal 'USER'. The words match only in upper
        // case.
        if (def == QLatin1String("USER") || def == QLatin1String("NULL")) clauses += QStringLiteral(" SET DEFAULT ") + def;
        else if (kDateWords.contains(def)) clauses += QStringLiteral(" SET DEFAULT ") + (Fam::DateWordDefaultsQuoted ? IBSStringLiteral(def) : def);
        else if (def == QLatin1String("NOW")) clauses += QStringLiteral(" SET DEFAULT 'NOW'");
        else if (IsTextType(t)) clauses += QStringLiteral(" SET DEFAULT ") + TextDefault(def);
        // A date text is a literal here as in CREATE DOMAIN
        else if (IsDateType(t) && !IsCurrentKeyword(def)) clauses += QStringLiteral(" SET DEFAULT ") + IBSStringLiteral(def);
        else clauses += QStringLiteral(" SET DEFAULT ") + def;
    }
    if (!m_checkConstraint.trimmed().isEmpty() && m_checkConstraint != m_oldCheckConstraint)
        clauses += QStringLiteral(" ADD CONSTRAINT CHECK (") + m_checkConstraint + QLatin1Char(')');
    // A condition of nothing but spaces counts as removed, the same test by which GetCreateSQL
    // omits it.
    if (!m_oldCheckConstraint.trimmed().isEmpty() && m_checkConstraint.trimmed().isEmpty()) clauses += QStringLiteral(" DROP CONSTRAINT");
    const TKLR_Datatype prior = this->GetPriorDatatype();
    // Compares datatype and length with their prior values, where dtUnknown or an empty length
    // means no prior value is known. A VARCHAR going from 20 to 30 gives TYPE VARCHAR(30).
    if (!this->IsNew() && ((prior != dtUnknown && prior != this->GetStorageDatatype()) ||
                           (!this->GetPriorLength().isEmpty() && this->GetPriorLength() != GetLength())))
        clauses += QStringLiteral(" TYPE ") + GetDataTypeDescription();
    if (clauses.isEmpty()) return QString();
    return QStringLiteral("ALTER DOMAIN ") + this->GetDelimitedName() + clauses;
}

// Rebuilds the domain's own list on each call, so items from an earlier extraction are gone
// afterwards and the caller must not free the result.
template <class FD, class Fam, class I>
TDDLList* TDomainT<FD, Fam, I>::ExtractDDL(TMetadataExtractOptions options) {
    m_ddl.FreeItems();
    const QString term = options.Contains(meoScript) ? QStringLiteral(";") : QString();
    if (options.Contains(meoModified)) {
        const QString oldCheck = m_oldCheckConstraint.trimmed();
        const QString newCheck = m_checkConstraint.trimmed();
        // Needed only when one condition replaces another, since GetAlterSQL handles a plain
        // addition or removal by itself. From VALUE > 0 to VALUE > 5, the drop is one item and the
        // ALTER with the ADD follows as the next.
        if (oldCheck != newCheck && !oldCheck.isEmpty() && !newCheck.isEmpty())
            m_ddl.Add(new TDDLItem(QStringLiteral("Alter Domain (Drop Constraint)"),
                                   QStringLiteral("ALTER DOMAIN %1 DROP CONSTRAINT%2").arg(this->GetDelimitedName(), term)));
        const QString alter = GetAlterSQL();
        if (!alter.isEmpty()) m_ddl.Add(new TDDLItem(QStringLiteral("Alter Domain"), alter + term));
    } else {
        m_ddl.Add(new TDDLItem(QStringLiteral("Create Domain"), GetCreateSQL() + term));
    }
    Fam::AddDomainDescription(*this, &m_ddl, options);
    return &m_ddl;
}

// The first form carries the description in the statement. The second leaves the parameter
// klr_idesc open, so whoever runs it must supply the text.
template <class FD, class Fam, class I>
QString TDomainT<FD, Fam, I>::GetDescriptionSQL(TMetadataExtractOptions) {
    if (Fam::Firebird3Forms(m_schema))
        return QStringLiteral("COMMENT ON DOMAIN %1 IS %2").arg(this->GetDelimitedName(), IBSStringLiteral(GetDescription()));
    QString name = this->GetName();
    // The name sits inside a quoted literal here, so its own quotes are doubled.
    name.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("update rdb$fields set rdb$description = :%1 where rdb$field_name = '%2'").arg(QStringLiteral("klr_idesc"), name);
}

template <class FD, class Fam, class I>
void TDomainT<FD, Fam, I>::SaveToXMLFile(const QString&) {
    throw Exception(QStringLiteral("SaveToXMLFile not supported for object ") + this->ClassName());
}

template <class FD, class Fam, class I>
void TDomainT<FD, Fam, I>::LoadFromXMLFile(const QString&) {
    throw Exception(QStringLiteral("LoadFromXMLFile not supported for object ") + this->ClassName());
}

// Created on first use and kept until the destructor; a schema must have been set.
template <class FD, class Fam, class I>
TKLR_Transaction* TDomainT<FD, Fam, I>::Gettrans() {
    if (!m_trans) m_trans = KLR_GetTransaction(m_schema->GetConnection(), false);
    return m_trans;
}

// The cursor is attached to the domain's own transaction, so GetDependencies can commit or roll
// back its reading by itself.
template <class FD, class Fam, class I>
TKLR_Cursor* TDomainT<FD, Fam, I>::Getq() {
    if (!m_q) {
        TKLR_Transaction* t = Gettrans();
        m_q = KLR_GetCursor(m_schema->GetConnection(), this->ClassName());
        m_q->SetTransaction(t);
    }
    return m_q;
}

// Queries the catalogue once and returns the kept list until ClearDependencies. Rows become one
// node per relation: the rows EMP/BONUS and EMP/SALARY give a single node EMP with two children.
template <class FD, class Fam, class I>
TKLR_InterfaceList* TDomainT<FD, Fam, I>::GetDependencies() {
    if (m_dependencies) return m_dependencies;
    m_dependencies = new TKLR_InterfaceList(otDependency);
    // Nodes are gathered in a separate list so that a failure halfway can discard them without
    // touching m_dependencies.
    auto* collected = new TKLR_InterfaceList(otDependency);
    TKLR_Cursor* q = Getq();
    try {
        q->GetSQL().SetText(QStringLiteral("select rdb$relation_name, rdb$field_name from rdb$relation_fields where "
                                           "rdb$field_source = %1 order by 1, 2")
                                .arg(IBSStringLiteral(this->GetName())));
        q->Open();
        TKLR_InterfaceList* relations = m_schema->GetRelations();
        while (!q->GetEof()) {
            const QString relation = IBSTrimmedField(q, 0);
            const QString column = IBSTrimmedField(q, 1);
            IKLR_BaseInterface* node = collected->ByName(relation, QString(), false);
            if (!node) {
                // The schema's list supplies the object's real type; a relation not found there is
                // entered as otRelation.
                IKLR_BaseInterface* r = relations ? relations->ByName(relation, QString(), false) : nullptr;
                node = IBFNewDependency<Fam>(r ? r->GetObjectType() : otRelation, relation);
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
        // Errors during the clean-up are swallowed so that the caller receives the original
        // exception.
        try {
            q->Close();
            if (Gettrans()->GetInTransaction()) Gettrans()->Rollback();
        } catch (...) {
        }
        DestroyListAndItems(collected);
        throw;
    }
    // The nodes move to m_dependencies, so only the temporary list itself is deleted, unlike on
    // the failure path, where its items go too.
    m_dependencies->AddAll(collected, false);
    delete collected;
    m_dependencies->Sort();
    return m_dependencies;
}

// Nothing adds to this list here; it is created so that callers get an empty list rather than
// null.
template <class FD, class Fam, class I>
TKLR_InterfaceList* TDomainT<FD, Fam, I>::GetDependsOn() {
    if (!m_dependsOn) m_dependsOn = new TKLR_InterfaceList(otDependency);
    return m_dependsOn;
}

// The results belong to the domain and are cleared by the next search. Without foCaseSensitive
// both the text and the lines are upper-cased for comparing, but a hit reports the line as
// written.
template <class FD, class Fam, class I>
TSearchResults* TDomainT<FD, Fam, I>::Search(const QString& text, TFindOptions options) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    const bool cs = options.Contains(foCaseSensitive);
    const QString needle = cs ? text : text.toUpper();
    if (IBFSearchNameMatches(this->GetName(), text, options))
        m_searchResults->AddResult(this, srName, this, -1, this->GetName());
    // The CRLF pair stands first in the pattern so that it counts as one break; otherwise each
    // such break would add an empty line and shift the line numbers.
    const QStringList lines = m_checkConstraint.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = cs ? lines.at(i) : lines.at(i).toUpper();
        // Splitting an empty condition still yields one empty line, which an empty search text
        // would match, hence the test. Line numbers start at 1.
        if (!m_checkConstraint.isEmpty() && line.contains(needle)) m_searchResults->AddResult(this, srSource, this, i + 1, lines.at(i));
    }
    return m_searchResults.get();
}

// Adds the domain's checks to the inherited ones. DECIMAL and NUMERIC need a length and a scale,
// CHAR and VARCHAR a length. A scale of "0", the starting value, counts as given.
template <class FD, class Fam, class I>
TMessageList* TDomainT<FD, Fam, I>::SaveMessages() {
    TMessageList* result = FD::SaveMessages();
    const QString name = this->GetName();
    if (this->GetDataTypeString() == QLatin1String("Unknown"))
        this->AddMessage(mlError, TypeString() + QLatin1Char(' ') + name + QStringLiteral(" has no datatype."));
    const TKLR_Datatype s = this->GetStorageDatatype();
    if (s == dtDecimal || s == dtNumeric) {
        if (GetLength().isEmpty()) this->AddMessage(mlError, QStringLiteral("Domain ") + name + QStringLiteral(" has no length."));
        if (GetScale().isEmpty()) this->AddMessage(mlError, QStringLiteral("Domain ") + name + QStringLiteral(" has no scale."));
    } else if ((s == dtChar || s == dtVarChar) && GetLength().isEmpty()) {
        this->AddMessage(mlError, QStringLiteral("Domain ") + name + QStringLiteral(" has no length."));
    }
    return result;
}

// The check is set between Loading and Loaded so that it becomes the copy's baseline too, and
// later edits to the copy show up as changes. It is passed without its CHECK wrapper, so the copy
// composes the clause itself.
template <class FD, class Fam, class I>
IKLR_BaseInterface* TDomainT<FD, Fam, I>::Copy() {
    IKLR_BaseInterface* result = FD::Copy();
    if (TDomainT* c = Other(result)) {
        c->Loading();
        c->m_schema = m_schema;
        c->SetCheckConstraint(m_checkConstraint);
        c->Loaded();
    }
    return result;
}

// Takes over the copy's condition as both the current value and the baseline, so the next
// GetAlterSQL doesn't write the same check change again. If the object isn't of this class, only
// the inherited part runs.
template <class FD, class Fam, class I>
void TDomainT<FD, Fam, I>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    FD::ModifyFromChangedCopy(copy);
    if (TDomainT* c = Other(copy)) {
        // The change was saved: the taken check constraint is the new baseline, and a changed
        // one is no longer the catalogue's text read before
        if (c->m_checkConstraint != m_checkConstraint) m_catalogueCheck.clear();
        m_checkConstraint = c->m_checkConstraint;
        m_oldCheckConstraint = c->m_checkConstraint;
    }
}
