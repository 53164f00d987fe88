#include "uIBSTrigger.h"

#include "uIBSDescriptionScript.h"
#include "uIBSDatabase.h"
#include "uIBSFieldDef.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "tvXMLParser.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Without trailing blanks and control characters
QString TrimRightControls(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).unicode() <= ' ') --n;
    return text.left(n);
}

QString AsciiUpper(const QString& text) {
    QString s = text;
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return s;
}

QString JoinLines(const QStringList& lines) {
    QString s;
    for (const QString& l : lines) s += l + kCRLF;
    return s;
}

QStringList SplitLines(const QString& text) {
    KStringList l;
    l.SetText(text);
    return l.Lines();
}

}  // namespace

void GetTriggerType(int typeNumber, TKLR_TriggerFireTiming& timing, TKLR_TriggerFireOperations& operations) {
    switch (typeNumber) {
    case 1: timing = {tftBefore}; operations = {tfoInsert}; break;
    case 2: timing = {tftAfter}; operations = {tfoInsert}; break;
    case 3: timing = {tftBefore}; operations = {tfoUpdate}; break;
    case 4: timing = {tftAfter}; operations = {tfoUpdate}; break;
    case 5: timing = {tftBefore}; operations = {tfoDelete}; break;
    case 6: timing = {tftAfter}; operations = {tfoDelete}; break;
    default: throw Exception(QStringLiteral("Unknown trigger type number."));
    }
}

TIBSTrigger::~TIBSTrigger() {
    m_source.Clear();
    m_forUpdateOfColumns.Clear();
    m_grantee.reset();
    m_relation = nullptr;
    m_searchResults.reset();
}

IInterface* TIBSTrigger::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Grantee::IID) return GetGrantee();
    return this;
}

IKLR_Grantee* TIBSTrigger::GetGrantee() {
    if (!m_grantee) m_grantee = std::make_unique<TIBSLoadingGranteeImpl>(GetSchema(), GetName(), gtTrigger);
    return m_grantee.get();
}

QString TIBSTrigger::PhaseWord() const { return m_fireTiming.Contains(tftBefore) ? QStringLiteral("BEFORE") : QStringLiteral("AFTER"); }

QString TIBSTrigger::EventWord() const {
    if (m_fireOperations.Contains(tfoInsert)) return QStringLiteral("INSERT");
    if (m_fireOperations.Contains(tfoUpdate)) return QStringLiteral("UPDATE");
    return QStringLiteral("DELETE");
}

QString TIBSTrigger::TableReference() {
    if (m_relation) return m_relation->GetDelimitedName();
    IKLR_Schema* schema = GetSchema();
    return schema ? schema->GetObjectDelimitedName(m_relationName, false) : m_relationName;
}

QString TIBSTrigger::RelationDisplayName() { return m_relation ? m_relation->GetName() : m_relationName; }

QString TIBSTrigger::GetExtendedText() {
    QString s;
    if (m_fireTiming.Contains(tftBefore)) s = QStringLiteral("Before ");
    else if (m_fireTiming.Contains(tftAfter)) s = QStringLiteral("After ");
    else if (m_fireTiming.Contains(tftInsteadOf)) s = QStringLiteral("Instead Of ");
    if (m_fireOperations.Contains(tfoInsert)) s += QStringLiteral("Insert");
    else if (m_fireOperations.Contains(tfoUpdate)) s += QStringLiteral("Update");
    else if (m_fireOperations.Contains(tfoDelete)) s += QStringLiteral("Delete");
    return s + QStringLiteral(" (%1)").arg(m_position);
}

// ---------------------------------------------------------------------------------------------
// Attributes

void TIBSTrigger::SetActive(bool value) {
    if (value == m_active) return;
    m_active = value;
    Changed();
}

void TIBSTrigger::SetFireTiming(TKLR_TriggerFireTiming value) {
    if (value == m_fireTiming) return;
    m_fireTiming = value;
    Changed();
}

void TIBSTrigger::SetFireOperations(TKLR_TriggerFireOperations value) {
    if (value == m_fireOperations) return;
    m_fireOperations = value;
    Changed();
}

void TIBSTrigger::SetPosition(int value) {
    if (value == m_position) return;
    m_position = uint16_t(value);
    Changed();
}

void TIBSTrigger::SetDescription(const QString& value) {
    if (value == m_description) return;
    m_description = value;
    Changed();
}

void TIBSTrigger::SetWhenCondition(const QString& value) {
    if (!value.isEmpty()) throw EAttributeCannotBeModified(QStringLiteral("When Condition"), GetName());
}

void TIBSTrigger::SetRefOldAs(const QString& value) {
    if (!value.isEmpty() && value.compare(QLatin1String("OLD"), Qt::CaseInsensitive) != 0)
        throw EAttributeCannotBeModified(QStringLiteral("Old Ref"), GetName());
}

void TIBSTrigger::SetRefNewAs(const QString& value) {
    if (!value.isEmpty() && value.compare(QLatin1String("NEW"), Qt::CaseInsensitive) != 0)
        throw EAttributeCannotBeModified(QStringLiteral("New Ref"), GetName());
}

void TIBSTrigger::SetForUpdateOfColumns(const KStringList& columns) {
    if (!columns.IsEmpty()) throw EAttributeCannotBeModified(QStringLiteral("For Update Of Columns"), GetName());
}

void TIBSTrigger::SetFireType(TKLR_TriggerFireType value) {
    if (value != tftRow) throw EAttributeCannotBeModified(QStringLiteral("Fire Type to anything other than per \"row\""), GetName());
}

QString TIBSTrigger::GetSource() {
    const QString stored = m_source.Text();
    QString text = stored;
    if (text.toUpper().startsWith(QLatin1String("AS "))) text.remove(0, 3);
    if (text != stored) m_source.SetText(text);
    while (m_source.Count() > 0 && m_source[0].trimmed().isEmpty()) m_source.Delete(0);
    if (m_source.Count() > 0 && m_source[0].trimmed().compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) m_source.Delete(0);
    return m_source.Text();
}

void TIBSTrigger::SetSource(const QString& value) {
    if (TrimRightControls(m_source.Text()) == TrimRightControls(value)) return;
    // Split at CR LF, LF or CR: the lines carry no line ends of their own
    m_source.SetText(value);
    Changed();
}

QString TIBSTrigger::GetDescriptionSQL(TMetadataExtractOptions) {
    const TIBSDatabase* ib = AsIBSchema(GetSchema());
    if (ib && ib->ServerIsFirebird)
        return QStringLiteral("COMMENT ON TRIGGER %1 IS %2").arg(GetDelimitedName(), IBSStringLiteral(m_description));
    return QStringLiteral("update rdb$triggers set rdb$description = :klr_idesc where rdb$trigger_name = ") + IBSQuotedLiteral(GetName());
}

// ---------------------------------------------------------------------------------------------
// Statements

QString TIBSTrigger::GetCreateSQL() {
    return QStringLiteral("CREATE TRIGGER %1 FOR %2 %3 %4 %5 POSITION %6 %7")
        .arg(GetDelimitedName(), TableReference(), ActivityWord(), PhaseWord(), EventWord())
        .arg(m_position)
        .arg(QStringLiteral("AS") + kCRLF + GetSource());
}

QString TIBSTrigger::GetAlterTriggerSQL() {
    return QStringLiteral("ALTER TRIGGER %1 %2 %3 %4 POSITION %5 AS%6%7")
        .arg(GetDelimitedName(), ActivityWord(), PhaseWord(), EventWord())
        .arg(m_position)
        .arg(kCRLF, GetSource());
}

TDDLList* TIBSTrigger::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSGrantable::ExtractDDL(options);
    TIBSDescriptionTail descriptions(list, this, options);
    const bool script = options.Contains(meoScript);
    const QString term = script ? QStringLiteral(";") : QString();
    if (options.Contains(meoTriggerHeader)) {
        // The header kept, the body one statement that touches no row
        const QString sql = QStringLiteral("ALTER TRIGGER %1 %2 %3 %4 POSITION %5 AS ")
                                .arg(GetDelimitedName(), ActivityWord(), PhaseWord(), EventWord())
                                .arg(m_position) +
                            QStringLiteral("\n\rBEGIN\n\r DELETE FROM %1 WHERE 1 = 0; /* dummy statement */ \n\rEND").arg(TableReference());
        AddDDLItem(sql, QStringLiteral("Empty Trigger"));
        return list;
    }
    QStringList lines;
    if (options.Contains(meoComments)) {
        lines << QStringLiteral("/") + QString(79, QLatin1Char('*'));
        lines << QStringLiteral(" * Trigger ") + GetName() + QStringLiteral(" on table/view ") + RelationDisplayName();
        lines << QStringLiteral(" ") + QString(78, QLatin1Char('*')) + QStringLiteral("/");
    }
    if (options.Contains(meoDrop)) AddDDLItem(GetDropSQL() + term, QStringLiteral("Drop Trigger"));
    if (IsMarkedForDeletion()) {
        AddDDLItem(GetDropSQL() + term, QStringLiteral("Drop Trigger"));
        return list;
    }
    if (options.Contains(meoModified)) {
        lines = SplitLines(GetAlterTriggerSQL());
        if (script) {
            lines.prepend(QStringLiteral("SET TERM ^^ ;"));
            lines << QStringLiteral("^^") << QStringLiteral("SET TERM ; ^^");
        }
        AddDDLItem(JoinLines(lines), QStringLiteral("Alter Trigger"));
        return list;
    }
    // The comment text brings its own line end: an empty line follows it
    const QString comments = JoinLines(lines);
    lines = SplitLines(GetCreateSQL());
    if (script) lines.prepend(QStringLiteral("SET TERM ^^ ;"));
    lines.prepend(comments);
    if (script) lines << QStringLiteral("^^") << QStringLiteral("SET TERM ; ^^");
    AddDDLItem(JoinLines(lines), QStringLiteral("Create Trigger"));
    return list;
}

// ---------------------------------------------------------------------------------------------
// Validation, search, copies

TMessageList* TIBSTrigger::SaveMessages() {
    TMessageList* result = TIBSGrantable::SaveMessages();
    IKLR_Schema* schema = GetSchema();
    TKLR_InterfaceList* triggers = schema ? schema->GetTriggers() : nullptr;
    for (int i = 0; triggers && i < triggers->Count(); ++i) {
        auto* other = Supports<IKLR_IBTrigger>(triggers->Get(i));
        if (!other || other->GetImplementor() == this) continue;
        if (other->GetRelationName() == m_relationName && other->GetPosition() == m_position &&
            other->GetFireTiming() == m_fireTiming && other->GetFireOperations() == m_fireOperations && other->GetName() != GetName())
            AddMessage(mlWarning, QStringLiteral("Trigger \"%1\" has the same position (%2) as trigger \"%3\".")
                                      .arg(other->GetName())
                                      .arg(m_position)
                                      .arg(GetName()));
        if (IsNew() && other->GetName() == GetName() && other->GetRelationName() == m_relationName)
            AddMessage(mlError, QStringLiteral("A trigger with name \"%1\" already exists for this table/view.").arg(GetName()));
    }
    return result;
}

TSearchResults* TIBSTrigger::Search(const QString& text, TFindOptions options) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    const bool cs = options.Contains(foCaseSensitive);
    const QString needle = cs ? text : AsciiUpper(text);
    if (!options.Contains(foNoName)) {
        const QString name = cs ? GetName() : AsciiUpper(GetName());
        if (options.Contains(foPartialMatch) ? name.contains(needle) : name == needle)
            m_searchResults->AddResult(this, srName, nullptr, -1, GetName());
    }
    for (int i = 0; i < m_source.Count(); ++i) {
        const QString line = cs ? m_source[i] : AsciiUpper(m_source[i]);
        if (line.contains(needle)) m_searchResults->AddResult(this, srSource, nullptr, i + 1, m_source[i]);
    }
    return m_searchResults.get();
}

IKLR_BaseInterface* TIBSTrigger::Copy() {
    IKLR_BaseInterface* result = TIBSGrantable::Copy();
    auto* copy = dynamic_cast<TIBSTrigger*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    IKLR_IBTrigger* t = copy;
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

void TIBSTrigger::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSGrantable::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TIBSTrigger*>(copy ? copy->GetImplementor() : nullptr);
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

void TIBSTrigger::SaveToXMLFile(const QString& fileName) {
    TtvXMLFile file;
    TtvXMLNode* top = file.AddNode(QStringLiteral("TRIGGER"));
    top->AddAttribute(QStringLiteral("SCHEMA_TYPE"), QStringLiteral("1"));
    top->AddAttribute(QStringLiteral("NAME"), GetName());
    top->AddAttribute(QStringLiteral("ACTIVE"), m_active ? QStringLiteral("1") : QStringLiteral("0"));
    top->AddAttribute(QStringLiteral("POSITION"), QString::number(m_position));
    QString timing;
    if (m_fireTiming.Contains(tftBefore)) timing += QLatin1Char('B');
    if (m_fireTiming.Contains(tftAfter)) timing += QLatin1Char('A');
    if (m_fireTiming.Contains(tftInsteadOf)) timing += QLatin1Char('I');
    QString operation;
    if (m_fireOperations.Contains(tfoUpdate)) operation += QLatin1Char('U');
    if (m_fireOperations.Contains(tfoInsert)) operation += QLatin1Char('I');
    if (m_fireOperations.Contains(tfoDelete)) operation += QLatin1Char('D');
    top->AddAttribute(QStringLiteral("TIMING"), timing);
    top->AddAttribute(QStringLiteral("OPERATION"), operation);
    top->AddAttribute(QStringLiteral("SOURCE"), GetSource());
    file.SaveToFile(fileName);
}

void TIBSTrigger::LoadFromXMLFile(const QString& fileName) {
    TtvXMLFile file;
    file.LoadFromFile(fileName);
    const Exception notOurs(QStringLiteral("File is not an InterBase trigger file."));
    TtvXMLNode* top = file.NodeByTagname(QStringLiteral("TRIGGER"));
    if (!top || !top->AttributeByName(QStringLiteral("SCHEMA_TYPE")) ||
        top->AttributeByName(QStringLiteral("SCHEMA_TYPE"))->GetAsInteger() != 1)
        throw notOurs;
    // Every attribute is checked before anything changes
    for (const char* name : {"NAME", "SOURCE", "ACTIVE", "POSITION", "TIMING", "OPERATION"})
        if (!top->AttributeByName(QString::fromLatin1(name))) throw notOurs;
    auto text = [&](const char* name) { return top->AttributeByName(QString::fromLatin1(name))->GetAsString(); };
    SetName(text("NAME"));
    SetSource(text("SOURCE"));
    m_active = top->AttributeByName(QStringLiteral("ACTIVE"))->GetAsInteger() != 0;
    m_position = uint16_t(top->AttributeByName(QStringLiteral("POSITION"))->GetAsInteger());
    const QString timing = text("TIMING");
    m_fireTiming = TKLR_TriggerFireTiming();
    if (timing.contains(QLatin1Char('B'))) m_fireTiming.Include(tftBefore);
    if (timing.contains(QLatin1Char('A'))) m_fireTiming.Include(tftAfter);
    if (timing.contains(QLatin1Char('I'))) m_fireTiming.Include(tftInsteadOf);
    const QString operation = text("OPERATION");
    m_fireOperations = TKLR_TriggerFireOperations();
    if (operation.contains(QLatin1Char('I'))) m_fireOperations.Include(tfoInsert);
    if (operation.contains(QLatin1Char('U'))) m_fireOperations.Include(tfoUpdate);
    if (operation.contains(QLatin1Char('D'))) m_fireOperations.Include(tfoDelete);
}
