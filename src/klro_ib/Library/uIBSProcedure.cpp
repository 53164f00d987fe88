#include "uIBSProcedure.h"
#include "uIBFProcedureParameterImpl.h"

#include "uIBSDescriptionScript.h"
#include <algorithm>

#include "uIBSDatabase.h"
#include "uIBSFieldDef.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "tvXMLParser.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

bool IsDecimalType(TKLR_Datatype t) { return t == dtNumeric || t == dtDecimal; }

QString JoinLines(const QStringList& lines) { return lines.join(kCRLF); }

QString TrimLeft(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    return text.mid(i);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parameters

template class TProcedureParameterT<TIBSObject, TIBFamily, TIBSProcedureParameter>;
template class TProcedureParameterListT<TIBSProcedureParameter>;

QString GetParameterString(TIBSProcedureParameter* parameter, bool withName) { return IBFParameterString(parameter, withName); }

QString GetParameterSQLString(TIBSProcedureParameter* parameter) { return IBFParameterSQLString(parameter); }

// ---------------------------------------------------------------------------------------------
// Procedures

TIBSProcedure::TIBSProcedure() { ResetLists(); }

TIBSProcedure::~TIBSProcedure() {
    m_grantee.reset();
    m_searchResults.reset();
    m_inputParams.reset();
    m_outputParams.reset();
    m_params.reset();
    m_removed.reset();
}

void TIBSProcedure::ResetLists() {
    // The non-owning lists go first: they point into the owning ones
    m_inputParams = std::make_unique<TIBSProcedureParameterList>(false);
    m_outputParams = std::make_unique<TIBSProcedureParameterList>(false);
    m_params = std::make_unique<TIBSProcedureParameterList>(true);
    m_removed = std::make_unique<TIBSProcedureParameterList>(true);
    m_inputCount = m_outputCount = 0;
}

IInterface* TIBSProcedure::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Grantee::IID) return GetGrantee();
    return this;
}

IKLR_Grantee* TIBSProcedure::GetGrantee() {
    if (!m_grantee) m_grantee = std::make_unique<TIBSLoadingGranteeImpl>(GetSchema(), GetName(), gtProcedure);
    return m_grantee.get();
}

void TIBSProcedure::New() {
    TIBSGrantable::New();
    m_source.Clear();
    ResetLists();
}

void TIBSProcedure::SetSQLSecurity(TKLR_RoutineSQLSecurity value) {
    if (value != rsecInvoker) throw EAttributeCannotBeModified(QStringLiteral("SQL Security"), GetName());
}

IKLR_RoutineParameter* TIBSProcedure::CreateParameter(TKLR_RoutineParamType parameterType) {
    auto* p = new TIBSProcedureParameter(this);
    p->New();
    p->SetParameterType(parameterType);
    return p;
}

void TIBSProcedure::AddParameter(IKLR_RoutineParameter* parameter) {
    if (auto* p = dynamic_cast<TIBSProcedureParameter*>(parameter ? parameter->GetImplementor() : nullptr)) AddParameter(p);
}

void TIBSProcedure::AddParameter(TIBSProcedureParameter* parameter) {
    m_params->Add(parameter);
    if (parameter->GetParameterType() == rptIn) m_inputCount = m_inputParams->Add(parameter) + 1;
    else m_outputCount = m_outputParams->Add(parameter) + 1;
    Changed();
}

void TIBSProcedure::RemoveParameter(IKLR_RoutineParameter* parameter) {
    if (!parameter) return;
    const QString name = parameter->GetName();
    const TKLR_RoutineParamType type = parameter->GetParameterType();
    for (int i = m_params->Count() - 1; i >= 0; --i) {
        TIBSProcedureParameter* p = m_params->Get(i);
        if (p->GetName() == name && p->GetParameterType() == type) RemoveParameter(p);
    }
}

void TIBSProcedure::RemoveParameter(TIBSProcedureParameter* parameter) {
    if (parameter->GetParameterType() == rptIn) m_inputParams->Extract(parameter);
    else m_outputParams->Extract(parameter);
    if (m_params->Extract(parameter)) m_removed->Add(parameter);
    m_inputCount = m_inputParams->Count();
    m_outputCount = m_outputParams->Count();
    Changed();
}

IKLR_RoutineParameter* TIBSProcedure::ParamByName(const QString& name, TKLR_RoutineParamType parameterType) {
    for (int i = m_params->Count() - 1; i >= 0; --i) {
        TIBSProcedureParameter* p = m_params->Get(i);
        if (p->GetName() == name && p->GetParameterType() == parameterType) return p;
    }
    return nullptr;
}

IKLR_RoutineParameter* TIBSProcedure::GetParameter(int index) {
    if (index < m_inputCount) return m_inputParams->Get(index);
    return m_outputParams->Get(index - m_inputCount);
}

void TIBSProcedure::SetSource(const QString& text) {
    if (text.trimmed() == m_source.Text().trimmed()) return;
    m_source.SetText(TrimLeft(text));
    Changed();
}

void TIBSProcedure::SetDescription(const QString& value) {
    if (value == m_description) return;
    m_description = value;
    Changed();
}

QString TIBSProcedure::GetDescriptionSQL(TMetadataExtractOptions) {
    const TIBSDatabase* ib = AsIBSchema(GetSchema());
    if (ib && ib->ServerIsFirebird)
        return QStringLiteral("COMMENT ON PROCEDURE %1 IS %2").arg(GetDelimitedName(), IBSStringLiteral(m_description));
    return QStringLiteral("update rdb$procedures set rdb$description = :klr_idesc where rdb$procedure_name = ") +
           IBSQuotedLiteral(GetName());
}

// ---------------------------------------------------------------------------------------------
// Statements

QString TIBSProcedure::GetParamsSQL(bool multiLine) {
    const QString nl = multiLine ? kCRLF : QString();
    const QString ind = multiLine ? QStringLiteral("  ") : QString();
    QString s;
    const bool hasInputs = m_params->GetInputParamCount() > 0;
    auto append = [&](TIBSProcedureParameterList* list, TKLR_RoutineParamType type) {
        bool first = true;
        for (int i = 0; i < list->Count(); ++i) {
            TIBSProcedureParameter* p = list->Get(i);
            if (p->GetParameterType() != type) continue;
            if (!first) s += QStringLiteral(", ") + nl;
            first = false;
            s += ind + GetParameterSQLString(p);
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

QString TIBSProcedure::GetSource() {
    const QString text = m_source.Text().trimmed();
    if (!m_fullTextSource) return text;
    const int as = FindFirstNonCommentWord(text, QStringLiteral("AS"));
    return as < 1 ? text : text.mid(as - 1 + 2).trimmed();
}

namespace {

// The text with its first "CREATE PROCEDURE" outside comments and string literals written as
// `words` (any case and any white space between the two words); the text as it is without one
QString ReplaceHeaderWords(const QString& text, const QString& words) {
    // The header comes first: the first CREATE outside comments and string literals
    const int at = FindFirstNonCommentWord(text, QStringLiteral("CREATE"));
    if (at < 1) return text;
    int i = at - 1 + 6;
    while (i < text.size() && text[i].isSpace()) ++i;
    if (text.mid(i, 9).compare(QLatin1String("PROCEDURE"), Qt::CaseInsensitive) != 0) return text;
    return text.left(at - 1) + words.trimmed() + text.mid(i + 9);
}

}  // namespace

QString TIBSProcedure::CreateOrAlter(const QString& words, TMetadataExtractOptions options) {
    if (m_fullTextSource) return ReplaceHeaderWords(m_source.Text().trimmed(), words);
    const bool script = options.Contains(meoScript);
    QStringList lines = m_source.Lines();
    if (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
    const QString header = words + GetDelimitedName() + GetParamsSQL(script);
    if (script) lines.prepend(header + QStringLiteral(" AS "));
    else {
        lines.prepend(QStringLiteral("AS"));
        lines.prepend(header);
    }
    return JoinLines(lines).trimmed();
}

QString TIBSProcedure::GetCreateSQL(TMetadataExtractOptions options) { return CreateOrAlter(QStringLiteral("CREATE PROCEDURE "), options); }

QString TIBSProcedure::GetAlterSQL(TMetadataExtractOptions options) { return CreateOrAlter(QStringLiteral("ALTER PROCEDURE "), options); }

QString TIBSProcedure::GetHeaderSQL() {
    const QStringList lines = {QStringLiteral("CREATE PROCEDURE ") + GetDelimitedName() + GetParamsSQL(true) + QStringLiteral(" AS"),
                               QStringLiteral("BEGIN"), QStringLiteral("  SUSPEND;"), QStringLiteral("END")};
    return JoinLines(lines) + kCRLF;
}

TDDLList* TIBSProcedure::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSGrantable::ExtractDDL(options);
    TIBSDescriptionTail descriptions(list, this, options);
    const bool script = options.Contains(meoScript);
    const QString term = script ? QStringLiteral("^^") : QString();
    const bool modified = options.Contains(meoModified);
    if (modified && options.Contains(meoProcedureHeader)) {
        QString sql = GetHeaderSQL();
        const qsizetype at = sql.indexOf(QLatin1String("CREATE PROCEDURE"), 0, Qt::CaseInsensitive);
        if (at >= 0) sql.replace(at, 16, QStringLiteral("ALTER PROCEDURE"));
        AddDDLItem(sql, QStringLiteral("Alter Procedure to Empty Body"));
    } else if (modified) {
        if (script) AddDDLItem(QStringLiteral("SET TERM ^^ ;"), QString());
        AddDDLItem(GetAlterSQL(options) + term, QStringLiteral("Alter Procedure"));
        if (script) AddDDLItem(QStringLiteral("SET TERM ; ^^"), QString());
    } else if (options.Contains(meoProcedureHeader)) {
        AddDDLItem(GetHeaderSQL() + term, QStringLiteral("Create Procedure (Header)"));
    } else if (options.Contains(meoProcedureBody)) {
        AddDDLItem(GetAlterSQL(options) + term, QStringLiteral("Alter Procedure (Body)"));
    } else {
        if (script) AddDDLItem(QStringLiteral("SET TERM ^^ ;"), QString());
        QString sql = GetCreateSQL(options) + kCRLF;
        if (script) sql += term + kCRLF;
        AddDDLItem(sql, QStringLiteral("Create Procedure"));
        if (script) AddDDLItem(QStringLiteral("SET TERM ; ^^"), QString());
    }
    return list;
}

QString TIBSProcedure::GetProcedureDef(bool withName) {
    QString s = withName ? GetName() : QString();
    auto append = [&](TIBSProcedureParameterList* list, TKLR_RoutineParamType type) {
        QStringList parts;
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->GetParameterType() == type) parts << GetParameterString(list->Get(i), true);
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

bool TIBSProcedure::GetIsSelectable() {
    if (m_outputParams->Count() == 0) return false;
    const QString text = m_source.Text().toUpper().trimmed();
    enum { Code, Block, Double, Single, Line } state = Code;
    bool result = false;
    static const QString word = QStringLiteral("SUSPEND");
    const qsizetype n = text.size();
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
                const QChar after = text.at(i + word.size());
                result = after == QLatin1Char(' ') || after == QLatin1Char('\t') || after == QLatin1Char('\r') ||
                         after == QLatin1Char('\n') || after == QLatin1Char(';');
            }
            break;
        case Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state = Code;
                ++i;
            }
            break;
        case Double:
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

TMessageList* TIBSProcedure::SaveMessages() {
    TMessageList* result = TIBSGrantable::SaveMessages();
    QStringList inputs;
    for (int i = 0; i < m_inputParams->Count(); ++i) {
        const QString name = m_inputParams->Get(i)->GetName();
        if (inputs.contains(name))
            AddMessage(mlError, QStringLiteral("Input parameter name \"%1\" already used for another input parameter.").arg(name));
        inputs << name;
    }
    QStringList outputs;
    for (int i = 0; i < m_outputParams->Count(); ++i) {
        const QString name = m_outputParams->Get(i)->GetName();
        if (inputs.contains(name))
            AddMessage(mlError, QStringLiteral("Output parameter name \"%1\" already in use as input parameter.").arg(name));
        else if (outputs.contains(name))
            AddMessage(mlError, QStringLiteral("Output parameter name \"%1\" already used for another output parameter.").arg(name));
        outputs << name;
    }
    for (int i = 0; i < m_params->Count(); ++i) {
        TIBSProcedureParameter* p = m_params->Get(i);
        if (TMessageList* own = p->SaveMessages()) AddMessages(*own);
        const QString kind = p->GetParameterType() == rptIn ? QStringLiteral("Input ") : QStringLiteral("Output ");
        if (p->GetDatatype() == dtUnknown)
            AddMessage(mlError, TrimLeft(kind + QStringLiteral("parameter ") + p->GetName() + QStringLiteral(" has no datatype.")));
        const QString length = p->GetLength();
        if ((length.isEmpty() || length == QLatin1String("0")) && p->GetLengthEditable())
            AddMessage(mlError, TrimLeft(kind + QStringLiteral("parameter ") + p->GetName() + QStringLiteral(" has no length.")));
    }
    return result;
}

TSearchResults* TIBSProcedure::Search(const QString& text, TFindOptions options) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    const bool cs = options.Contains(foCaseSensitive);
    const QString needle = cs ? text : text.toUpper();
    const bool names = !options.Contains(foNoName);
    if (names) {
        const QString name = cs ? GetName() : GetName().toUpper();
        if (options.Contains(foPartialMatch) ? name.contains(needle) : name == needle)
            m_searchResults->AddResult(this, srName, nullptr, -1, GetName());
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

IKLR_BaseInterface* TIBSProcedure::Copy() {
    IKLR_BaseInterface* result = TIBSGrantable::Copy();
    auto* copy = dynamic_cast<TIBSProcedure*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    copy->m_source = m_source;
    copy->m_description = m_description;
    for (int i = 0; i < m_params->Count(); ++i) copy->AddParameter(m_params->Get(i)->Copy(copy));
    copy->m_inputCount = m_inputCount;
    copy->m_outputCount = m_outputCount;
    copy->Loaded();
    return result;
}

void TIBSProcedure::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSGrantable::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TIBSProcedure*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    m_description = c->m_description;
    // A full text's header stays with the copy: the listed procedure keeps its body
    if (c->m_fullTextSource) m_source.SetText(c->GetSource());
    else m_source = c->m_source;
}

// ---------------------------------------------------------------------------------------------
// Source files

namespace {

const QString kSchemaTypeInterBase = QStringLiteral("1");

// Whether every one of the attributes is there
bool HasAttributes(const TtvXMLNode* node, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (!node->AttributeByName(QString::fromLatin1(n))) return false;
    return true;
}

}  // namespace

void TIBSProcedure::SaveToXMLFile(const QString& fileName) {
    TtvXMLFile file;
    TtvXMLNode* top = file.AddNode(QStringLiteral("STORED_PROCEDURE"));
    top->AddAttribute(QStringLiteral("NAME"), GetName());
    top->AddAttribute(QStringLiteral("SCHEMA_TYPE"), kSchemaTypeInterBase);
    TtvXMLNode* params = top->AddNode(QStringLiteral("PARAMETERS"));
    params->SetLevel(1);
    auto write = [&](TIBSProcedureParameterList* list, const QString& type) {
        for (int i = 0; i < list->Count(); ++i) {
            TIBSProcedureParameter* p = list->Get(i);
            TtvXMLNode* n = params->AddNode(QStringLiteral("PARAMETER"));
            n->SetLevel(2);
            n->AddAttribute(QStringLiteral("NAME"), p->GetName());
            n->AddAttribute(QStringLiteral("TYPE"), type);
            n->AddAttribute(QStringLiteral("DATATYPE"), p->GetDatatypeString());
            n->AddAttribute(QStringLiteral("SCALE"), p->GetScale());
            n->AddAttribute(QStringLiteral("LENGTH"), p->GetLength());
        }
    };
    write(m_inputParams.get(), QStringLiteral("IN"));
    write(m_outputParams.get(), QStringLiteral("OUT"));
    QString source;
    for (int i = 0; i < m_source.Count(); ++i) source += m_source[i] + kCRLF;
    top->AddAttribute(QStringLiteral("SOURCE"), source);
    file.SaveToFile(fileName);
}

void TIBSProcedure::LoadFromXMLFile(const QString& fileName) {
    TtvXMLFile file;
    file.LoadFromFile(fileName);
    const Exception notOurs(QStringLiteral("File is not an InterBase procedure file."));
    TtvXMLNode* top = file.NodeByTagname(QStringLiteral("STORED_PROCEDURE"));
    // Every part is checked before anything changes
    if (!top || !top->AttributeByName(QStringLiteral("SCHEMA_TYPE")) ||
        top->AttributeByName(QStringLiteral("SCHEMA_TYPE"))->GetAsInteger() != 1)
        throw notOurs;
    TtvXMLNode* params = top->NodeByTagname(QStringLiteral("PARAMETERS"));
    if (!HasAttributes(top, {"NAME", "SOURCE"}) || !params) throw notOurs;
    for (int i = 0; i < params->GetNodeCount(); ++i)
        if (!HasAttributes(params->GetNode(i), {"NAME", "TYPE", "DATATYPE", "LENGTH", "SCALE"})) throw notOurs;

    SetName(top->AttributeByName(QStringLiteral("NAME"))->GetAsString());
    SetSource(top->AttributeByName(QStringLiteral("SOURCE"))->GetAsString());
    for (int i = 0; i < params->GetNodeCount(); ++i) {
        TtvXMLNode* n = params->GetNode(i);
        auto p = std::make_unique<TIBSProcedureParameter>(this);
        p->Loading();
        p->SetRoutine(this);
        p->SetName(n->AttributeByName(QStringLiteral("NAME"))->GetAsString());
        p->SetParameterType(n->AttributeByName(QStringLiteral("TYPE"))->GetAsString() == QLatin1String("IN") ? rptIn : rptOut);
        p->SetDatatypeString(n->AttributeByName(QStringLiteral("DATATYPE"))->GetAsString());
        p->SetLength(n->AttributeByName(QStringLiteral("LENGTH"))->GetAsString());
        p->SetScale(n->AttributeByName(QStringLiteral("SCALE"))->GetAsString());
        p->Loaded();
        AddParameter(p.release());
    }
}
