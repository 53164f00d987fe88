// The bodies of TTriggerT; included only by the module unit that instantiates it
#pragma once

#include "tvXMLParser.h"
#include "uSourceFile.h"
#include "uIBFConstraint.h"
#include "uIBFFieldDef.h"
#include "uIBFTrigger.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"

namespace ibftrigger {

inline const QString kCRLF = QStringLiteral("\r\n");

// Without trailing blanks and control characters
inline QString TrimRightControls(const QString& text) {
    // Cuts everything up to and including the space character, so tabs and line ends go too: "end
    // \r\n" becomes "end". A text made only of such characters becomes empty.
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).unicode() <= ' ') --n;
    return text.left(n);
}

// The last line gets its line end as well: "a" and "b" give "a\r\nb\r\n". An empty list gives an
// empty string.
inline QString JoinLines(const QStringList& lines) {
    QString s;
    for (const QString& l : lines) s += l + kCRLF;
    return s;
}

// Uses the same SetText that stores a trigger's source, so a finished statement is cut into lines
// by the same rule as its body.
inline QStringList SplitLines(const QString& text) {
    KStringList l;
    l.SetText(text);
    return l.Lines();
}

}  // namespace ibftrigger

template <class B, class Fam, class I>
TTriggerT<B, Fam, I>::~TTriggerT() {
    m_source.Clear();
    m_forUpdateOfColumns.Clear();
    m_grantee.reset();
    m_relation = nullptr;
    m_searchResults.reset();
}

// A query for IKLR_Grantee is redirected to the helper object and creates it if needed; for other
// interfaces the trigger itself is the object to ask.
template <class B, class Fam, class I>
IInterface* TTriggerT<B, Fam, I>::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Grantee::IID) return GetGrantee();
    return this;
}

template <class B, class Fam, class I>
IKLR_Grantee* TTriggerT<B, Fam, I>::GetGrantee() {
    // Schema and name are read when the first call builds the object, so both have to be set by
    // then. The pointer returned stays owned by the trigger.
    if (!m_grantee) m_grantee = std::make_unique<typename Fam::LoadingGrantee>(this->GetSchema(), this->GetName(), gtTrigger);
    return m_grantee.get();
}

// BEFORE wins when the set holds it; everything else, an empty set included, gives AFTER.
// GetCreateSQL can blank the word afterwards, GetAlterTriggerSQL uses it as it comes.
template <class B, class Fam, class I>
QString TTriggerT<B, Fam, I>::PhaseWord() const {
    return m_fireTiming.Contains(tftBefore) ? QStringLiteral("BEFORE") : QStringLiteral("AFTER");
}

// With insert and delete set, the multi-action form gives "INSERT OR DELETE", while the single
// form stops at the first match and gives "INSERT". An empty set gives no word in the first form
// and "DELETE" in the second.
template <class B, class Fam, class I>
QString TTriggerT<B, Fam, I>::OperationWords() const {
    if (!Fam::MultiActionTriggers) {
        if (m_fireOperations.Contains(tfoInsert)) return QStringLiteral("INSERT");
        if (m_fireOperations.Contains(tfoUpdate)) return QStringLiteral("UPDATE");
        return QStringLiteral("DELETE");
    }
    QString s;
    const auto add = [&](TKLR_TriggerFireOperation op, const char* word) {
        if (!m_fireOperations.Contains(op)) return;
        s += (s.isEmpty() ? QString() : QStringLiteral(" OR ")) + QLatin1String(word);
    };
    add(tfoInsert, "INSERT");
    add(tfoUpdate, "UPDATE");
    add(tfoDelete, "DELETE");
    return s;
}

template <class B, class Fam, class I>
QString TTriggerT<B, Fam, I>::TableReference() {
    if (m_relation) return m_relation->GetDelimitedName();
    IKLR_Schema* schema = this->GetSchema();
    return schema ? schema->GetObjectDelimitedName(m_relationName, false) : m_relationName;
}

// The name without delimiting, used in the comment block of a script; the statements take
// TableReference instead.
template <class B, class Fam, class I>
QString TTriggerT<B, Fam, I>::RelationDisplayName() {
    return m_relation ? m_relation->GetName() : m_relationName;
}

// Display text only. Unlike PhaseWord it leaves the timing out when none is set. Before, insert
// and update at position 3 read "Before Insert/Update (3)" with multi-action triggers and "Before
// Insert (3)" without.
template <class B, class Fam, class I>
QString TTriggerT<B, Fam, I>::GetExtendedText() {
    QString s;
    if (m_fireTiming.Contains(tftBefore)) s = QStringLiteral("Before ");
    else if (m_fireTiming.Contains(tftAfter)) s = QStringLiteral("After ");
    else if (m_fireTiming.Contains(tftInsteadOf)) s = QStringLiteral("Instead Of ");
    if (Fam::MultiActionTriggers) {
        QStringList words;
        if (m_fireOperations.Contains(tfoInsert)) words << QStringLiteral("Insert");
        if (m_fireOperations.Contains(tfoUpdate)) words << QStringLiteral("Update");
        if (m_fireOperations.Contains(tfoDelete)) words << QStringLiteral("Delete");
        s += words.join(QLatin1Char('/'));
    } else if (m_fireOperations.Contains(tfoInsert)) {
        s += QStringLiteral("Insert");
    } else if (m_fireOperations.Contains(tfoUpdate)) {
        s += QStringLiteral("Update");
    } else if (m_fireOperations.Contains(tfoDelete)) {
        s += QStringLiteral("Delete");
    }
    return s + QStringLiteral(" (%1)").arg(m_position);
}

// ---------------------------------------------------------------------------------------------
// Attributes

template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::SetActive(bool value) {
    // Assigning the value already held returns before Changed(), so it does not mark the trigger
    // changed. The setters for timing, operations, position and description keep the same rule.
    if (value == m_active) return;
    m_active = value;
    this->Changed();
}

template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::SetFireTiming(TKLR_TriggerFireTiming value) {
    if (value == m_fireTiming) return;
    m_fireTiming = value;
    this->Changed();
}

template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::SetFireOperations(TKLR_TriggerFireOperations value) {
    if (value == m_fireOperations) return;
    m_fireOperations = value;
    this->Changed();
}

template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::SetPosition(int value) {
    if (value == m_position) return;
    // The comparison above uses the full int, the field keeps 16 bits, so positions from 0 to
    // 65535 are stored as given.
    m_position = uint16_t(value);
    this->Changed();
}

template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::SetDescription(const QString& value) {
    if (value == m_description) return;
    m_description = value;
    this->Changed();
}

template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::SetWhenCondition(const QString& value) {
    // An empty value passes without effect, so code that assigns all attributes of the generic
    // interface can do so without an error. The other setters of fixed attributes work alike and
    // store nothing.
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("When Condition"), this->GetName());
}

template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::SetRefOldAs(const QString& value) {
    // Case does not matter: "old" is accepted like "OLD", and GetRefOldAs goes on answering "OLD".
    if (!value.isEmpty() && value.compare(QLatin1String("OLD"), Qt::CaseInsensitive) != 0)
        throw EAttributeCannotBeModified(QStringLiteral("Old Ref"), this->GetName());
}

template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::SetRefNewAs(const QString& value) {
    if (!value.isEmpty() && value.compare(QLatin1String("NEW"), Qt::CaseInsensitive) != 0)
        throw EAttributeCannotBeModified(QStringLiteral("New Ref"), this->GetName());
}

template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::SetForUpdateOfColumns(const KStringList& columns) {
    if (!columns.IsEmpty()) throw EAttributeCannotBeModified(QStringLiteral("For Update Of Columns"), this->GetName());
}

template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::SetFireType(TKLR_TriggerFireType value) {
    if (value != tftRow)
        throw EAttributeCannotBeModified(QStringLiteral("Fire Type to anything other than per \"row\""), this->GetName());
}

// A getter that also tidies the stored lines, without calling Changed(), since dropping the
// keyword is no edit. Blank lines at the top are dropped too, because they could hide an AS
// standing on a line of its own.
template <class B, class Fam, class I>
QString TTriggerT<B, Fam, I>::GetSource() {
    const QString stored = m_source.Text();
    QString text = stored;
    // Handles a keyword followed by a space on the same line: "as begin" becomes "begin". Three
    // characters are removed, the keyword and its space.
    if (text.toUpper().startsWith(QLatin1String("AS "))) text.remove(0, 3);
    if (text != stored) m_source.SetText(text);
    while (m_source.Count() > 0 && m_source[0].trimmed().isEmpty()) m_source.Delete(0);
    // Handles the keyword alone on its line, which the test above misses because a line end
    // follows it instead of a space.
    if (m_source.Count() > 0 && m_source[0].trimmed().compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) m_source.Delete(0);
    return m_source.Text();
}

template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::SetSource(const QString& value) {
    // The joined lines can end in a line break that the new text lacks, so both sides are trimmed
    // before comparing: "end" and "end\r\n" count as the same source.
    if (ibftrigger::TrimRightControls(m_source.Text()) == ibftrigger::TrimRightControls(value)) return;
    // Split at CR LF, LF or CR: the lines carry no line ends of their own
    m_source.SetText(value);
    this->Changed();
}

template <class B, class Fam, class I>
QString TTriggerT<B, Fam, I>::GetDescriptionSQL(TMetadataExtractOptions) {
    // The first form carries the description as a literal. The second leaves it as the parameter
    // :klr_idesc, which whoever runs the statement has to fill, and it names the trigger by a
    // quoted string because it is compared with a catalogue value.
    if (Fam::Firebird3Forms(this->GetSchema()))
        return QStringLiteral("COMMENT ON TRIGGER %1 IS %2").arg(this->GetDelimitedName(), IBSStringLiteral(m_description));
    return QStringLiteral("update rdb$triggers set rdb$description = :klr_idesc where rdb$trigger_name = ") +
           IBSQuotedLiteral(this->GetName());
}

// ---------------------------------------------------------------------------------------------
// Statements

template <class B, class Fam, class I>
QString TTriggerT<B, Fam, I>::GetCreateSQL() {
    QString phase = PhaseWord();
    if (Fam::CreateTimingFromSet && !m_fireTiming.Contains(tftBefore) && !m_fireTiming.Contains(tftAfter)) phase.clear();
    // An active trigger at position 0 gives "CREATE TRIGGER T FOR ORDERS ACTIVE BEFORE INSERT
    // POSITION 0 AS", then the body on the next line. The body is filled in last, so text such as
    // '%1' inside it is not taken for a placeholder.
    return QStringLiteral("CREATE TRIGGER %1 FOR %2 %3 %4 %5 POSITION %6 %7")
        .arg(this->GetDelimitedName(), TableReference(), ActivityWord(), phase, OperationWords())
        .arg(m_position)
        .arg(QStringLiteral("AS") + ibftrigger::kCRLF + GetSource());
}

template <class B, class Fam, class I>
QString TTriggerT<B, Fam, I>::GetAlterTriggerSQL() {
    // ALTER TRIGGER names no table, so there is no FOR part here. GetSource returns the body
    // without its keyword, which is why AS stands in the pattern. As in CREATE, the body is filled
    // in last.
    return QStringLiteral("ALTER TRIGGER %1 %2 %3 %4 POSITION %5 AS%6%7")
        .arg(this->GetDelimitedName(), ActivityWord(), PhaseWord(), OperationWords())
        .arg(m_position)
        .arg(ibftrigger::kCRLF, GetSource());
}

template <class B, class Fam, class I>
TDDLList* TTriggerT<B, Fam, I>::ExtractDDL(TMetadataExtractOptions options) {
    // The base call comes first and yields the list that is returned; the trigger's own statements
    // and then the description follow it.
    TDDLList* list = B::ExtractDDL(options);
    AddStatements(list, options);
    // An extraction left by an error gets no description
    Fam::AddTriggerDescription(*this, list, options);
    return list;
}

// The cases are tested in order: header only, marked for deletion, modified, and last the full
// CREATE. The first three return, so at most one of ALTER, CREATE and the empty version is
// written.
template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::AddStatements(TDDLList*, TMetadataExtractOptions options) {
    using namespace ibftrigger;
    const bool script = options.Contains(meoScript);
    const QString term = script ? QStringLiteral(";") : QString();
    // This case wins over the other options: no comments, no drop and no script framing are
    // written with it. The table name is filled into the second text separately, so each text
    // counts its own placeholders from %1.
    if (options.Contains(meoTriggerHeader)) {
        // The header kept, the body one statement that touches no row
        const QString sql = QStringLiteral("ALTER TRIGGER %1 %2 %3 %4 POSITION %5 AS ")
                                .arg(this->GetDelimitedName(), ActivityWord(), PhaseWord(), OperationWords())
                                .arg(m_position) +
                            QStringLiteral("\n\rBEGIN\n\r DELETE FROM %1 WHERE 1 = 0; /* dummy statement */ \n\rEND").arg(TableReference());
        this->AddDDLItem(sql, QStringLiteral("Empty Trigger"));
        return;
    }
    QStringList lines;
    if (options.Contains(meoComments)) {
        // Both rules of the box are 80 characters wide: a slash and 79 stars at the top, a space,
        // 78 stars and a slash at the bottom.
        lines << QStringLiteral("/") + QString(79, QLatin1Char('*'));
        lines << QStringLiteral(" * Trigger ") + this->GetName() + QStringLiteral(" on table/view ") + RelationDisplayName();
        lines << QStringLiteral(" ") + QString(78, QLatin1Char('*')) + QStringLiteral("/");
    }
    // Does not return, so with this option the drop is followed by the statement that makes the
    // trigger again.
    if (options.Contains(meoDrop)) this->AddDDLItem(GetDropSQL() + term, QStringLiteral("Drop Trigger"));
    if (this->IsMarkedForDeletion()) {
        this->AddDDLItem(GetDropSQL() + term, QStringLiteral("Drop Trigger"));
        return;
    }
    const TIBFTriggerTerms terms = Fam::TriggerScriptTerms();
    if (options.Contains(meoModified)) {
        // Replaces the comment lines gathered above, so an ALTER is written without the comment
        // block.
        lines = SplitLines(GetAlterTriggerSQL());
        if (script) {
            lines.prepend(terms.SetTerm);
            lines << terms.Term << terms.ResetTerm;
        }
        this->AddDDLItem(JoinLines(lines), QStringLiteral("Alter Trigger"));
        return;
    }
    // The comment text brings its own line end: an empty line follows it
    const QString comments = JoinLines(lines);
    // The later prepend ends up in front, so the order is comments, terminator line, CREATE,
    // closing lines. Without comments the prepended string is empty and leaves one blank line at
    // the top.
    lines = SplitLines(GetCreateSQL());
    if (script) lines.prepend(terms.SetTerm);
    lines.prepend(comments);
    if (script) lines << terms.Term << terms.ResetTerm;
    this->AddDDLItem(JoinLines(lines), QStringLiteral("Create Trigger"));
}

// ---------------------------------------------------------------------------------------------
// Validation, search, copies

template <class B, class Fam, class I>
TMessageList* TTriggerT<B, Fam, I>::SaveMessages() {
    TMessageList* result = B::SaveMessages();
    if (Fam::TriggerNeedsOperationsAndTiming) {
        if (m_fireOperations.IsEmpty()) this->AddMessage(mlError, QStringLiteral("No fire operations selected."));
        if (m_fireTiming.IsEmpty()) this->AddMessage(mlError, QStringLiteral("No fire timing selected."));
    }
    IKLR_Schema* schema = this->GetSchema();
    // Without a schema there is no list to compare with, and the loop below is skipped; the checks
    // before it still apply.
    TKLR_InterfaceList* triggers = schema ? schema->GetTriggers() : nullptr;
    for (int i = 0; triggers && i < triggers->Count(); ++i) {
        auto* other = Supports<I>(triggers->Get(i));
        // The trigger may itself be in the schema's list and must not be reported against itself.
        if (!other || other->GetImplementor() == this) continue;
        const TKLR_TriggerFireOperations operations = other->GetFireOperations();
        // The product of two sets is what they share. {insert, update} and {update} share update,
        // so they clash with multi-action triggers; without them only equal sets do.
        const bool sameStatements =
            Fam::MultiActionTriggers ? !(operations * m_fireOperations).IsEmpty() : operations == m_fireOperations;
        // An edited copy is another object than its original in the list but normally has the same
        // name, so the name test keeps the two from being reported against each other.
        if (other->GetRelationName() == m_relationName && other->GetPosition() == m_position &&
            other->GetFireTiming() == m_fireTiming && sameStatements && other->GetName() != this->GetName())
            this->AddMessage(mlWarning, QStringLiteral("Trigger \"%1\" has the same position (%2) as trigger \"%3\".")
                                            .arg(other->GetName())
                                            .arg(m_position)
                                            .arg(this->GetName()));
        // Limited to new triggers, because an edited copy would find its own original here under
        // the same name and table.
        if (this->IsNew() && other->GetName() == this->GetName() && other->GetRelationName() == m_relationName)
            this->AddMessage(mlError, QStringLiteral("A trigger with name \"%1\" already exists for this table/view.").arg(this->GetName()));
    }
    return result;
}

template <class B, class Fam, class I>
TSearchResults* TTriggerT<B, Fam, I>::Search(const QString& text, TFindOptions options) {
    // The result list belongs to the trigger and is emptied by the next search, so a caller must
    // not free it or keep it across calls.
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    const bool cs = options.Contains(foCaseSensitive);
    const QString needle = cs ? text : IBFAsciiUpper(text);
    if (!options.Contains(foNoName)) {
        const QString name = cs ? this->GetName() : IBFAsciiUpper(this->GetName());
        // The partial-match option matters for the name alone; source lines below match on any
        // part. The results carry the original text, not the upper-cased one, and a name hit has
        // -1 for its line.
        if (options.Contains(foPartialMatch) ? name.contains(needle) : name == needle)
            m_searchResults->AddResult(this, srName, nullptr, -1, this->GetName());
    }
    for (int i = 0; i < m_source.Count(); ++i) {
        const QString line = cs ? m_source[i] : IBFAsciiUpper(m_source[i]);
        if (line.contains(needle)) m_searchResults->AddResult(this, srSource, nullptr, i + 1, m_source[i]);
    }
    return m_searchResults.get();
}

// The setters run between Loading and Loaded, so filling the copy is treated as loading and not as
// an edit. The grantee object and search results are not passed on; the copy makes its own when
// asked.
template <class B, class Fam, class I>
IKLR_BaseInterface* TTriggerT<B, Fam, I>::Copy() {
    IKLR_BaseInterface* result = B::Copy();
    auto* copy = dynamic_cast<TTriggerT*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    I* t = copy;
    t->Loading();
    t->SetActive(m_active);
    t->SetPosition(m_position);
    t->SetSource(m_source.Text());
    t->SetFireTiming(m_fireTiming);
    t->SetFireOperations(m_fireOperations);
    t->SetRelationName(m_relationName);
    t->SetRelation(m_relation);
    copy->m_description = m_description;
    t->Loaded();
    return result;
}

// Takes over the edited values by direct assignment, so the setters and their Changed() calls are
// not involved. The relation and its name stay those of this trigger.
template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    B::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TTriggerT*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    m_active = c->m_active;
    m_fireOperations = c->m_fireOperations;
    m_fireTiming = c->m_fireTiming;
    m_source = c->m_source;
    m_position = c->m_position;
    m_description = c->m_description;
}

// ---------------------------------------------------------------------------------------------
// Source files

template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::SaveToXMLFile(const QString& fileName) {
    // LoadFromXMLFile requires the six attributes from NAME to OPERATION, so a change to their
    // names has to be made in both places. SOURCE is written through GetSource and thus without
    // its AS keyword.
    TtvXMLFile file;
    TtvXMLNode* top = file.AddNode(QStringLiteral("TRIGGER"));
    top->AddAttribute(QStringLiteral("SCHEMA_TYPE"), QString::number(int(Fam::SchemaType)));
    top->AddAttribute(QStringLiteral("NAME"), this->GetName());
    top->AddAttribute(QStringLiteral("ACTIVE"), m_active ? QStringLiteral("1") : QStringLiteral("0"));
    top->AddAttribute(QStringLiteral("POSITION"), QString::number(m_position));
    top->AddAttribute(QStringLiteral("TIMING"), KLR_TriggerTimingLetters(m_fireTiming));
    top->AddAttribute(QStringLiteral("OPERATION"), KLR_TriggerOperationLetters(m_fireOperations));
    top->AddAttribute(QStringLiteral("SOURCE"), GetSource());
    file.SaveToFile(fileName);
}

template <class B, class Fam, class I>
void TTriggerT<B, Fam, I>::LoadFromXMLFile(const QString& fileName) {
    // The same refusal text serves the reader, which checks the element and schema type, and the
    // test for missing attributes below.
    const QString refusal = QString::fromLatin1(Fam::TriggerFileRefusal);
    TKLR_SourceFileReader file(fileName, QStringLiteral("TRIGGER"), int(Fam::SchemaType), refusal);
    // Every attribute is checked before anything changes
    if (!file.Has({"NAME", "SOURCE", "ACTIVE", "POSITION", "TIMING", "OPERATION"})) throw Exception(refusal);
    this->SetName(file.Text("NAME"));
    SetSource(file.Text("SOURCE"));
    // Any number other than 0 means active; SaveToXMLFile writes 1 or 0.
    m_active = file.Integer("ACTIVE") != 0;
    m_position = uint16_t(file.Integer("POSITION"));
    m_fireTiming = KLR_TriggerTimingOfLetters(file.Text("TIMING"));
    m_fireOperations = KLR_TriggerOperationsOfLetters(file.Text("OPERATION"));
}
