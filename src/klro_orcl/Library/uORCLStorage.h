// The physical settings of a table or an index, each group a small counted object its owner
// holds: the segment storage (TOrclStorage, the STORAGE clause) and the block settings
// (TOrclPhysicalAttributes, PCTFREE, INITRANS, MAXTRANS). Each keeps its values as at the last
// Loaded beside them and writes its clause: every setting given for a new owner, for an
// existing one only what an alter statement may change and was changed (the storage writes
// the loaded settings again while nothing changed, as a re-creation script needs them).
//
// A setting edited marks the object changed and tells its owner (its Changed), so that editing
// a setting marks the table or index changed; nothing is told while either is loading. Assign
// copies every setting without telling anyone.
//
// The texts of the settings' words, for the clauses and for the pages, are the tables below,
// indexed by the enumerations of uKLR_OrclInterfaces.h.
#pragma once

#include <array>

#include "uKLR_OrclInterfaces.h"
#include "uKLR_StatedObject.h"

namespace klrorcl {

// The unit letter in SQL, and as shown
extern const std::array<const char*, 3> STORAGE_CONST;
extern const std::array<const char*, 3> STORAGE_DISPLAY_CONST;
extern const std::array<const char*, 3> BUFFERPOOL_CONST;
// The clause word (empty for the server's default), and as shown
extern const std::array<const char*, 3> LOGGING_CONST;
extern const std::array<const char*, 3> LOGGING_TEXT;

// A setting with its value as at the last Loaded
template <class T>
struct TLoadedValue {
    T Value;
    T Loaded;
    bool Differs() const { return Value != Loaded; }
};

class TOrclStorage : public TInterfacedStatedObject, public virtual IKLR_OrclStorage {
public:
    // Loading; the owner is not counted
    explicit TOrclStorage(IKLR_SchemaObject* owner) : m_owner(owner) {}

    int32_t GetInitial() override { return m_initial.Value; }
    void SetInitial(int32_t value) override { Set(m_initial.Value, value); }
    int32_t GetNext() override { return m_next.Value; }
    void SetNext(int32_t value) override { Set(m_next.Value, value); }
    int32_t GetMinExtents() override { return m_minExtents.Value; }
    void SetMinExtents(int32_t value) override { Set(m_minExtents.Value, value); }
    int32_t GetMaxExtents() override { return m_maxExtents.Value; }
    void SetMaxExtents(int32_t value) override { Set(m_maxExtents.Value, value); }
    int32_t GetPctIncrease() override { return m_pctIncrease.Value; }
    void SetPctIncrease(int32_t value) override { Set(m_pctIncrease.Value, value); }
    int32_t GetFreeLists() override { return m_freeLists.Value; }
    void SetFreeLists(int32_t value) override { Set(m_freeLists.Value, value); }
    int32_t GetFreeListGroups() override { return m_freeListGroups.Value; }
    void SetFreeListGroups(int32_t value) override { Set(m_freeListGroups.Value, value); }
    // Kept and shown, never written
    int32_t GetOptimal() override { return m_optimal; }
    void SetOptimal(int32_t value) override { Set(m_optimal, value); }
    TStorageUnit GetInitialUnit() override { return m_initialUnit.Value; }
    void SetInitialUnit(TStorageUnit value) override { Set(m_initialUnit.Value, value); }
    TStorageUnit GetNextUnit() override { return m_nextUnit.Value; }
    void SetNextUnit(TStorageUnit value) override { Set(m_nextUnit.Value, value); }
    TStorageUnit GetOptimalUnit() override { return m_optimalUnit.Value; }
    void SetOptimalUnit(TStorageUnit value) override { Set(m_optimalUnit.Value, value); }
    TBufferPool GetBufferPool() override { return m_bufferPool.Value; }
    void SetBufferPool(TBufferPool value) override { Set(m_bufferPool.Value, value); }
    // " STORAGE (" CR LF, a line per setting written ("    " + the word padded to 16 + the
    // value, CR LF), " )"; empty without settings to write
    QString GetSQL() override;
    IKLR_SchemaObject* GetOwner() override { return m_owner; }
    void Assign(IKLR_OrclStorage* source) override;
    // The base's, then the sizes and counts not set (units, pool and Optimal stay)
    void New() override;
    // The base's, then the values become the loaded ones
    void Loaded() override;
    // The base's, then (outside loading) the owner's
    void Changed() override;

private:
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        Changed();
    }

    IKLR_SchemaObject* m_owner;
    TLoadedValue<int32_t> m_initial{-1, -1}, m_next{-1, -1}, m_minExtents{-1, -1}, m_maxExtents{-1, -1},
        m_pctIncrease{-1, -1}, m_freeLists{-1, -1}, m_freeListGroups{-1, -1};
    int32_t m_optimal = -1;
    TLoadedValue<TStorageUnit> m_initialUnit{stK, stK}, m_nextUnit{stK, stK}, m_optimalUnit{stK, stK};
    TLoadedValue<TBufferPool> m_bufferPool{bpDefault, bpDefault};
};

class TOrclPhysicalAttributes : public TInterfacedStatedObject, public virtual IKLR_OrclPhysicalAttributes {
public:
    explicit TOrclPhysicalAttributes(IKLR_SchemaObject* owner) : m_owner(owner) {}

    int32_t GetPctFree() override { return m_pctFree.Value; }
    void SetPctFree(int32_t value) override { Set(m_pctFree.Value, value); }
    // Kept and shown, never written
    int32_t GetPctUsed() override { return m_pctUsed.Value; }
    void SetPctUsed(int32_t value) override { Set(m_pctUsed.Value, value); }
    int32_t GetIniTrans() override { return m_iniTrans.Value; }
    void SetIniTrans(int32_t value) override { Set(m_iniTrans.Value, value); }
    int32_t GetMaxTrans() override { return m_maxTrans.Value; }
    void SetMaxTrans(int32_t value) override { Set(m_maxTrans.Value, value); }
    // "PCTFREE n INITRANS n MAXTRANS n", the parts given (new) or changed (existing)
    QString GetSQL() override;
    IKLR_SchemaObject* GetOwner() override { return m_owner; }
    void Assign(IKLR_OrclPhysicalAttributes* source) override;
    // The base's, then the server's defaults: PCTFREE 10, INITRANS 2, MAXTRANS 255
    void New() override;
    void Loaded() override;
    void Changed() override;

private:
    void Set(int32_t& field, int32_t value) {
        if (field == value) return;
        field = value;
        Changed();
    }

    IKLR_SchemaObject* m_owner;
    TLoadedValue<int32_t> m_pctFree{0, 0}, m_pctUsed{0, 0}, m_iniTrans{0, 0}, m_maxTrans{0, 0};
};

}  // namespace klrorcl
