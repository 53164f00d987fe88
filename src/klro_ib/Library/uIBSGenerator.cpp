#include "uIBSGenerator.h"

#include "uIBSDatabase.h"
#include "uIBSFieldDef.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

void TIBSGenerator::New() {
    TIBSDBObject::New();
    m_currentValue = 0;
}

void TIBSGenerator::SetCurrentValue(int64_t value) {
    if (value == m_currentValue) return;
    m_currentValue = value;
    Changed();
}

int64_t TIBSGenerator::GetCurrentValue() {
    if (m_currentValue != kIBSGeneratorUnread || IsNew()) return m_currentValue;
    TKLR_Cursor* q = Getq();
    try {
        q->GetSQL().SetText(QStringLiteral("select gen_id(") + GetDelimitedName() + QStringLiteral(", 0) as GenValue from rdb$database"));
        q->Open();
        const int64_t value = q->GetFieldAsInt64ByName(QStringLiteral("GenValue"));
        CloseAndCommit();
        m_currentValue = value;
    } catch (...) {
        CloseAndRollback();
        throw;
    }
    return m_currentValue;
}

QString TIBSGenerator::GetAlterSQL() {
    return QStringLiteral("SET GENERATOR %1 TO %2").arg(GetDelimitedName()).arg(GetCurrentValue());
}

QString TIBSGenerator::GetDropSQL() {
    IKLR_Schema* schema = GetSchema();
    const TIBSDatabase* ib = AsIBSchema(schema);
    // Firebird refuses writes to its catalogue; it has DROP GENERATOR in every version
    const bool dropStatement = (ib && ib->ServerIsFirebird) ||
                               (schema && schema->GetSchemaOptions() && schema->GetSchemaOptions()->SupportsFeature(4));
    if (dropStatement) return QStringLiteral("DROP GENERATOR ") + GetDelimitedName();
    return QStringLiteral("DELETE FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ") + IBSStringLiteral(GetName());
}

TDDLList* TIBSGenerator::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TIBSDBObject::ExtractDDL(options);
    const QString term = options.Contains(meoScript) ? QStringLiteral(";") : QString();
    if (!options.Contains(meoModified) && !options.Contains(meoNoCreateGenerator))
        AddDDLItem(GetCreateSQL() + term, QStringLiteral("Create Generator"));
    const bool read = GetValueRead();
    const bool wanted = (IsNew() && read && m_currentValue != 0) ||
                        ((options.Contains(meoSetGenerator) || options.Contains(meoModified)) && read);
    if (wanted)
        AddDDLItem(QStringLiteral("SET GENERATOR %1 TO %2").arg(GetDelimitedName()).arg(m_currentValue) + term,
                   QStringLiteral("Set Generator"));
    return list;
}

IKLR_BaseInterface* TIBSGenerator::Copy() {
    IKLR_BaseInterface* result = TIBSDBObject::Copy();
    auto* copy = dynamic_cast<TIBSGenerator*>(result ? result->GetImplementor() : nullptr);
    if (!copy) return result;
    copy->Loading();
    if (GetValueRead()) copy->SetCurrentValue(m_currentValue);
    copy->Loaded();
    return result;
}

void TIBSGenerator::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TIBSDBObject::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TIBSGenerator*>(copy ? copy->GetImplementor() : nullptr);
    if (c && c->GetValueRead()) m_currentValue = c->m_currentValue;
}
