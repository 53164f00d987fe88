// A generator of the InterBase family (the server's sequence), a named 64-bit counter, as a
// template over the module's TDBObjectT class and its family record. It writes CREATE GENERATOR,
// SET GENERATOR and its drop statement (DROP GENERATOR where the record's GeneratorDropStatement
// holds, else a delete of the RDB$GENERATORS row), and reads its current value from the server
// only when asked for it (GEN_ID with increment 0, which leaves the counter unchanged). Until then
// the value is kIBFGeneratorUnread, never taken for a real value; a failed read rolls back the
// generator's transaction, raises the server's error and leaves the value unread.
//
// The family's generators have no initial value, increment or maximum: those answer -1. Bodies:
// uIBFGeneratorImpl.h.
#pragma once

#include <cstdint>

#include "uIBFUtil.h"
#include "uKLR_DBObjectsImpl.h"

inline constexpr int64_t kIBFGeneratorUnread = -9223372036854775807LL;

template <class Base, class Fam>
class TGeneratorT : public Base, public virtual IKLR_Dropable, public virtual IKLR_Sequence {
public:
    TGeneratorT() = default;

    // A new generator starts at 0
    void New() override;
    TKLR_ObjectType GetObjectType() override { return otSequence; }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    QString GetCreateSQL() override { return QStringLiteral("CREATE GENERATOR ") + this->GetDelimitedName(); }
    // Never reads the value: a value not read yet gives no SET GENERATOR
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // "SET GENERATOR <name> TO <value>" (reads the value when it was not read yet)
    QString GetAlterSQL();

    // IKLR_Sequence
    int64_t GetCurrentValue() override;
    void SetCurrentValue(int64_t value) override;
    int64_t GetInitialValue() override { return -1; }
    void SetInitialValue(int64_t) override {}
    int64_t GetIncrement() override { return -1; }
    void SetIncrement(int64_t) override {}
    int64_t GetMaxValue() override { return -1; }
    void SetMaxValue(int64_t) override {}

    // IKLR_Dropable
    QString GetDropSQL() override;
    bool GetCanDrop() override { return true; }

    bool GetValueRead() const { return m_currentValue != kIBFGeneratorUnread; }

private:
    int64_t m_currentValue = kIBFGeneratorUnread;
};
