/*
 * Keeps a procedure's or function's definition as one source text and produces the DDL, the syntax
 * check text and renames by editing that text. StatementText and CheckedText work on a copy of it,
 * while SetName and ObjectRenamed write the changed text back. Parameters and description are held
 * beside the source and do not follow edits to it. For editing, Copy hands out a second routine,
 * and ModifyFromChangedCopy brings its source and description back.
 */
#include "uMSSQLRoutine.h"

#include "uKLR_DBExceptions.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ModelRecordImpl.h"
#include "uKLR_ModelRoutineImpl.h"
#include "uMSSQLRoutineParameter.h"
#include "uMSSQLTokenizer.h"
#include "uSQLText.h"

// Matches the extern template declaration in the header: the model's members are instantiated
// here, which needs the Impl header included above.
template class klrmodel::TRoutineT<TMSSQLDBObject, TMSSQLModule>;

TMSSQLRoutine::TMSSQLRoutine() = default;
// Defined here and not in the header, where TSearchResults is only declared; the unique_ptr needs
// the complete type to delete it.
TMSSQLRoutine::~TMSSQLRoutine() = default;

void TMSSQLRoutine::Loaded() {
    Model::Loaded();
    m_description.Loaded();
}

void TMSSQLRoutine::New() {
    Model::New();
    Parameters()->DestroyItems();
    Source().Clear();
}

void TMSSQLRoutine::SetName(const QString& value) {
    const QString old = GetName();
    // Only the first occurrence follows the name: with P1 renamed to P2, "CREATE PROCEDURE P1 AS
    // EXEC P1" becomes "CREATE PROCEDURE P2 AS EXEC P1". The old name has to be read before the
    // model stores the new one.
    if (IsNew() && !old.isEmpty()) {
        QString text = Source().Text();
        if (ReplaceFirstNonCommentOccurence(text, old, value, TMSSQLModule::TextDialect())) Source().SetText(text);
    }
    Model::SetName(value);
}

void TMSSQLRoutine::SetSQLSecurity(TKLR_RoutineSQLSecurity value) {
    if (value != rsecInvoker) throw EAttributeCannotBeModified(QStringLiteral("SQL Security"), GetName());
}

void TMSSQLRoutine::SetSourceWhereChanged(const KStringList& lines) {
    // A difference in leading or trailing blanks alone leaves the stored source untouched.
    if (lines.Text().trimmed() == Source().Text().trimmed()) return;
    SetSourceLines(lines);
}

QString TMSSQLRoutine::StatementText(bool alter) {
    QString text = Source().Text().trimmed();
    if (alter) ReplaceFirstNonCommentOccurence(text, QStringLiteral("CREATE"), QStringLiteral("ALTER"), TMSSQLModule::TextDialect());
    if (IsNew())
        ReplaceFirstNonCommentOccurence(text, QString::fromLatin1(NamePlaceholder), GetQualifiedDelimitedName(), TMSSQLModule::TextDialect());
    return text;
}

QString TMSSQLRoutine::CheckedText() {
    QString text = Source().Text();
    // Unlike StatementText this is a plain replacement that also reaches comments and quoted text,
    // and the text stays untrimmed, so its line numbers agree with the source's.
    if (IsNew()) text.replace(QString::fromLatin1(NamePlaceholder), GetName(), Qt::CaseInsensitive);
    return text;
}

void TMSSQLRoutine::AddDescriptionItem(TMetadataExtractOptions options) {
    if (!options.Contains(meoObjectDescription) || options.Contains(meoProcedureHeader)) return;
    const QString sql = MSSQLDescriptionItemSQL(m_description, options);
    if (!sql.isEmpty()) AddDDLItem(sql + MSSQLScriptTerminator(options), QStringLiteral("Comment for ") + TitleWord().toLower());
}

QString TMSSQLRoutine::FirstStatement() {
    auto* extractable = dynamic_cast<IKLR_DDLExtractable*>(this);
    TDDLList* list = extractable->ExtractDDL(TMetadataExtractOptions());
    return list->Count() > 0 ? list->Get(0)->SQL : QString();
}

QString TMSSQLRoutine::GetDropSQL() { return QStringLiteral("DROP ") + KindWord() + QLatin1Char(' ') + GetQualifiedDelimitedName(); }

// Finds the name by its place after the kind word and not by the old name, so it works whatever
// name the text still holds.
void TMSSQLRoutine::ObjectRenamed(const QString&, const QString& newName) {
    const QString text = Source().Text().trimmed();
    std::unique_ptr<TMSSQLSQLTokenizer> tokenizer = TTokenizer::Create<TMSSQLSQLTokenizer>(text);
    TTokenString tokens(*tokenizer, TTokenStringOptions{tsoSkipWhitespace, tsoSkipComment});
    const QString kind = KindWord();
    int at = -1;
    // The bound i + 1 guarantees that a token follows the kind word, so the index in at is valid.
    for (int i = 0; i + 1 < tokens.Count() && at < 0; ++i) {
        const QString word = tokens[i]->GetValueUpperCase();
        if (word == kind || (kind == QLatin1String("PROCEDURE") && word == QLatin1String("PROC"))) at = i + 1;
    }
    if (at < 0) return;
    // the name: its parts and points, up to the parameters or AS
    int last = at;
    // The name may come as one token with the point inside or as separate tokens. For CREATE
    // PROCEDURE dbo . P AS, at is 2 and last moves from 2 to 4, so both parts are replaced.
    bool qualified = tokens[at]->GetValue().contains(QLatin1Char('.'));
    while (last + 2 < tokens.Count() && tokens[last + 1]->GetValue() == QLatin1String(".")) {
        last += 2;
        qualified = true;
    }
    // token positions count the bytes of the UTF-8 text
    const QByteArray bytes = text.toUtf8();
    const int start = tokens[at]->Position;
    const int end = tokens[last]->Position + int(tokens[last]->Value.size());
    const QString name = (qualified ? TMSSQLModule::DelimitedPart(GetOwnerName()) + QLatin1Char('.') : QString()) +
                         TMSSQLModule::DelimitedPart(newName);
    Source().SetText(QString::fromUtf8(bytes.left(start)) + name + QString::fromUtf8(bytes.mid(end)));
}

TSearchResults* TMSSQLRoutine::Search(const QString& text, TFindOptions options) {
    // The routine owns the result object and uses the same one for later searches, so a caller
    // must not free it.
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    KLR_SearchNameAndLines(*m_searchResults, this, Source().Lines(), text, options, 1);
    if (options.Contains(foNoName)) return m_searchResults.get();
    const bool cs = options.Contains(foCaseSensitive);
    const QString needle = cs ? text : text.toUpper();
    // the inputs, the outputs, the result
    for (TKLR_RoutineParamType pass : {rptIn, rptOut, rptResult})
        for (int i = 0; i < Parameters()->Count(); ++i) {
            auto* p = dynamic_cast<IKLR_RoutineParameter*>(Parameters()->Get(i));
            const TKLR_RoutineParamType type = p->GetParameterType();
            // An in/out parameter is reported with the inputs and not again with the outputs: for
            // a (out), b (in/out), c (in) the order is b, c, a.
            const bool inPass = pass == rptIn ? (type == rptIn || type == rptInOut) : type == pass;
            if (inPass && (cs ? p->GetName() : p->GetName().toUpper()).contains(needle))
                m_searchResults->AddResult(this, srParameter, nullptr, -1, p->GetName());
        }
    return m_searchResults.get();
}

IKLR_BaseInterface* TMSSQLRoutine::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    auto* copy = dynamic_cast<TMSSQLRoutine*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    MSSQLCopyDescription(m_description, copy->m_description);
    return result;
}

void TMSSQLRoutine::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    auto* c = dynamic_cast<TMSSQLRoutine*>(copy ? copy->GetImplementor() : nullptr);
    // Taken before the model's take-over, so that Loading and Loaded stay paired whatever that
    // call does to the copy.
    const bool editing = c && c->IsCopy();
    if (editing) c->Loading();
    // the parameters are the catalogue's: the copy gets copies of this routine's (the record's
    // RoutineParametersFromCopy)
    Model::ModifyFromChangedCopy(copy);
    if (c) MSSQLTakeDescription(m_description, c->m_description);
    if (editing) c->Loaded();
}

QString TRoutineSyntaxChecker::GetSourceCode() {
    auto* routine = m_routine ? dynamic_cast<TMSSQLRoutine*>(m_routine->GetImplementor()) : nullptr;
    return routine ? routine->CheckedText() : QString();
}

IInterface* TMSSQLRoutine::QueryInterfaceObject(const TGUID& iid) {
    // Grants are answered by a separate holder, so this interface has to be caught before the
    // model is asked.
    if (iid == IKLR_Grantable::IID) return m_grantable.Get(this);
    return Model::QueryInterfaceObject(iid);
}
