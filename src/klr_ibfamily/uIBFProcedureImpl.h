// Bodies of TProcedureT (uIBFProcedure.h); included only by the module unit that instantiates it.
#pragma once

#include <initializer_list>

#include "uIBFProcedure.h"
#include "uIBFProcedureParameterImpl.h"
#include "uIBFUtil.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "uSQLText.h"
#include "tvXMLParser.h"
#include "uSourceFile.h"

namespace ibfproc {

// Implements a stored procedure for a family of database modules: it keeps the parameters and the
// source text, turns them into CREATE and ALTER statements, validates and searches them, and
// copies them or exchanges them with XML files. The owning list m_params holds the parameters in
// the order they were added, while the input and output lists hold the same pointers split by
// direction, so adding and removing must go through AddParameter and RemoveParameter to keep lists
// and counts in step. The source is either the body alone or, with m_fullTextSource set, the
// complete statement including its header, and GetSource and CreateOrAlter branch on that.
// ExtractDDL sits on top of the statement builders and picks one by its options. What differs
// between modules is asked of Fam.
inline const QString kCRLF = QStringLiteral("\r\n");

inline QString JoinLines(const QStringList& lines) { return lines.join(kCRLF); }

// Removes leading white space only; trailing blanks and line ends stay. A text of nothing but
// white space gives an empty string.
inline QString TrimLeft(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    return text.mid(i);
}

}  // namespace ibfproc

template <class Base, class Fam, class Param, class ParamList, class Iface>
TProcedureT<Base, Fam, Param, ParamList, Iface>::TProcedureT() { ResetLists(); }

// The resets run in the destructor's body, while the procedure that the parameters point back to
// still exists. The two lists that only borrow go before m_params, which frees the parameters.
template <class Base, class Fam, class Param, class ParamList, class Iface>
TProcedureT<Base, Fam, Param, ParamList, Iface>::~TProcedureT() {
    m_grantee.reset();
    m_searchResults.reset();
    m_inputParams.reset();
    m_outputParams.reset();
    m_params.reset();
    m_removed.reset();
}

// Used by the constructor and by New, so the list pointers are set from construction until the
// destructor runs. The flag passed to each list says whether it frees its items.
template <class Base, class Fam, class Param, class ParamList, class Iface>
void TProcedureT<Base, Fam, Param, ParamList, Iface>::ResetLists() {
    // The non-owning lists go first: they point into the owning ones
    m_inputParams = std::make_unique<ParamList>(false);
    m_outputParams = std::make_unique<ParamList>(false);
    m_params = std::make_unique<ParamList>(true);
    // Replacing the old list also frees the parameters taken out earlier. A parameter pointer
    // handed out before this call must not be used after it.
    m_removed = std::make_unique<ParamList>(true);
    m_inputCount = m_outputCount = 0;
}

// The grantee is a separate object, so it cannot be reached by casting this procedure; every other
// identifier is answered with the procedure itself.
template <class Base, class Fam, class Param, class ParamList, class Iface>
IInterface* TProcedureT<Base, Fam, Param, ParamList, Iface>::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Grantee::IID) return GetGrantee();
    return this;
}

// Built on the first request, since many procedures never need one, and then handed out again on
// later calls. The procedure owns the object, so callers must not free it.
template <class Base, class Fam, class Param, class ParamList, class Iface>
IKLR_Grantee* TProcedureT<Base, Fam, Param, ParamList, Iface>::GetGrantee() {
    if (!m_grantee) m_grantee = std::make_unique<typename Fam::LoadingGrantee>(this->GetSchema(), this->GetName(), gtProcedure);
    return m_grantee.get();
}

template <class Base, class Fam, class Param, class ParamList, class Iface>
void TProcedureT<Base, Fam, Param, ParamList, Iface>::New() {
    Base::New();
    m_source.Clear();
    ResetLists();
}

// The property cannot be changed here: rsecInvoker is accepted without storing anything, and
// another value raises an exception naming the attribute and the procedure.
template <class Base, class Fam, class Param, class ParamList, class Iface>
void TProcedureT<Base, Fam, Param, ParamList, Iface>::SetSQLSecurity(TKLR_RoutineSQLSecurity value) {
    if (value != rsecInvoker) throw EAttributeCannotBeModified(QStringLiteral("SQL Security"), this->GetName());
}

// The new parameter knows this procedure but is in none of its lists yet. Until it is passed to
// AddParameter, which hands it to the owning list, the caller is responsible for it.
template <class Base, class Fam, class Param, class ParamList, class Iface>
IKLR_RoutineParameter* TProcedureT<Base, Fam, Param, ParamList, Iface>::CreateParameter(TKLR_RoutineParamType parameterType) {
    auto* p = new Param(this);
    p->New();
    // Set after New, so that the requested direction is not overwritten by whatever New
    // initialises.
    p->SetParameterType(parameterType);
    return p;
}

// Unwraps the interface to the module's own parameter class. Null, or an object of another class,
// is ignored without an error.
template <class Base, class Fam, class Param, class ParamList, class Iface>
void TProcedureT<Base, Fam, Param, ParamList, Iface>::AddParameter(IKLR_RoutineParameter* parameter) {
    if (auto* p = dynamic_cast<Param*>(parameter ? parameter->GetImplementor() : nullptr)) AddParameter(p);
}

// Takes ownership: m_params frees the parameter later, so it must come from new and must not
// belong to another owning list. Its direction has to be set beforehand, because that decides
// which borrowed list it joins.
template <class Base, class Fam, class Param, class ParamList, class Iface>
void TProcedureT<Base, Fam, Param, ParamList, Iface>::AddParameter(Param* parameter) {
    m_params->Add(parameter);
    // Add returns the index of the new item, so index plus one is the new count: the third input
    // lands at index 2 and m_inputCount becomes 3.
    if (parameter->GetParameterType() == rptIn) m_inputCount = m_inputParams->Add(parameter) + 1;
    else m_outputCount = m_outputParams->Add(parameter) + 1;
    this->Changed();
}

// Matches by name and direction rather than by pointer, so a parameter object from a copy of the
// procedure also works as the key. All parameters that match are removed, not just one.
template <class Base, class Fam, class Param, class ParamList, class Iface>
void TProcedureT<Base, Fam, Param, ParamList, Iface>::RemoveParameter(IKLR_RoutineParameter* parameter) {
    if (!parameter) return;
    // Name and direction are read once up front, so the comparison does not depend on the passed
    // object while the lists change.
    const QString name = parameter->GetName();
    const TKLR_RoutineParamType type = parameter->GetParameterType();
    // Runs from the end because a removal shrinks m_params and moves the later items down; the
    // indexes still to be visited stay valid.
    for (int i = m_params->Count() - 1; i >= 0; --i) {
        Param* p = m_params->Get(i);
        if (p->GetName() == name && p->GetParameterType() == type) RemoveParameter(p);
    }
}

// Takes the parameter out of its lists without freeing it.
template <class Base, class Fam, class Param, class ParamList, class Iface>
void TProcedureT<Base, Fam, Param, ParamList, Iface>::RemoveParameter(Param* parameter) {
    if (parameter->GetParameterType() == rptIn) m_inputParams->Extract(parameter);
    else m_outputParams->Extract(parameter);
    // Ownership moves to m_removed, so interface pointers held elsewhere stay usable until the
    // lists are reset or the procedure is destroyed. The check on Extract keeps a parameter that
    // was not in m_params from being owned here.
    if (m_params->Extract(parameter)) m_removed->Add(parameter);
    m_inputCount = m_inputParams->Count();
    m_outputCount = m_outputParams->Count();
    this->Changed();
}

// The direction is part of the key because an input and an output may carry the same name until
// validation reports it. The comparison is case sensitive, and with duplicates the one added last
// wins. Gives null when nothing matches.
template <class Base, class Fam, class Param, class ParamList, class Iface>
IKLR_RoutineParameter* TProcedureT<Base, Fam, Param, ParamList, Iface>::ParamByName(const QString& name, TKLR_RoutineParamType parameterType) {
    for (int i = m_params->Count() - 1; i >= 0; --i) {
        Param* p = m_params->Get(i);
        if (p->GetName() == name && p->GetParameterType() == parameterType) return p;
    }
    return nullptr;
}

// Presents both lists as one sequence, inputs first. With two inputs and one output, index 1 is
// the second input and index 2 becomes output 2 - 2 = 0. An index outside the sequence, negative
// ones included, ends in the list's range-checked access and throws std::out_of_range.
template <class Base, class Fam, class Param, class ParamList, class Iface>
IKLR_RoutineParameter* TProcedureT<Base, Fam, Param, ParamList, Iface>::GetParameter(int index) {
    if (index < m_inputCount) return m_inputParams->Get(index);
    return m_outputParams->Get(index - m_inputCount);
}

// Differences in leading or trailing white space alone do not count as a change, so they neither
// replace the stored text nor mark the procedure changed.
template <class Base, class Fam, class Param, class ParamList, class Iface>
void TProcedureT<Base, Fam, Param, ParamList, Iface>::SetSource(const QString& text) {
    if (text.trimmed() == m_source.Text().trimmed()) return;
    m_source.SetText(ibfproc::TrimLeft(text));
    this->Changed();
}

template <class Base, class Fam, class Param, class ParamList, class Iface>
void TProcedureT<Base, Fam, Param, ParamList, Iface>::SetDescription(const QString& value) {
    if (value == m_description) return;
    m_description = value;
    this->Changed();
}

template <class Base, class Fam, class Param, class ParamList, class Iface>
QString TProcedureT<Base, Fam, Param, ParamList, Iface>::GetDescriptionSQL(TMetadataExtractOptions) {
    // Both values go into a single arg call, so a "%1" inside the description is left as it is
    // instead of being taken for a placeholder.
    if (Fam::Firebird3Forms(this->GetSchema()))
        return QStringLiteral("COMMENT ON PROCEDURE %1 IS %2").arg(this->GetDelimitedName(), IBSStringLiteral(m_description));
    // This form leaves the description out of the text: :klr_idesc is a parameter that whoever
    // runs the statement has to bind.
    return QStringLiteral("update rdb$procedures set rdb$description = :klr_idesc where rdb$procedure_name = ") +
           IBSQuotedLiteral(this->GetName());
}

// ---------------------------------------------------------------------------------------------
// Statements

template <class Base, class Fam, class Param, class ParamList, class Iface>
QString TProcedureT<Base, Fam, Param, ParamList, Iface>::GetParamsSQL(bool multiLine) {
    // The single-line form keeps the header on one line, and Search relies on that for its line
    // numbers. For one input A and one output B, both INTEGER, it reads " (A INTEGER) returns (B
    // INTEGER)"; the multi-line form puts each parameter on its own line, indented by two blanks.
    const QString nl = multiLine ? ibfproc::kCRLF : QString();
    const QString ind = multiLine ? QStringLiteral("  ") : QString();
    QString s;
    const bool hasInputs = m_params->GetInputParamCount() > 0;
    // Writes the items and the closing bracket; the opening one comes from the caller, which
    // therefore calls this only when there is something to list.
    auto append = [&](ParamList* list, TKLR_RoutineParamType type) {
        bool first = true;
        for (int i = 0; i < list->Count(); ++i) {
            Param* p = list->Get(i);
            if (p->GetParameterType() != type) continue;
            if (!first) s += QStringLiteral(", ") + nl;
            first = false;
            s += ind + IBFParameterSQLString(p);
            // A default clause is written for inputs only, and Fam decides its wording; an empty
            // clause means none is written.
            if (type == rptIn) {
                const QString clause = Fam::ParameterDefaultClause(p);
                if (!clause.isEmpty()) s += QLatin1Char(' ') + clause;
            }
        }
        s += QLatin1Char(')');
    };
    if (hasInputs) {
        s += QStringLiteral(" (") + nl;
        append(m_inputParams.get(), rptIn);
    }
    if (m_params->GetOutputParamCount() > 0) {
        if (multiLine && hasInputs) s += nl;
        s += QStringLiteral(" returns (") + nl;
        append(m_outputParams.get(), rptOut);
    }
    return s;
}

// Gives the body alone in both storage modes. For a full text, whatever stands up to and including
// the header's AS is cut off.
template <class Base, class Fam, class Param, class ParamList, class Iface>
QString TProcedureT<Base, Fam, Param, ParamList, Iface>::GetSource() {
    const QString text = m_source.Text().trimmed();
    if (!m_fullTextSource) return text;
    // The position found counts from 1, and a value below 1 means the word is absent, in which
    // case the whole text is returned. In "CREATE PROCEDURE P AS BEGIN END" it is 20, so the cut
    // is at index 20 - 1 + 2 = 21, just behind AS.
    const int as = FindFirstNonCommentWord(text, QStringLiteral("AS"));
    return as < 1 ? text : text.mid(as - 1 + 2).trimmed();
}

// Swaps the typed "CREATE PROCEDURE" for other words and keeps the user's parameters, comments and
// body untouched. With "create procedure foo (a integer) as" and "ALTER PROCEDURE ", the result is
// "ALTER PROCEDURE foo (a integer) as", or the same with the procedure's own name where Fam
// rewrites it. A text without CREATE directly followed by PROCEDURE, apart from white space, comes
// back unchanged.
template <class Base, class Fam, class Param, class ParamList, class Iface>
QString TProcedureT<Base, Fam, Param, ParamList, Iface>::ReplaceHeaderWords(const QString& text, const QString& words) {
    // The header comes first: the first CREATE outside comments and string literals
    const int at = FindFirstNonCommentWord(text, QStringLiteral("CREATE"));
    if (at < 1) return text;
    // Turns the 1-based position into an index and steps over the six letters of CREATE.
    qsizetype i = at - 1 + 6;
    while (i < text.size() && text[i].isSpace()) ++i;
    if (text.mid(i, 9).compare(QLatin1String("PROCEDURE"), Qt::CaseInsensitive) != 0) return text;
    i += 9;
    // The words are trimmed because the text that follows brings its own separator; anything typed
    // before CREATE, such as a leading comment, is kept.
    QString result = text.left(at - 1) + words.trimmed();
    if constexpr (Fam::HeaderNameRewritten) {
        // The typed name (quoted or not) becomes the procedure's own
        qsizetype n = i;
        while (n < text.size() && text[n].isSpace()) ++n;
        qsizetype end = n;
        if (end < text.size() && text[end] == QLatin1Char('"')) {
            for (++end; end < text.size(); ++end)
                if (text[end] == QLatin1Char('"')) {
                    // A doubled quote is part of a quoted name, so both characters are skipped:
                    // "a""b" is one name. A single quote ends it, and end then stands just behind
                    // it.
                    if (end + 1 < text.size() && text[end + 1] == QLatin1Char('"')) ++end;
                    else {
                        ++end;
                        break;
                    }
                }
        } else {
            while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == QLatin1Char('_') || text[end] == QLatin1Char('$'))) ++end;
        }
        // Without a typed name there is nothing to replace, and the text is returned below with
        // only its header words changed.
        if (end > n) return result + QLatin1Char(' ') + this->GetDelimitedName() + text.mid(end);
    }
    return result + text.mid(i);
}

// The shared builder behind GetCreateSQL and GetAlterSQL. A full text only gets its header words
// replaced; otherwise the header is built from the name and the parameter lists and put in front
// of the body. The words must end in a blank, since the name is appended directly.
template <class Base, class Fam, class Param, class ParamList, class Iface>
QString TProcedureT<Base, Fam, Param, ParamList, Iface>::CreateOrAlter(const QString& words, TMetadataExtractOptions options) {
    if (m_fullTextSource) return ReplaceHeaderWords(m_source.Text().trimmed(), words);
    const bool script = options.Contains(meoScript);
    // Works on a copy of the lines, so the stored source is not altered by the header.
    QStringList lines = m_source.Lines();
    if (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
    const QString header = words + this->GetDelimitedName() + GetParamsSQL(script);
    if (script) lines.prepend(header + QStringLiteral(" AS "));
    else {
        // Prepended in reverse: AS goes in first, so the header ends up above it. This gives
        // exactly two lines before the body as long as the names contain no line breaks.
        lines.prepend(QStringLiteral("AS"));
        lines.prepend(header);
    }
    return ibfproc::JoinLines(lines).trimmed();
}

template <class Base, class Fam, class Param, class ParamList, class Iface>
QString TProcedureT<Base, Fam, Param, ParamList, Iface>::GetCreateSQL(TMetadataExtractOptions options) { return CreateOrAlter(QStringLiteral("CREATE PROCEDURE "), options); }

template <class Base, class Fam, class Param, class ParamList, class Iface>
QString TProcedureT<Base, Fam, Param, ParamList, Iface>::GetAlterSQL(TMetadataExtractOptions options) { return CreateOrAlter(QStringLiteral("ALTER PROCEDURE "), options); }

// Builds a statement with the real parameter list but a stub body. It lets the procedure exist
// with its signature before the real body is put in by an ALTER, which the meoProcedureBody choice
// of ExtractDDL supplies.
template <class Base, class Fam, class Param, class ParamList, class Iface>
QString TProcedureT<Base, Fam, Param, ParamList, Iface>::GetHeaderSQL() {
    const QStringList lines = {QStringLiteral("CREATE PROCEDURE ") + this->GetDelimitedName() + GetParamsSQL(true) + QStringLiteral(" AS"),
                               QStringLiteral("BEGIN"), QStringLiteral("  SUSPEND;"), QStringLiteral("END")};
    return ibfproc::JoinLines(lines) + ibfproc::kCRLF;
}

// Chooses one statement form from the options. meoModified is tested first, as it changes the
// meaning of meoProcedureHeader from creating a stub to altering an existing procedure into one;
// with neither header nor body asked for, the complete CREATE is written.
template <class Base, class Fam, class Param, class ParamList, class Iface>
TDDLList* TProcedureT<Base, Fam, Param, ParamList, Iface>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = Base::ExtractDDL(options);
    const TIBFScriptTerms terms = Fam::ProcedureScriptTerms();
    const bool script = options.Contains(meoScript);
    // Empty outside scripts, so the branches below can append it without asking again.
    const QString term = script ? terms.term : QString();
    const bool modified = options.Contains(meoModified);
    if (modified && options.Contains(meoProcedureHeader)) {
        QString sql = GetHeaderSQL();
        const qsizetype at = sql.indexOf(QLatin1String("CREATE PROCEDURE"), 0, Qt::CaseInsensitive);
        // 16 is the length of "CREATE PROCEDURE". The first hit is the start of the statement, so
        // the same words inside a quoted name are not touched.
        if (at >= 0) sql.replace(at, 16, QStringLiteral("ALTER PROCEDURE"));
        this->AddDDLItem(sql, QStringLiteral("Alter Procedure to Empty Body"));
    } else if (modified) {
        // A procedure body contains semicolons of its own, so a script must switch to another
        // terminator before the statement and back after it. The three items have to stay in this
        // order.
        if (script) this->AddDDLItem(terms.setTerm, QString());
        this->AddDDLItem(GetAlterSQL(options) + term, QStringLiteral("Alter Procedure"));
        if (script) this->AddDDLItem(terms.resetTerm, QString());
    } else if (options.Contains(meoProcedureHeader)) {
        this->AddDDLItem(GetHeaderSQL() + term, QStringLiteral("Create Procedure (Header)"));
    } else if (options.Contains(meoProcedureBody)) {
        this->AddDDLItem(GetAlterSQL(options) + term, QStringLiteral("Alter Procedure (Body)"));
    } else {
        if (script) this->AddDDLItem(terms.setTerm, QString());
        QString sql = GetCreateSQL(options) + ibfproc::kCRLF;
        if (script) sql += term + ibfproc::kCRLF;
        this->AddDDLItem(sql, QStringLiteral("Create Procedure"));
        if (script) this->AddDDLItem(terms.resetTerm, QString());
    }
    // Comes last because a description can only be set on a procedure that already exists when the
    // script runs.
    Fam::AddProcedureDescription(*this, list, options);
    return list;
}

// A one-line signature for display, without defaults or character sets, such as "P (A INTEGER)
// returns (B INTEGER)". Without the name the text starts with the blank before the bracket;
// without parameters it is just the name, or empty.
template <class Base, class Fam, class Param, class ParamList, class Iface>
QString TProcedureT<Base, Fam, Param, ParamList, Iface>::GetProcedureDef(bool withName) {
    QString s = withName ? this->GetName() : QString();
    auto append = [&](ParamList* list, TKLR_RoutineParamType type) {
        QStringList parts;
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->GetParameterType() == type) parts << IBFParameterString(list->Get(i), true);
        s += parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    };
    if (m_inputParams->Count() > 0) {
        s += QStringLiteral(" (");
        append(m_inputParams.get(), rptIn);
    }
    if (m_outputParams->Count() > 0) {
        s += QStringLiteral(" returns (");
        append(m_outputParams.get(), rptOut);
    }
    return s;
}

// A procedure counts as selectable when it has outputs and its source contains SUSPEND as code.
// The text is scanned by a small state machine, so the word inside a comment, a string literal or
// a quoted name is not counted.
template <class Base, class Fam, class Param, class ParamList, class Iface>
bool TProcedureT<Base, Fam, Param, ParamList, Iface>::GetIsSelectable() {
    if (m_outputParams->Count() == 0) return false;
    // Upper case makes the search independent of how the word was typed; only this local text is
    // changed.
    const QString text = m_source.Text().toUpper().trimmed();
    enum { Code, Block, Double, Single, Line } state = Code;
    bool result = false;
    static const QString word = QStringLiteral("SUSPEND");
    const qsizetype n = text.size();
    // Stops one short of the end because each step also reads the next character. The last
    // character alone could not complete a match anyway, since SUSPEND needs a character after it.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QChar c = text.at(i);
        const QChar next = text.at(i + 1);
        switch (state) {
        case Code:
            if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                state = Block;
                ++i;
            } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                state = Line;
                ++i;
            } else if (c == QLatin1Char('"')) state = Double;
            else if (c == QLatin1Char('\'')) state = Single;
            else if (i + word.size() < n && QStringView(text).mid(i, word.size()) == word) {
                // Once found it stays found: a later name such as SUSPENDED takes nothing back
                const QChar after = text.at(i + word.size());
                // The character behind the word must be white space or a semicolon. In "BEGIN
                // SUSPEND; END" the word starts at index 6 and the semicolon at 6 + 7 = 13
                // confirms it.
                if (after == QLatin1Char(' ') || after == QLatin1Char('\t') || after == QLatin1Char('\r') ||
                    after == QLatin1Char('\n') || after == QLatin1Char(';'))
                    result = true;
            }
            break;
        case Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state = Code;
                ++i;
            }
            break;
        case Double:
            // A doubled quote needs no special case: the first one returns to Code and the second
            // opens the name again at once. String literals below work the same way.
            if (c == QLatin1Char('"')) state = Code;
            break;
        case Single:
            if (c == QLatin1Char('\'')) state = Code;
            break;
        case Line:
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) state = Code;
            break;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Validation, search, copies

template <class Base, class Fam, class Param, class ParamList, class Iface>
TMessageList* TProcedureT<Base, Fam, Param, ParamList, Iface>::SaveMessages() {
    TMessageList* result = Base::SaveMessages();
    QStringList inputs;
    for (int i = 0; i < m_inputParams->Count(); ++i) {
        const QString name = m_inputParams->Get(i)->GetName();
        // Fam decides whether names differing only in case are duplicates. The name is added to
        // the list either way, so three equal inputs give two messages.
        if (inputs.contains(name, Fam::ParameterNameCase))
            this->AddMessage(mlError, QStringLiteral("Input parameter name \"%1\" already used for another input parameter.").arg(name));
        inputs << name;
    }
    QStringList outputs;
    for (int i = 0; i < m_outputParams->Count(); ++i) {
        const QString name = m_outputParams->Get(i)->GetName();
        // An output is checked against the inputs before the other outputs, so a name that clashes
        // with both gives one message only.
        if (inputs.contains(name, Fam::ParameterNameCase))
            this->AddMessage(mlError, QStringLiteral("Output parameter name \"%1\" already in use as input parameter.").arg(name));
        else if (outputs.contains(name, Fam::ParameterNameCase))
            this->AddMessage(mlError, QStringLiteral("Output parameter name \"%1\" already used for another output parameter.").arg(name));
        outputs << name;
    }
    for (int i = 0; i < m_params->Count(); ++i) {
        Param* p = m_params->Get(i);
        if (TMessageList* own = p->SaveMessages()) this->AddMessages(*own);
        const QString kind = p->GetParameterType() == rptIn ? QStringLiteral("Input ") : QStringLiteral("Output ");
        if (p->GetDatatype() == dtUnknown)
            this->AddMessage(mlError, ibfproc::TrimLeft(kind + QStringLiteral("parameter ") + p->GetName() + QStringLiteral(" has no datatype.")));
        const QString length = p->GetLength();
        // "0" counts as missing like an empty text, but only for datatypes whose length the user
        // can edit; the others are not reported.
        if ((length.isEmpty() || length == QLatin1String("0")) && p->GetLengthEditable())
            this->AddMessage(mlError, ibfproc::TrimLeft(kind + QStringLiteral("parameter ") + p->GetName() + QStringLiteral(" has no length.")));
    }
    return result;
}

// The result list belongs to the procedure and is cleared and refilled by the next search, so
// callers must neither free it nor keep it across calls.
template <class Base, class Fam, class Param, class ParamList, class Iface>
TSearchResults* TProcedureT<Base, Fam, Param, ParamList, Iface>::Search(const QString& text, TFindOptions options) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    const bool cs = options.Contains(foCaseSensitive);
    const QString needle = cs ? text : text.toUpper();
    const bool names = !options.Contains(foNoName);
    if (names) {
        const QString name = cs ? this->GetName() : this->GetName().toUpper();
        // foPartialMatch matters for the procedure's name only; source lines are always matched by
        // containment. Hits that have no line carry -1.
        if (options.Contains(foPartialMatch) ? name.contains(needle) : name == needle)
            m_searchResults->AddResult(this, srName, nullptr, -1, this->GetName());
    }
    for (int i = 0; i < m_source.Count(); ++i) {
        const QString line = cs ? m_source[i] : m_source[i].toUpper();
        if (line.contains(needle)) m_searchResults->AddResult(this, srSource, nullptr, i + 2, m_source[i]);
    }
    if (names)
        for (int i = 0; i < m_params->Count(); ++i)
            if (m_params->Get(i)->GetName().contains(needle))
                m_searchResults->AddResult(this, srParameter, nullptr, -1, m_params->Get(i)->GetName());
    return m_searchResults.get();
}

// The base creates the new object; if it is not of this class, it is returned without the
// procedure's own data.
template <class Base, class Fam, class Param, class ParamList, class Iface>
IKLR_BaseInterface* TProcedureT<Base, Fam, Param, ParamList, Iface>::Copy() {
    IKLR_BaseInterface* result = Base::Copy();
    auto* copy = dynamic_cast<TProcedureT*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    // Filling happens between Loading and Loaded, because each AddParameter calls Changed although
    // nothing was edited.
    copy->Loading();
    copy->m_source = m_source;
    copy->m_description = m_description;
    // Each parameter is cloned with the copy as its new owner, so the two procedures share no
    // parameter objects. AddParameter sorts the clones into the input and output lists.
    for (int i = 0; i < m_params->Count(); ++i) copy->AddParameter(m_params->Get(i)->Copy(copy));
    copy->m_inputCount = m_inputCount;
    copy->m_outputCount = m_outputCount;
    copy->Loaded();
    return result;
}

// Takes over the description and the source from an edited copy. The parameter lists are not
// touched here.
template <class Base, class Fam, class Param, class ParamList, class Iface>
void TProcedureT<Base, Fam, Param, ParamList, Iface>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Base::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TProcedureT*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    m_description = c->m_description;
    // A full text's header stays with the copy: the listed procedure keeps its body
    if (c->m_fullTextSource) m_source.SetText(c->GetSource());
    else m_source = c->m_source;
}

// ---------------------------------------------------------------------------------------------
// Source files


template <class Base, class Fam, class Param, class ParamList, class Iface>
void TProcedureT<Base, Fam, Param, ParamList, Iface>::SaveToXMLFile(const QString& fileName) {
    TtvXMLFile file;
    TtvXMLNode* top = file.AddNode(QStringLiteral("STORED_PROCEDURE"));
    top->AddAttribute(QStringLiteral("NAME"), this->GetName());
    top->AddAttribute(QStringLiteral("SCHEMA_TYPE"), QString::number(int(Fam::SchemaType)));
    TtvXMLNode* params = top->AddNode(QStringLiteral("PARAMETERS"));
    params->SetLevel(1);
    auto write = [&](ParamList* list, const QString& type) {
        for (int i = 0; i < list->Count(); ++i) {
            Param* p = list->Get(i);
            TtvXMLNode* n = params->AddNode(QStringLiteral("PARAMETER"));
            n->SetLevel(2);
            n->AddAttribute(QStringLiteral("NAME"), p->GetName());
            n->AddAttribute(QStringLiteral("TYPE"), type);
            n->AddAttribute(QStringLiteral("DATATYPE"), p->GetDatatypeString());
            n->AddAttribute(QStringLiteral("SCALE"), p->GetScale());
            n->AddAttribute(QStringLiteral("LENGTH"), p->GetLength());
        }
    };
    // Inputs are written before outputs, each in list order. The order carries meaning: the loader
    // adds parameters in the order of the file.
    write(m_inputParams.get(), QStringLiteral("IN"));
    write(m_outputParams.get(), QStringLiteral("OUT"));
    top->AddAttribute(QStringLiteral("SOURCE"), KLR_SourceFileText(m_source.Lines()));
    file.SaveToFile(fileName);
}

// Restores name, source and parameters from a file written by SaveToXMLFile. Parameters are
// appended through AddParameter; those already in the lists stay.
template <class Base, class Fam, class Param, class ParamList, class Iface>
void TProcedureT<Base, Fam, Param, ParamList, Iface>::LoadFromXMLFile(const QString& fileName) {
    // One exception serves for every mismatch, so the user sees the same family-specific message
    // whichever part is missing.
    const Exception notOurs(QString::fromLatin1(Fam::ProcedureFileMessage));
    // Every part is checked before anything changes
    TKLR_SourceFileReader file(fileName, QStringLiteral("STORED_PROCEDURE"), int(Fam::SchemaType), notOurs.Message());
    TtvXMLNode* top = file.Element();
    TtvXMLNode* params = top->NodeByTagname(QStringLiteral("PARAMETERS"));
    if (!file.Has({"NAME", "SOURCE"}) || !params) throw notOurs;
    for (int i = 0; i < params->GetNodeCount(); ++i)
        if (!KLR_HasAttributes(params->GetNode(i), {"NAME", "TYPE", "DATATYPE", "LENGTH", "SCALE"})) throw notOurs;

    this->SetName(file.Text("NAME"));
    SetSource(file.Text("SOURCE"));
    for (int i = 0; i < params->GetNodeCount(); ++i) {
        TtvXMLNode* n = params->GetNode(i);
        // Held by a unique_ptr until it is complete: SetLength raises an exception for a text that
        // is no integer, and the half-filled parameter is then freed.
        auto p = std::make_unique<Param>(this);
        // While loading, the setters take the values as stored: a BLOB does not get its standard
        // segment length, and a field length does not become the precision.
        p->Loading();
        p->SetRoutine(this);
        p->SetName(n->AttributeByName(QStringLiteral("NAME"))->GetAsString());
        p->SetParameterType(n->AttributeByName(QStringLiteral("TYPE"))->GetAsString() == QLatin1String("IN") ? rptIn : rptOut);
        // The datatype goes before length and scale because the meaning of both depends on it; a
        // scale, for example, applies to NUMERIC and DECIMAL only.
        p->SetDatatypeString(n->AttributeByName(QStringLiteral("DATATYPE"))->GetAsString());
        p->SetLength(n->AttributeByName(QStringLiteral("LENGTH"))->GetAsString());
        p->SetScale(n->AttributeByName(QStringLiteral("SCALE"))->GetAsString());
        p->Loaded();
        // Ownership passes to m_params here. The direction was set above, as AddParameter needs it
        // to choose the list.
        AddParameter(p.release());
    }
}
