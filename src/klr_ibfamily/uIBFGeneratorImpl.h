// The bodies of TGeneratorT (uIBFGenerator.h), included only by the module unit that instantiates
// it.
#pragma once

#include "uIBFGenerator.h"
#include "uKLR_CatalogueRead.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

template <class Base, class Fam>
void TGeneratorT<Base, Fam>::New() {
    Base::New();
    // Zero counts as a value already read, so GetCurrentValue answers it without a query, and
    // ExtractDDL writes no SET GENERATOR for a new generator while it stays 0.
    m_currentValue = 0;
}

template <class Base, class Fam>
void TGeneratorT<Base, Fam>::SetCurrentValue(int64_t value) {
    // A value set before the first read replaces the unread mark, so GetCurrentValue then answers
    // it without asking the server.
    if (value == m_currentValue) return;
    m_currentValue = value;
    this->Changed();
}

template <class Base, class Fam>
int64_t TGeneratorT<Base, Fam>::GetCurrentValue() {
    if (m_currentValue != kIBFGeneratorUnread || this->IsNew()) return m_currentValue;
    TKLR_Cursor* q = this->Getq();
    // Read into a local, because the member is assigned only after KLR_ReadCommitted returns: an
    // exception leaves it as it was.
    int64_t value = kIBFGeneratorUnread;
    KLR_ReadCommitted(
        [&] {
            // RDB$DATABASE holds a single row, so the query gives one value.
            q->GetSQL().SetText(QStringLiteral("select gen_id(") + this->GetDelimitedName() + QStringLiteral(", 0) as GenValue from rdb$database"));
            q->Open();
            value = q->GetFieldAsInt64ByName(QStringLiteral("GenValue"));
        },
        [this] { this->CloseAndCommit(); }, [this] { this->CloseAndRollback(); });
    m_currentValue = value;
    return m_currentValue;
}

template <class Base, class Fam>
QString TGeneratorT<Base, Fam>::GetAlterSQL() {
    return QStringLiteral("SET GENERATOR %1 TO %2").arg(this->GetDelimitedName()).arg(GetCurrentValue());
}

template <class Base, class Fam>
QString TGeneratorT<Base, Fam>::GetDropSQL() {
    if (Fam::GeneratorDropStatement(this->GetSchema())) return QStringLiteral("DROP GENERATOR ") + this->GetDelimitedName();
    // The DELETE compares the name as stored data, so it needs a string literal where DROP
    // GENERATOR takes a delimited identifier.
    return QStringLiteral("DELETE FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ") + IBSQuotedLiteral(this->GetName());
}

template <class Base, class Fam>
TDDLList* TGeneratorT<Base, Fam>::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = Base::ExtractDDL(options);
    const QString term = options.Contains(meoScript) ? QStringLiteral(";") : QString();
    if (!options.Contains(meoModified) && !options.Contains(meoNoCreateGenerator))
        this->AddDDLItem(this->GetCreateSQL() + term, QStringLiteral("Create Generator"));
    const bool read = GetValueRead();
    // A new generator at 0 gives no SET GENERATOR; one set to 500 gives SET GENERATOR with TO 500.
    // Otherwise the value must have been read and the options must hold meoSetGenerator or
    // meoModified.
    const bool wanted = (this->IsNew() && read && m_currentValue != 0) ||
                        ((options.Contains(meoSetGenerator) || options.Contains(meoModified)) && read);
    if (wanted)
        this->AddDDLItem(QStringLiteral("SET GENERATOR %1 TO %2").arg(this->GetDelimitedName()).arg(m_currentValue) + term,
                   QStringLiteral("Set Generator"));
    return list;
}

template <class Base, class Fam>
IKLR_BaseInterface* TGeneratorT<Base, Fam>::Copy() {
    IKLR_BaseInterface* result = Base::Copy();
    auto* copy = dynamic_cast<TGeneratorT*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    if (GetValueRead()) copy->SetCurrentValue(m_currentValue);
    copy->Loaded();
    return result;
}

template <class Base, class Fam>
void TGeneratorT<Base, Fam>::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Base::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TGeneratorT*>(copy ? copy->GetImplementor() : nullptr);
    // Assigned directly, so without the Changed call of SetCurrentValue. A copy whose value is
    // unread leaves this value alone.
    if (c && c->GetValueRead()) m_currentValue = c->m_currentValue;
}
