// TIBSGenerator: an InterBase generator (the server's sequence), a named 64-bit counter. It writes
// CREATE GENERATOR, SET GENERATOR and its drop statement, and reads its current value from the
// server only when asked for it (GEN_ID with increment 0, which leaves the counter unchanged).
// Until then the value is kIBSGeneratorUnread, never taken for a real value; a failed read
// rolls back the generator's transaction, raises the server's error and leaves the value unread.
//
// InterBase generators have no initial value, increment or maximum: those answer -1. Dropping:
// DROP GENERATOR from version 7.1 on and on Firebird, a delete of the RDB$GENERATORS row before.
#pragma once

#include <cstdint>

#include "uIBSDBObject.h"

inline constexpr int64_t kIBSGeneratorUnread = -9223372036854775807LL;

class TIBSGenerator : public TIBSDBObject, public virtual IKLR_Dropable, public virtual IKLR_Sequence {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSGenerator)
    TIBSGenerator() = default;

    // A new generator starts at 0
    void New() override;
    TKLR_ObjectType GetObjectType() override { return otSequence; }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    IKLR_BaseInterface* Copy() override;
    QString GetCreateSQL() override { return QStringLiteral("CREATE GENERATOR ") + GetDelimitedName(); }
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

    bool GetValueRead() const { return m_currentValue != kIBSGeneratorUnread; }

private:
    int64_t m_currentValue = kIBSGeneratorUnread;
};
