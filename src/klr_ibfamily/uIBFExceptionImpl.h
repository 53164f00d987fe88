// The bodies of TExceptionT; included only by the module unit that instantiates it
#pragma once

#include "uIBFException.h"
#include "uIBFFieldDef.h"
#include "uIBFUtil.h"

template <class B, class Fam>
TExceptionT<B, Fam>::~TExceptionT() {
    m_searchResults.reset();
}

template <class B, class Fam>
void TExceptionT<B, Fam>::SetMessage(const QString& value) {
    // An equal value returns before Changed(), so assigning the same text again does not mark the
    // object as modified.
    if (value == m_message) return;
    m_message = value;
    this->Changed();
}

template <class B, class Fam>
void TExceptionT<B, Fam>::SetDescription(const QString& value) {
    if (value == m_description) return;
    m_description = value;
    this->Changed();
}

template <class B, class Fam>
QString TExceptionT<B, Fam>::GetDescriptionSQL(TMetadataExtractOptions) {
    // The COMMENT form carries the text inside the statement; the update leaves it to the
    // parameter klr_idesc, which the caller has to bind. The update compares the name as a string
    // value, so it takes GetName() as a quoted literal, not the delimited identifier.
    if (Fam::Firebird3Forms(this->GetSchema()))
        return QStringLiteral("COMMENT ON EXCEPTION %1 IS %2").arg(this->GetDelimitedName(), IBSStringLiteral(m_description));
    return QStringLiteral("update rdb$exceptions set rdb$description = :klr_idesc where rdb$exception_name = ") +
           IBSQuotedLiteral(this->GetName());
}

template <class B, class Fam>
QString TExceptionT<B, Fam>::GetCreateSQL() {
    // Inner quotes are doubled: the message It's full is written as 'It''s full'.
    return QStringLiteral("CREATE EXCEPTION %1 %2;").arg(this->GetDelimitedName(), IBSStringLiteral(m_message));
}

template <class B, class Fam>
QString TExceptionT<B, Fam>::GetAlterSQL() {
    return QStringLiteral("ALTER EXCEPTION %1 %2;").arg(this->GetDelimitedName(), IBSStringLiteral(m_message));
}

template <class B, class Fam>
TDDLList* TExceptionT<B, Fam>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = B::ExtractDDL(options);
    if (options.Contains(meoModified)) this->AddDDLItem(GetAlterSQL(), QStringLiteral("Alter Exception"));
    else this->AddDDLItem(GetCreateSQL(), QStringLiteral("Create Exception"));
    Fam::AddExceptionDescription(*this, list, options);
    return list;
}

template <class B, class Fam>
TSearchResults* TExceptionT<B, Fam>::Search(const QString& text, TFindOptions options) {
    // One list is created on the first search and reused: the caller does not own it, and the next
    // search empties it.
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    m_searchResults->Clear();
    const bool cs = options.Contains(foCaseSensitive);
    // Only the message test uses this folded needle; the name test gets the text as given,
    // together with the options.
    const QString needle = cs ? text : text.toUpper();
    if (IBFSearchNameMatches(this->GetName(), text, options))
        m_searchResults->AddResult(this, srName, nullptr, -1, this->GetName());
    const QString message = cs ? m_message : m_message.toUpper();
    // The test runs on the folded text, but the result shows the message in its own case. An empty
    // search text matches every message.
    if (message.contains(needle)) m_searchResults->AddResult(this, srSource, nullptr, -1, m_message);
    return m_searchResults.get();
}

template <class B, class Fam>
IKLR_BaseInterface* TExceptionT<B, Fam>::Copy() {
    IKLR_BaseInterface* result = B::Copy();
    auto* copy = dynamic_cast<TExceptionT*>(result ? result->GetImplementor() : nullptr);
    // When the base's copy is null or of another class, it goes back as the base made it.
    if (!copy) return result;
    // The setters call Changed(), so they run between Loading() and Loaded() to count as loading,
    // not as an edit of the copy.
    copy->Loading();
    static_cast<IKLR_Describable*>(copy)->SetDescription(m_description);
    static_cast<IKLR_Exception*>(copy)->SetMessage(m_message);
    copy->Loaded();
    return result;
}

template <class B, class Fam>
void TExceptionT<B, Fam>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    B::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TExceptionT*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    // Direct assignment bypasses the setters, so these two lines raise no Changed() of their own.
    m_description = c->m_description;
    m_message = c->m_message;
}
