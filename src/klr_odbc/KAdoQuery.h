// The ADO-like query: a data set over an ADO connection with the recordset settings callers ask
// for (cursor type, lock type, cache size, cursor location, controls switched off while a
// consumer walks the rows).
#pragma once

#include "KAdo.h"
#include "KOdbcDataSet.h"

enum class KAdoCursorType { Unspecified, ForwardOnly, Keyset, Dynamic, Static };
enum class KAdoLockType { Unspecified, ReadOnly, Pessimistic, Optimistic, BatchOptimistic };
enum class KAdoCursorLocation { Server, Client };

class KAdoQuery : public KOdbcDataSet {
public:
    explicit KAdoQuery(KAdoConnection* connection = nullptr);

    KAdoConnection* Connection() const { return m_connection; }
    void SetConnection(KAdoConnection* connection);

    KAdoCursorType CursorType() const { return m_cursorType; }
    // A forward-only cursor reads each row once: the data set keeps only the current row
    void SetCursorType(KAdoCursorType t);
    KAdoLockType LockType() const { return m_lockType; }
    void SetLockType(KAdoLockType t);
    int CacheSize() const { return m_cacheSize; }
    void SetCacheSize(int rows);
    KAdoCursorLocation CursorLocation() const { return m_location; }
    void SetCursorLocation(KAdoCursorLocation location) { m_location = location; }

    // Controls switched off (nested); EnableControls on a query never switched off does nothing
    void DisableControls() { ++m_disabled; }
    void EnableControls() {
        if (m_disabled > 0) --m_disabled;
    }
    bool ControlsDisabled() const { return m_disabled > 0; }

private:
    KAdoConnection* m_connection = nullptr;
    KAdoCursorType m_cursorType = KAdoCursorType::Unspecified;
    KAdoLockType m_lockType = KAdoLockType::Unspecified;
    KAdoCursorLocation m_location = KAdoCursorLocation::Client;
    int m_cacheSize = 1;
    int m_disabled = 0;
};
