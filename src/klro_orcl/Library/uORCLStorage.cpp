/*
 * Writes the STORAGE clause and the block settings of a table or index, and keeps track of what
 * was edited. Each written setting holds a current and a loaded value; Loaded makes them equal,
 * and GetSQL later compares them to find what an existing object needs altered. For a new object
 * the current values alone decide. An edit passes through Changed to the owner, except while
 * loading.
 */
#include "uORCLStorage.h"

namespace klrorcl {

// Indexed directly by the enumeration values, so the order of the entries in these tables must
// follow that of the enumerations.
const std::array<const char*, 3> STORAGE_CONST{"K", "M", "G"};
const std::array<const char*, 3> STORAGE_DISPLAY_CONST{"KB", "MB", "GB"};
const std::array<const char*, 3> BUFFERPOOL_CONST{"DEFAULT", "KEEP", "RECYCLE"};
const std::array<const char*, 3> LOGGING_CONST{"", "NOLOGGING", "LOGGING"};
const std::array<const char*, 3> LOGGING_TEXT{"Default", "No Logging", "Logging"};

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// One line of the clause: the word padded to 16, the value
QString StorageLine(const char* word, const QString& value) {
    // Padding never cuts a word, so one of 16 letters or more would run into its value. "FREELIST
    // GROUPS" has 15 and keeps one space.
    return QStringLiteral("    ") + QString::fromLatin1(word).leftJustified(16) + value + kLineEnd;
}

QString Size(int32_t value, TStorageUnit unit) { return QString::number(value) + QLatin1String(STORAGE_CONST[unit]); }

// An existing object's setting: the loaded one while nothing changed; one changed to a value
// of at least `least`
bool WriteExisting(const TLoadedValue<int32_t>& v, bool changed, int32_t least) {
    // -1 stands for a setting that was never given. With least 1, a loaded 5 is written while the
    // object is unchanged; after an edit to 8 it is written as 8, but left out if set to -1 or if
    // only other settings were edited.
    if (!changed) return v.Loaded != -1;
    return v.Differs() && v.Value >= least;
}

}  // namespace

QString TOrclStorage::GetSQL() {
    QString lines;
    if (IsNew()) {
        // An INITIAL of 1 is left out along with the unset -1; the other sizes and counts start at
        // 1.
        if (m_initial.Value >= 2) lines += StorageLine("INITIAL", Size(m_initial.Value, m_initialUnit.Value));
        if (m_next.Value >= 1) lines += StorageLine("NEXT", Size(m_next.Value, m_nextUnit.Value));
        if (m_minExtents.Value >= 1) lines += StorageLine("MINEXTENTS", QString::number(m_minExtents.Value));
        if (m_maxExtents.Value >= 1) lines += StorageLine("MAXEXTENTS", QString::number(m_maxExtents.Value));
        // 50 is the server's default
        if (m_pctIncrease.Value != -1 && m_pctIncrease.Value != 50)
            lines += StorageLine("PCTINCREASE", QString::number(m_pctIncrease.Value));
        if (m_freeLists.Value >= 1) lines += StorageLine("FREELISTS", QString::number(m_freeLists.Value));
        if (m_freeListGroups.Value >= 1) lines += StorageLine("FREELIST GROUPS", QString::number(m_freeListGroups.Value));
    } else {
        // INITIAL and MINEXTENTS cannot be altered
        const bool changed = IsChanged();
        // NEXT is a number with a unit, so a change of either must write it. Going from 64K to 64M
        // leaves the number equal, and only the last condition catches it.
        if ((!changed && m_next.Loaded != -1) || (m_next.Differs() && m_next.Value >= 1) ||
            (changed && m_nextUnit.Differs() && m_next.Value >= 1))
            lines += StorageLine("NEXT", Size(m_next.Value, m_nextUnit.Value));
        if (WriteExisting(m_maxExtents, changed, 1)) lines += StorageLine("MAXEXTENTS", QString::number(m_maxExtents.Value));
        // The lower limit is 0 here because an increase of zero percent is a real setting, unlike
        // zero extents or free lists.
        if (WriteExisting(m_pctIncrease, changed, 0)) lines += StorageLine("PCTINCREASE", QString::number(m_pctIncrease.Value));
        if (WriteExisting(m_freeLists, changed, 1)) lines += StorageLine("FREELISTS", QString::number(m_freeLists.Value));
        if (WriteExisting(m_freeListGroups, changed, 1))
            lines += StorageLine("FREELIST GROUPS", QString::number(m_freeListGroups.Value));
    }
    // An existing object is compared with its loaded pool, not with the default, so going back
    // from KEEP to DEFAULT is written too.
    if (IsNew() ? m_bufferPool.Value != bpDefault : m_bufferPool.Differs())
        lines += StorageLine("BUFFER_POOL", QLatin1String(BUFFERPOOL_CONST[m_bufferPool.Value]));
    // Without any line the whole clause is dropped, as an empty pair of brackets would not be
    // valid SQL.
    if (lines.trimmed().isEmpty()) return QString();
    return QStringLiteral(" STORAGE (") + kLineEnd + lines + QStringLiteral(" )");
}

// Only the current values are copied. The loaded ones stay this object's own, so Differs then
// compares the source's settings with what was loaded here. A null source changes nothing.
void TOrclStorage::Assign(IKLR_OrclStorage* source) {
    if (!source) return;
    m_initial.Value = source->GetInitial();
    m_next.Value = source->GetNext();
    m_minExtents.Value = source->GetMinExtents();
    m_maxExtents.Value = source->GetMaxExtents();
    m_pctIncrease.Value = source->GetPctIncrease();
    m_freeLists.Value = source->GetFreeLists();
    m_freeListGroups.Value = source->GetFreeListGroups();
    m_optimal = source->GetOptimal();
    m_initialUnit.Value = source->GetInitialUnit();
    m_nextUnit.Value = source->GetNextUnit();
    m_optimalUnit.Value = source->GetOptimalUnit();
    m_bufferPool.Value = source->GetBufferPool();
}

void TOrclStorage::New() {
    TInterfacedStatedObject::New();
    for (auto* v : {&m_initial, &m_next, &m_minExtents, &m_maxExtents, &m_pctIncrease, &m_freeLists, &m_freeListGroups})
        v->Value = -1;
}

void TOrclStorage::Loaded() {
    TInterfacedStatedObject::Loaded();
    for (auto* v : {&m_initial, &m_next, &m_minExtents, &m_maxExtents, &m_pctIncrease, &m_freeLists, &m_freeListGroups})
        v->Loaded = v->Value;
    // The units need this as well, or a unit read in would count as changed in the next alter
    // statement.
    for (auto* v : {&m_initialUnit, &m_nextUnit, &m_optimalUnit}) v->Loaded = v->Value;
    m_bufferPool.Loaded = m_bufferPool.Value;
}

void TOrclStorage::Changed() {
    TInterfacedStatedObject::Changed();
    // a setting read in is no edit of the owner
    if (m_owner && !IsLoading()) m_owner->Changed();
}

QString TOrclPhysicalAttributes::GetSQL() {
    const bool isNew = IsNew();
    QString sql;
    // The later parts bring their own leading space, which the final trim removes when this one is
    // absent: INITRANS alone, changed from 2 to 4, gives "INITRANS 4".
    if (isNew ? m_pctFree.Value >= 0 : m_pctFree.Differs()) sql += QStringLiteral("PCTFREE ") + QString::number(m_pctFree.Value);
    if (isNew ? (m_iniTrans.Value >= 1 && m_iniTrans.Value <= 255) : m_iniTrans.Differs())
        sql += QStringLiteral(" INITRANS ") + QString::number(m_iniTrans.Value);
    if (isNew ? m_maxTrans.Value >= 0 : m_maxTrans.Differs()) sql += QStringLiteral(" MAXTRANS ") + QString::number(m_maxTrans.Value);
    return sql.trimmed();
}

void TOrclPhysicalAttributes::Assign(IKLR_OrclPhysicalAttributes* source) {
    if (!source) return;
    m_pctFree.Value = source->GetPctFree();
    m_pctUsed.Value = source->GetPctUsed();
    m_iniTrans.Value = source->GetIniTrans();
    m_maxTrans.Value = source->GetMaxTrans();
}

// PCTUSED keeps its value, and a new object with nothing edited writes "PCTFREE 10 INITRANS 2
// MAXTRANS 255".
void TOrclPhysicalAttributes::New() {
    TInterfacedStatedObject::New();
    m_pctFree.Value = 10;
    m_iniTrans.Value = 2;
    m_maxTrans.Value = 255;
}

void TOrclPhysicalAttributes::Loaded() {
    TInterfacedStatedObject::Loaded();
    // From here on no setting differs, so GetSQL of an existing object is empty until one is
    // edited.
    for (auto* v : {&m_pctFree, &m_pctUsed, &m_iniTrans, &m_maxTrans}) v->Loaded = v->Value;
}

void TOrclPhysicalAttributes::Changed() {
    TInterfacedStatedObject::Changed();
    // a setting read in is no edit of the owner
    if (m_owner && !IsLoading()) m_owner->Changed();
}

}  // namespace klrorcl
