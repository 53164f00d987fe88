#include "uIBSException.h"

#include "uIBSDescriptionScript.h"
#include "uIBSDatabase.h"
#include "uIBSFieldDef.h"

TIBSException::~TIBSException() { m_searchResults.reset(); }

void TIBSException::SetMessage(const QString& value) {
    if (value == m_message) return;
    m_message = value;
    Changed();
}

void TIBSException::SetDescription(const QString& value) {
    if (value == m_description) return;
    m_description = value;
    Changed();
}

QString TIBSException::GetDescriptionSQL(TMetadataExtractOptions) {
    const TIBSDatabase* ib = AsIBSchema(GetSchema());
    if (ib && ib->ServerIsFirebird)
        return QStringLiteral("COMMENT ON EXCEPTION %1 IS %2").arg(GetDelimitedName(), IBSStringLiteral(m_description));
    return QStringLiteral("update rdb$exceptions set rdb$description = :klr_idesc where rdb$exception_name = ") +
           IBSQuotedLiteral(GetName());
}

QString TIBSException::GetCreateSQL() {
    return QStringLiteral("CREATE EXCEPTION %1 %2;").arg(GetDelimitedName(), IBSStringLiteral(m_message));
}

QString TIBSException::GetAlterSQL() {
    return QStringLiteral("ALTER EXCEPTION %1 %2;").arg(GetDelimitedName(), IBSStringLiteral(m_message));
}

TDDLList* TIBSException::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSDBObject::ExtractDDL(options);
    TIBSDescriptionTail descriptions(list, this, options);
    if (options.Contains(meoModified)) AddDDLItem(GetAlterSQL(), QStringLiteral("Alter Exception"));
    else AddDDLItem(GetCreateSQL(), QStringLiteral("Create Exception"));
    return list;
}

TSearchResults* TIBSException::Search(const QString& text, TFindOptions options) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    const bool cs = options.Contains(foCaseSensitive);
    const QString needle = cs ? text : text.toUpper();
    if (!options.Contains(foNoName)) {
        const QString name = cs ? GetName() : GetName().toUpper();
        if (options.Contains(foPartialMatch) ? name.contains(needle) : name == needle)
            m_searchResults->AddResult(this, srName, nullptr, -1, GetName());
    }
    const QString message = cs ? m_message : m_message.toUpper();
    if (message.contains(needle)) m_searchResults->AddResult(this, srSource, nullptr, -1, m_message);
    return m_searchResults.get();
}

IKLR_BaseInterface* TIBSException::Copy() {
    IKLR_BaseInterface* result = TIBSDBObject::Copy();
    auto* copy = dynamic_cast<TIBSException*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    static_cast<IKLR_Describable*>(copy)->SetDescription(m_description);
    static_cast<IKLR_Exception*>(copy)->SetMessage(m_message);
    copy->Loaded();
    return result;
}

void TIBSException::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSDBObject::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TIBSException*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    m_description = c->m_description;
    m_message = c->m_message;
}
