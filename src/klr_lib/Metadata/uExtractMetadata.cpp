/*
 * Builds a DDL script from lists of selected schema objects, one list per object type. Callers
 * fill the selection with the AddObject functions, pass it to ExtractDDL and release it with
 * FreeLists. Behind ExtractDDL, an extractor that serves for one run walks the types in a fixed
 * order, so that objects come before those that build on them, and gathers the lines in one list.
 * A null slot in the selection means that nothing of that type was chosen, and its section is left
 * out.
 */
#include "uExtractMetadata.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

#include <algorithm>
#include <vector>

#include "uKLR_DBObjects.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uSettings.h"

TGetScriptStrings METADATA_GetScriptStrings;
TGetScriptStringsForSchema METADATA_GetScriptStringsForSchema;

namespace {

// "/****...", " * title", " * -----", " * Extracted at ...", " ****.../", ""
void AddBanner(KStringList& lines, const QString& title) {
    // The slash and 79 stars make 80 characters, as do the space, 78 stars and slash of the
    // closing line.
    lines.Add(QLatin1Char('/') + QString(79, QLatin1Char('*')));
    lines.Add(QStringLiteral(" * ") + title);
    lines.Add(QStringLiteral(" * ") + QString(title.size(), QLatin1Char('-')));
    // The time makes two scripts of the same objects differ; leave meoComments out where scripts
    // are to be compared.
    lines.Add(QStringLiteral(" * Extracted at ") +
              QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    lines.Add(QLatin1Char(' ') + QString(78, QLatin1Char('*')) + QLatin1Char('/'));
    lines.Add(QString());
}

// Names compared as the schema's lists compare them (KLR_CompareTextLocale), but with runs of
// digits compared by value: names a server made in turn (INTEG_2, INTEG_10) stand in the order it
// made them, which is the order a run of the script makes them in again. (The collator's own
// numeric mode is not there in every locale, the C locale among them.)
bool NameBeforeNumerically(const QString& a, const QString& b) {
    // Answers the end of the stretch, starting at `from`, of characters that are all digits or all
    // non-digits.
    const auto run = [](const QString& s, qsizetype from, bool digits) {
        qsizetype end = from;
        while (end < s.size() && s[end].isDigit() == digits) ++end;
        return end;
    };
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digits = a[i].isDigit();
        // A digit meets a non-digit: there are no matching runs to compare, so the rest of both
        // names is compared as text below.
        if (digits != b[j].isDigit()) break;
        const qsizetype ie = run(a, i, digits), je = run(b, j, digits);
        int c = 0;
        if (digits) {
            // By value: leading zeros left out, then the longer run is the greater number
            QStringView x = QStringView(a).mid(i, ie - i), y = QStringView(b).mid(j, je - j);
            while (x.size() > 1 && x.front() == QLatin1Char('0')) x = x.mid(1);
            while (y.size() > 1 && y.front() == QLatin1Char('0')) y = y.mid(1);
            // INTEG_2 against INTEG_10: the text runs are equal, then "2" is shorter than "10" and
            // gives -1, so INTEG_2 comes first. Runs of equal length compare digit by digit. No
            // number is converted, so long runs cannot overflow.
            c = x.size() != y.size() ? (x.size() < y.size() ? -1 : 1) : x.compare(y);
        } else {
            c = KLR_CompareTextLocale(a.mid(i, ie - i), b.mid(j, je - j));
        }
        if (c != 0) return c < 0;
        i = ie;
        j = je;
    }
    // Also decides when one name has ended: for A1 and A1B, an empty rest is compared with "B".
    // Names that differ only in leading zeros, such as A07 and A7, leave two empty rests and count
    // as equal.
    return KLR_CompareTextLocale(a.mid(i), b.mid(j)) < 0;
}

// Which support test a section's banner depends on; the objects of the section are written
// whatever the test answers.
enum class THeaderTest { Schema, Database, None };

// Holds the state of a single extraction. Run hands the line list away and ProcedureBodies changes
// the options, so an instance must not be run twice. Selection and callback are held by reference
// and must outlive it.
class TExtractor {
public:
    TExtractor(IKLR_Schema* schema, TMetadataExtractOptions options, TMetadataSelection& selection,
               const TMetadataExtractCallback& callback, bool foreignKeysLast)
        : m_schema(schema), m_options(options), m_sel(selection), m_callback(callback),
          m_foreignKeysLast(foreignKeysLast), m_lines(std::make_unique<KStringList>()) {
        const TKLR_SchemaType st = schema->GetSchemaType();
        m_interBase = st == stInterBase || st == stFirebird;
    }

    std::unique_ptr<KStringList> Run();

private:
    bool Comments() const { return m_options.Contains(meoComments); }
    IKLR_SchemaOptions* Options() const { return m_schema->GetSchemaOptions(); }
    // One of the two types is otUnknown in each call: `extracting` is set while a type is being
    // worked on, `extracted` once it is finished.
    void Report(TKLR_ObjectType extracting, TKLR_ObjectType extracted, int max, int current) {
        if (m_callback) m_callback(extracting, extracted, max, current, m_overall);
    }
    bool HeaderTest(TKLR_ObjectType type, THeaderTest test) const;
    void Plain(TKLR_ObjectType type, THeaderTest test);
    void Objects(TKLR_ObjectType type, TMetadataExtractOptions options);
    void ProcedureHeaders();
    void Constraints();
    void ConstraintPass(TKLR_ConstraintType kind, const QString& banner, bool bannerAllowed);
    void ProcedureBodies();
    void Grants();
    void OrderViews();
    // The lines of a header or footer, then an empty line; nothing for an empty text
    void AddScriptFrame(const QString& text) {
        if (text.isEmpty()) return;
        KStringList lines;
        lines.SetText(text.trimmed());
        m_lines->AddStrings(lines);
        m_lines->Add(QString());
    }

    IKLR_Schema* m_schema;
    TMetadataExtractOptions m_options;
    TMetadataSelection& m_sel;
    const TMetadataExtractCallback& m_callback;
    bool m_foreignKeysLast;
    bool m_interBase = false;
    // Counts over all types and is not reset. Where procedures are written as headers and bodies,
    // each counts twice, so the total can exceed the number of selected objects.
    int m_overall = 0;
    int m_constraintCounter = 0;
    std::unique_ptr<KStringList> m_lines;
};

// Missing schema options, session or database count as not supported, which costs only the banner.
bool TExtractor::HeaderTest(TKLR_ObjectType type, THeaderTest test) const {
    switch (test) {
    case THeaderTest::Schema: {
        IKLR_SchemaOptions* o = Options();
        return o && o->SupportsObjectType(type);
    }
    case THeaderTest::Database: {
        IKLR_DatabaseSession* session = m_schema->GetSession();
        IKLR_Database* db = session ? session->GetDatabase() : nullptr;
        return db && db->SupportsObjectType(type);
    }
    case THeaderTest::None: return true;
    }
    return false;
}

// Needs a list that is not null; the callers test the slot first.
void TExtractor::Objects(TKLR_ObjectType type, TMetadataExtractOptions options) {
    TKLR_InterfaceList* list = m_sel[type];
    const int count = list->Count();
    Report(type, otUnknown, count, 0);
    for (int i = 0; i < count; ++i) {
        if (auto* x = Supports<IKLR_DDLExtractable>(list->Get(i))) AddDDLList(*m_lines, x->ExtractDDL(options), false);
        ++m_overall;
        // For three objects the progress runs 0 at the start, then 0, 1, 2, and the closing report
        // gives 3 of 3. An object that yields no DDL still counts.
        Report(type, otUnknown, count, i);
    }
    Report(otUnknown, type, count, count);
}

void TExtractor::Plain(TKLR_ObjectType type, THeaderTest test) {
    if (!m_sel[type]) return;
    if (Comments() && HeaderTest(type, test)) AddBanner(*m_lines, m_schema->ObjectTypeToString(type, true));
    Objects(type, m_options);
}

void TExtractor::ProcedureHeaders() {
    // Only InterBase and Firebird get a separate header pass. It lets the objects that follow
    // refer to procedures whose bodies come near the end of the script.
    if (!m_interBase || !m_sel[otStoredProcedure]) return;
    m_lines->Add(cSetTerm);
    if (Comments()) AddBanner(*m_lines, m_schema->ObjectTypeToString(otStoredProcedure, false) + QStringLiteral(" Headers"));
    // The header flag goes into a copy of the options for this pass; m_options stays as it is for
    // the later sections.
    Objects(otStoredProcedure, m_options + meoProcedureHeader);
    m_lines->Add(cResetTerm);
}

void TExtractor::ConstraintPass(TKLR_ConstraintType kind, const QString& banner, bool bannerAllowed) {
    TKLR_InterfaceList* list = m_sel[otConstraint];
    // The banner appears only when the list holds a constraint of this kind, so an empty pass
    // leaves no trace in the script.
    if (Comments() && bannerAllowed && ListHoldsItemsOfTypes(list, {otConstraint}, {kind})) AddBanner(*m_lines, banner);
    const int count = list->Count();
    // The constraints of the kind by name: a script that leaves the server's names out makes
    // them again in this order, so that its copy extracts to the same script
    std::vector<std::pair<QString, IKLR_DDLExtractable*>> pass;
    for (int i = 0; i < count; ++i) {
        auto* c = Supports<IKLR_Constraint>(list->Get(i));
        if (!c || c->GetConstraintType() != kind) continue;
        if (auto* x = Supports<IKLR_DDLExtractable>(c)) pass.emplace_back(c->GetName(), x);
    }
    // Stable, so constraints whose names compare equal keep their order in the selection.
    std::stable_sort(pass.begin(), pass.end(), [](const auto& a, const auto& b) { return NameBeforeNumerically(a.first, b.first); });
    for (const auto& [name, x] : pass) {
        AddDDLList(*m_lines, x->ExtractDDL(m_options), true);
        ++m_constraintCounter;
        ++m_overall;
        // The maximum is the number of constraints of all kinds, and the counter runs on across
        // the passes: with two primary and three foreign keys it goes 1, 2, then 3, 4, 5 of 5.
        Report(otConstraint, otUnknown, count, m_constraintCounter);
    }
}

void TExtractor::Constraints() {
    TKLR_InterfaceList* list = m_sel[otConstraint];
    if (!list) return;
    IKLR_SchemaOptions* o = Options();
    const int count = list->Count();
    Report(otConstraint, otUnknown, count, 0);
    m_constraintCounter = 0;
    // The option suppresses just the banner; the pass itself still runs.
    ConstraintPass(ctPrimaryKeyConstraint, QStringLiteral("Primary Key Constraints"),
                   !m_options.Contains(meoPrimaryKeyConstraint));
    ConstraintPass(ctUniqueConstraint, QStringLiteral("Unique Constraints"),
                   o && o->SupportsConstraintType(ctUniqueConstraint));
    // Foreign keys come after primary and unique keys because the key they refer to must exist
    // first. With m_foreignKeysLast they move behind the check constraints, still ahead of the
    // views.
    if (!m_foreignKeysLast) ConstraintPass(ctForeignKeyConstraint, QStringLiteral("Foreign Key Constraints"), true);
    ConstraintPass(ctCheckConstraint, QStringLiteral("Check Constraints"), o && o->SupportsConstraintType(ctCheckConstraint));
    if (m_foreignKeysLast) ConstraintPass(ctForeignKeyConstraint, QStringLiteral("Foreign Key Constraints"), true);
    Report(otUnknown, otConstraint, count, count);
}

void TExtractor::ProcedureBodies() {
    TKLR_InterfaceList* list = m_sel[otStoredProcedure];
    // For servers without the header pass, this is the one place where procedures are written.
    if (!list) return;
    if (m_interBase) m_lines->Add(cSetTerm);
    if (Comments())
        AddBanner(*m_lines, m_interBase ? m_schema->ObjectTypeToString(otStoredProcedure, false) + QStringLiteral(" Bodies")
                                        : m_schema->ObjectTypeToString(otStoredProcedure, true));
    // Object descriptions stay off for InterBase and Firebird in the sections after the bodies
    if (m_interBase) m_options -= meoObjectDescription;
    Objects(otStoredProcedure, m_options + meoProcedureBody);
    if (m_interBase) m_lines->Add(cResetTerm);
}

// Runs after the object sections, since a grant can only name an object that exists.
void TExtractor::Grants() {
    if (!m_options.Contains(meoGrants)) return;
    struct Kind {
        TKLR_ObjectType type;
        const char* banner;
    };
    static const Kind kinds[] = {
        {otSequence, "GRANTS for Sequences"},   {otStoredProcedure, "GRANTS for Stored Procedures"},
        {otStoredFunction, "GRANTS for Stored Functions"}, {otTrigger, "GRANTS for Triggers"},
        {otView, "GRANTS for Views"},           {otTable, "GRANTS for Tables"},
    };
    IKLR_SchemaOptions* o = Options();
    for (const Kind& k : kinds) {
        // Without schema options no grants are written at all.
        if (!o || !o->SupportsObjectAsGrantable(k.type)) continue;
        TKLR_InterfaceList* list = m_sel[k.type];
        if (!list) continue;
        if (Comments()) AddBanner(*m_lines, QLatin1String(k.banner));
        for (int i = 0; i < list->Count(); ++i)
            if (auto* g = Supports<IKLR_Grantable>(list->Get(i)))
                if (KStringList* statements = g->GetGrantStatements()) m_lines->AddStrings(*statements);
    }
}

// Views that depend on others follow them. A pass that moves no view ends the ordering: the
// views left (their dependencies form a cycle, or one names itself) follow in their order.
void TExtractor::OrderViews() {
    // Must not be null; Run tests the slot. The list is emptied and refilled in place, so whoever
    // holds it sees the new order.
    TKLR_InterfaceList* views = m_sel[otView];
    auto temp = std::make_unique<TKLR_InterfaceList>(otUnknown);
    for (int i = 0; i < views->Count(); ++i) temp->Add(views->Get(i));
    views->Clear();
    auto move = [&](int i) {
        views->Add(temp->Get(i));
        temp->Delete(i);
    };
    // Runs backwards because a move deletes entry i, which leaves the lower indexes valid. A moved
    // view no longer blocks others in the same sweep: from A (needs B), B, C come C, B, A. Views
    // without dependencies therefore end up in reverse order.
    for (int i = temp->Count() - 1; i >= 0; --i) {
        IKLR_BaseInterface* view = temp->Get(i);
        auto* d = Supports<IKLR_Dependable>(view);
        bool free = true;
        if (d) {
            if (TKLR_InterfaceList* on = d->GetDependsOn())
                for (int k = 0; k < on->Count() && free; ++k)
                    if (on->Get(k) && temp->ByName(on->Get(k)->GetName(), QString(), false)) free = false;
        }
        if (free) move(i);
    }
    // Takes up what the first sweep left. From B, A (needs B), A was blocked while B was still
    // waiting; B then moved, and A follows here.
    while (temp->Count() > 0) {
        bool moved = false;
        for (int i = temp->Count() - 1; i >= 0; --i) {
            IKLR_BaseInterface* view = temp->Get(i);
            auto* d = Supports<IKLR_Dependable>(view);
            bool free = true;
            if (d) {
                if (TKLR_InterfaceList* on = d->GetDependsOn())
                    for (int k = 0; k < on->Count() && free; ++k) {
                        if (!on->Get(k)) continue;
                        const QString name = on->Get(k)->GetName();
                        // Only a view still waiting blocks. A dependency in neither list, such as
                        // a table or an unselected view, does not hold the view back.
                        if (!views->ByName(name, QString(), false) && temp->ByName(name, QString(), false)) free = false;
                    }
            }
            if (free) {
                move(i);
                moved = true;
            }
        }
        // Without this exit a cycle would keep the loop running for ever, since no later pass
        // could free a view either.
        if (!moved) {
            for (int i = 0; i < temp->Count(); ++i) views->Add(temp->Get(i));
            temp->Clear();
        }
    }
}

std::unique_ptr<KStringList> TExtractor::Run() {
    // The statements the schema's server needs around a script (the session set up for loading
    // and put back at the end), from its options
    IKLR_SchemaOptions* options = m_options.Contains(meoScript) ? Options() : nullptr;
    // `options` is null without meoScript, which leaves out both the header here and the footer at
    // the end.
    if (options) AddScriptFrame(options->GetOption(QStringLiteral("SO_SCRIPT_HEADER")));
    // The columns of every selected table and view, with one read where the schema can
    std::vector<IKLR_Relation*> relations;
    for (TKLR_ObjectType type : {otTable, otView})
        for (int i = 0; m_sel[type] && i < m_sel[type]->Count(); ++i)
            if (auto* r = Supports<IKLR_Relation>(m_sel[type]->Get(i))) relations.push_back(r);
    // Done before any section, so that the columns are read together rather than relation by
    // relation.
    KLR_ReadColumnsOf(relations);
    if (Comments()) AddBanner(*m_lines, QStringLiteral("Selected metadata objects"));
    Plain(otUser, THeaderTest::Schema);
    Plain(otRole, THeaderTest::Schema);
    Plain(otGroup, THeaderTest::Schema);
    Plain(otDatabaseSchema, THeaderTest::Database);
    Plain(otDatabaseDotNetAssembly, THeaderTest::Database);
    Plain(otDirectory, THeaderTest::Database);
    Plain(otLibrary, THeaderTest::Schema);
    Plain(otXMLSchemaCollection, THeaderTest::Schema);
    Plain(otDefault, THeaderTest::Schema);
    Plain(otRule, THeaderTest::Schema);
    Plain(otExternalFunction, THeaderTest::Schema);
    Plain(otSequence, THeaderTest::Schema);
    Plain(otException, THeaderTest::Schema);
    Plain(otJavaSource, THeaderTest::Schema);
    ProcedureHeaders();
    Plain(otStoredFunction, THeaderTest::Schema);
    Plain(otStoredModule, THeaderTest::Schema);
    Plain(otDomain, THeaderTest::Schema);
    Plain(otTable, THeaderTest::None);
    Plain(otIndex, THeaderTest::None);
    Constraints();
    // Has to come before the views are written, as Plain follows the order of the list.
    if (m_options.Contains(meoViewDependenciesTracking) && m_sel[otView]) OrderViews();
    Plain(otView, THeaderTest::Schema);
    Plain(otAlias, THeaderTest::Schema);
    Plain(otTrigger, THeaderTest::Schema);
    ProcedureBodies();
    Plain(otDatabaseTrigger, THeaderTest::Database);
    Grants();
    if (options) AddScriptFrame(options->GetOption(QStringLiteral("SO_SCRIPT_FOOTER")));
    // Leaves the extractor without a line list, so no further section may be written after this.
    return std::move(m_lines);
}

}  // namespace

// The selection is copied, but its slots are pointers to the caller's lists: with view dependency
// tracking the caller's view list is reordered. None of the lists is freed here.
std::unique_ptr<KStringList> ExtractDDL(IKLR_Schema* schema, TMetadataExtractOptions options, TMetadataSelection selection,
                                        const TMetadataExtractCallback& callback, bool foreignKeysLast) {
    KLR_ASSERT(schema, "uExtractMetadata", "ExtractDDL needs a schema");
    return TExtractor(schema, options, selection, callback, foreignKeysLast).Run();
}

// With displayTexts, an item's DisplaySQL replaces its SQL unless it is empty. Each text is
// trimmed and split into lines; null lists and items are skipped.
void AddDDLList(KStringList& lines, const TDDLList* list, bool addBlankLine, bool displayTexts) {
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) {
        const TDDLItem* item = list->Get(i);
        if (!item) continue;
        KStringList statement;
        statement.SetText((displayTexts && !item->DisplaySQL.isEmpty() ? item->DisplaySQL : item->SQL).trimmed());
        lines.AddStrings(statement);
        if (addBlankLine) lines.Add(QString());
    }
}

// A selection with undefined slots must pass through here before objects are added, because
// AddObjectToExtract takes a slot that is not null for an existing list.
void InitLists(TMetadataSelection& selection) { selection.fill(nullptr); }

void FreeLists(TMetadataSelection& selection) {
    for (TKLR_InterfaceList*& list : selection) {
        delete list;
        // Cleared so that a second call deletes nothing twice and the selection can be filled
        // again.
        list = nullptr;
    }
}

void AddObjectToExtract(IKLR_BaseInterface* object, TMetadataSelection& selection) {
    if (!object) return;
    const TKLR_ObjectType type = GetObjectType(object);
    if (type == otUnknown) return;
    // A reference to the slot itself, so the list created on the next line is stored in the
    // selection. It is made with the first object of its type and belongs to the selection until
    // FreeLists.
    TKLR_InterfaceList*& list = selection[type];
    if (!list) list = new TKLR_InterfaceList(otUnknown);
    // An object added twice is extracted once; the first position counts.
    if (list->IIndexOf(object) == -1) list->Add(object);
}

// Sorts a mixed list into the slots by each object's own type; the source list is only read and
// stays with the caller.
void AddObjectsToExtract(TKLR_InterfaceList* list, TMetadataSelection& selection) {
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) AddObjectToExtract(list->Get(i), selection);
}
