/*
 * Holds the state and statements common to stored procedures and functions: comment,
 * characteristics, DDL items, source file, save checks and search. The kind's words and its create
 * statement come from virtual methods of the derived classes. Loaded takes a snapshot of the
 * create statement, which ExtractDDL later attaches to the drop, so whatever that statement
 * depends on must be set before Loaded runs.
 */
#include "uMySQLRoutine.h"

#include "tvXMLParser.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MessageList.h"
#include "uKLR_ModelRoutineImpl.h"
#include "uMySQLRoutineParameter.h"
#include "uSourceFile.h"

template class klrmodel::TRoutineT<TMySQLDBObject, TMySQLModule>;

namespace {
const QString kRoutineCRLF = QStringLiteral("\r\n");
// The schema type a MySQL source file names
constexpr int kMySQLSourceFileType = 6;
}  // namespace

// Without a schema the names are delimited by the general MySQL rule. No parameters give an empty
// text; the parentheses are left to the caller.
QString MySQLParameterClause(const std::vector<IKLR_RoutineParameter*>& parameters, IKLR_Schema* schema, bool directions) {
    QStringList items;
    for (IKLR_RoutineParameter* p : parameters) {
        QString item;
        if (directions && p->GetParameterType() != rptIn)
            item = QString::fromLatin1(PARAMETERTYPE_STR[p->GetParameterType()]) + QLatin1Char(' ');
        const QString name = p->GetName();
        item += (schema ? schema->GetObjectDelimitedName(name, false) : MySQLDelimitedName(name)) + QLatin1Char(' ') +
                p->GetDatatypeStringFull();
        items << item;
    }
    return items.join(QStringLiteral(", "));
}

// A procedure runs with its definer's rights unless it says otherwise
TMySQLRoutine::TMySQLRoutine() { StartSQLSecurity(rsecDefiner); }
TMySQLRoutine::~TMySQLRoutine() = default;

IInterface* TMySQLRoutine::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Grantable::IID) return GetGrantable();
    return this;
}

void TMySQLRoutine::SetDescription(const QString& value) {
    klrmodel::SetAndTell(*this, m_comment, value.trimmed());
}

void TMySQLRoutine::SetSourceLines(const KStringList& lines) {
    // Blanks around the text do not count: "x" against "x" with a trailing line break keeps the
    // old lines and sets no change mark.
    if (lines.Text().trimmed() == Source().Text().trimmed()) return;
    Source().Assign(lines);
    Changed();
}

QString TMySQLRoutine::GetCharacteristicsSQL(bool forceComment, bool forAlter) {
    QString text;
    // ALTER PROCEDURE/FUNCTION takes no DETERMINISTIC: the server refuses the statement with it
    if (GetDeterministic() && !forAlter) text += QStringLiteral("  DETERMINISTIC") + kRoutineCRLF;
    // CONTAINS SQL is the server's default and is left out, like SQL SECURITY DEFINER below.
    if (GetSQLIndication() != rsqlContainsSQL)
        text += QStringLiteral("  ") + QString::fromLatin1(SQLINDICATOR_STR[GetSQLIndication()]) + kRoutineCRLF;
    if (GetSQLSecurity() == rsecInvoker) text += QStringLiteral("  ") + QString::fromLatin1(SQLSECURITY_STR[rsecInvoker]) + kRoutineCRLF;
    // Quotes are doubled to stay inside the literal: it's becomes 'it''s'.
    if (!m_comment.isEmpty() || forceComment)
        text += QStringLiteral("  COMMENT '") + QString(m_comment).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'') + kRoutineCRLF;
    return text;
}

QString TMySQLRoutine::GetDescriptionSQL(TMetadataExtractOptions) {
    // No blank is added after the name, since each characteristic line starts with two. The forced
    // comment makes sure there is such a line, and lets COMMENT '' clear an old comment.
    return QStringLiteral("ALTER ") + KindWord() + QLatin1Char(' ') + GetDelimitedName() + GetCharacteristicsSQL(true, true);
}

QString TMySQLRoutine::GetDropSQL() { return QStringLiteral("DROP ") + KindWord() + QStringLiteral(" IF EXISTS ") + GetQualifiedDelimitedName(); }

TDDLList* TMySQLRoutine::ExtractDDL(TMetadataExtractOptions options) {
    TMySQLDBObject::ExtractDDL(options);
    // A script ends the routine with "/" on its own line, because the body may itself contain
    // semicolons.
    const QString terminator = options.Contains(meoScript) ? kRoutineCRLF + QStringLiteral("/") + kRoutineCRLF : QString();
    const QString title = TitleWord();
    if (options.Contains(meoProcedureHeader)) return GetDDL();
    // A script makes the routine under its own sql_mode: under ANSI "1 || 2" concatenates
    const bool mode = options.Contains(meoScript) && !m_sqlMode.isEmpty() && !options.Contains(meoModified);
    // Paired with the restore at the end under the same condition, so that later statements of the
    // script run under the previous mode.
    if (mode) AddDDLItem(MySQLSetSqlModeSQL(m_sqlMode), QStringLiteral("Set SQL Mode"));
    // Tested before meoModified: with both options set there is a create and no drop.
    if (options.Contains(meoProcedureBody)) {
        AddDDLItem(CreateStatement() + terminator, QStringLiteral("Create ") + title);
    } else if (options.Contains(meoModified)) {
        // The server commits the drop at once: should the new text fail, the routine as it was
        // loaded is created again
        AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop ") + title, LoadedCreateSQL());
        AddDDLItem(CreateStatement() + terminator, QStringLiteral("Re-create ") + title);
    } else {
        AddDDLItem(CreateStatement() + terminator, QStringLiteral("Create ") + title);
    }
    if (mode) AddDDLItem(MySQLRestoreSqlModeSQL(), QStringLiteral("Restore SQL Mode"));
    return GetDDL();
}

void TMySQLRoutine::Loaded() {
    Routine::Loaded();
    // After the model's Loaded, so that the statement is built from the finished state.
    RememberLoadedCreateSQL();
}

void TMySQLRoutine::RememberLoadedCreateSQL() {
    // Nothing to put back for a body this user cannot read
    m_loadedCreateSQL = m_sourceHidden ? QString() : CreateStatement();
}

void TMySQLRoutine::ModifyFromChangedCopy(IKLR_BaseInterface* copyIntf) {
    // The model's part is taken over first; a null copy or one of another kind stops after it. The
    // copy's remembered create statement is not among the fields taken here.
    Routine::ModifyFromChangedCopy(copyIntf);
    auto* copy = dynamic_cast<TMySQLRoutine*>(copyIntf ? copyIntf->GetImplementor() : nullptr);
    if (!copy) return;
    m_comment = copy->m_comment;
    m_sqlMode = copy->m_sqlMode;
    m_sourceHidden = copy->m_sourceHidden;
}

void TMySQLRoutine::New() {
    Routine::New();
    ClearParameters();
    Source().Clear();
}

IKLR_BaseInterface* TMySQLRoutine::Copy() {
    IKLR_BaseInterface* copyIntf = Routine::Copy();
    auto* copy = dynamic_cast<TMySQLRoutine*>(copyIntf->GetImplementor());
    copy->Loading();
    // Mode and hidden flag must be set before the copy's Loaded, whose snapshot looks at the flag.
    copy->m_sqlMode = m_sqlMode;
    copy->m_sourceHidden = m_sourceHidden;
    Loading();
    copy->SetDescription(GetDescription());
    // This also runs RememberLoadedCreateSQL on the routine being copied, which takes its snapshot
    // anew.
    Loaded();
    copy->Loaded();
    return copyIntf;
}

void TMySQLRoutine::SaveToXMLFile(const QString& fileName) {
    TtvXMLFile file;
    // Only name and body travel in the file; comment, sql_mode and characteristics are not
    // written.
    TtvXMLNode* top = file.AddNode(FileElement());
    top->AddAttribute(QStringLiteral("NAME"), GetName());
    top->AddAttribute(QStringLiteral("SCHEMA_TYPE"), QString::number(kMySQLSourceFileType));
    top->AddAttribute(QStringLiteral("SOURCE"), KLR_SourceFileText(Source().Lines()));
    file.SaveToFile(fileName);
}

void TMySQLRoutine::LoadFromXMLFile(const QString& fileName) {
    // The reader gets the same element name and schema type that SaveToXMLFile writes, so the two
    // must change together.
    TKLR_SourceFileReader file(fileName, FileElement(), kMySQLSourceFileType, FileRefusal());
    SetName(file.Text("NAME"));
    Source().SetText(file.Text("SOURCE"));
}

void TMySQLRoutine::RoutineSaveMessages(const char* noSource, const std::vector<IKLR_RoutineParameter*>& parameters) {
    TMySQLDBObject::SaveMessages();
    // Independent of the hidden-body check: a hidden body that is also empty reports both errors.
    if (Source().Text().trimmed().isEmpty()) AddMessage(mlError, QString::fromLatin1(noSource));
    if (m_sourceHidden)
        AddMessage(mlError, QStringLiteral("The body of %1 \"%2\" is not visible to this user: saving it would replace it with an empty one.")
                                .arg(KindWord().toLower(), GetName()));
    for (IKLR_RoutineParameter* p : parameters)
        if (auto* parameter = dynamic_cast<TMySQLRoutineParameter*>(p->GetImplementor())) AddMessages(*parameter->SaveMessages());
}

void TMySQLRoutine::SearchNameAndSource(const QString& text, TFindOptions options) {
    // Made on the first search and used again for later ones.
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    KLR_SearchNameAndLines(*m_searchResults, this, Source().Lines(), text, options, 1);
}

// Adds to the results SearchNameAndSource made, so that method must have run first: the pointer is
// not tested here. Names match by containment, whatever foPartialMatch says.
void TMySQLRoutine::SearchParameters(const QString& text, TFindOptions options, const std::vector<IKLR_RoutineParameter*>& parameters) {
    if (options.Contains(foNoName)) return;
    const bool cs = options.Contains(foCaseSensitive);
    const auto norm = [&](const QString& s) { return cs ? s : s.toUpper(); };
    for (IKLR_RoutineParameter* p : parameters)
        if (norm(p->GetName()).contains(norm(text))) m_searchResults->AddResult(p, srParameter, this, -1, p->GetName());
}
