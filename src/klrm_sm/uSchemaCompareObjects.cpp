#include "uSchemaCompareObjects.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"
#include "uSchemaCompareConst.h"

namespace {

std::atomic<int> g_stateCount{0};

[[noreturn]] void RaiseIndex(int index, int length) {
    throw EListError(QStringLiteral("Compare state index %1 out of range (0 to %2)").arg(index).arg(length - 1));
}

}  // namespace

// ---- sub-state arrays

void TCompareSubStates::CheckIndex(int index) const {
    if (index < 0 || index >= Length()) RaiseIndex(index, Length());
}

void TCompareSubStates::SetLength(int length) {
    if (length < 0) RaiseIndex(length, Length());
    m_items.resize(size_t(length));
}

TCompareObjectState* TCompareSubStates::Get(int index) const {
    CheckIndex(index);
    return m_items[size_t(index)].get();
}

void TCompareSubStates::Put(int index, TCompareObjectState* state) {
    CheckIndex(index);
    m_items[size_t(index)].reset(state);
}

int TCompareSubStates::Append(TCompareObjectState* state) {
    m_items.emplace_back(state);
    return Length() - 1;
}

// ---- one state

TCompareObjectState::TCompareObjectState() { ++g_stateCount; }

TCompareObjectState::~TCompareObjectState() {
    // Sub-states go before the objects they may refer to
    Columns.SetLength(0);
    Indices.SetLength(0);
    Triggers.SetLength(0);
    Constraints.SetLength(0);
    SourceObject = nullptr;
    DestObject = nullptr;
    --g_stateCount;
}

int TCompareObjectState::InstanceCount() { return g_stateCount.load(); }

void TCompareObjectState::SetCompareState(TCompareState state) {
    CompareState = state;
    switch (state) {
    case csExistsInSourceOnly: Action = caCreateInDest; break;
    case csExistsInDestOnly:
    case csExistsInBothButEqual: Action = caNone; break;
    case csExistsInBothButDifferent:
        Action = OBJECTS_MERGABLE.Contains(GetObjectType()) ? caMergeWithDest : caModifyDest;
        break;
    }
}

IKLR_SchemaObject* TCompareObjectState::GetObject() const {
    IKLR_BaseInterface* object = SourceObject ? SourceObject.get() : DestObject.get();
    auto* schemaObject = Supports<IKLR_SchemaObject>(object);
    if (!schemaObject)
        throw EIntfCastError(object ? QStringLiteral("Compared object \"%1\" is not a schema object").arg(object->GetName())
                                    : QStringLiteral("Compare state has no object"));
    return schemaObject;
}

TKLR_ObjectType TCompareObjectState::GetObjectType() const {
    IKLR_BaseInterface* object = SourceObject ? SourceObject.get() : DestObject.get();
    if (!object) throw EListError(QStringLiteral("Compare state has no object"));
    return object->GetObjectType();
}

bool TCompareObjectState::HasUpdateMessages() const {
    if (!UpdateMessages.IsEmpty()) return true;
    for (const TCompareSubStates* array : {&Columns, &Triggers, &Indices, &Constraints})
        for (int i = 0; i < array->Length(); ++i)
            if (TCompareObjectState* sub = array->Get(i); sub && sub->HasUpdateMessages()) return true;
    return false;
}

void TCompareObjectState::InitializeArrays() {
    for (TCompareSubStates* array : {&Columns, &Triggers, &Indices, &Constraints})
        for (int i = 0; i < array->Length(); ++i) array->Put(i, new TCompareObjectState);
}

void TCompareObjectState::AddAttributeMsg(const QString& attribute, const QString& objectName) {
    const QString text = objectName.isEmpty()
                             ? QStringLiteral("Cannot change attribute \"%1\".").arg(attribute)
                             : QStringLiteral("Cannot change attribute \"%1\" for object \"%2\".").arg(attribute, objectName);
    UpdateMessages.Add(mlWarning, text);
}

// ---- result list

TCompareStateList::TCompareStateList() : m_holder(std::make_shared<THolder>()) {}

TCompareStateList::THolder::~THolder() {
    for (TCompareObjectState* s : Items) delete s;
}

void TCompareStateList::CheckIndex(int index) const {
    if (index < 0 || index >= Length()) RaiseIndex(index, Length());
}

void TCompareStateList::SetLength(int length) {
    if (length < 0) RaiseIndex(length, Length());
    auto& items = m_holder->Items;
    for (size_t i = size_t(length); i < items.size(); ++i) delete std::exchange(items[i], nullptr);
    items.resize(size_t(length), nullptr);
}

TCompareObjectState* TCompareStateList::Get(int index) const {
    CheckIndex(index);
    return m_holder->Items[size_t(index)];
}

void TCompareStateList::Put(int index, TCompareObjectState* state) {
    CheckIndex(index);
    TCompareObjectState*& slot = m_holder->Items[size_t(index)];
    if (slot != state) delete std::exchange(slot, state);
}

int TCompareStateList::Append(TCompareObjectState* state) {
    m_holder->Items.push_back(state);
    return Length() - 1;
}

void FreeCompareResults(TCompareStateList& results) {
    auto& items = results.m_holder->Items;
    for (TCompareObjectState*& s : items) delete std::exchange(s, nullptr);
    items.clear();
}

namespace {

void SortRange(std::vector<TCompareObjectState*>& a, int low, int high, const TCompareStateCompare& compare) {
    while (low < high) {
        int i = low, j = high;
        TCompareObjectState* pivot = a[size_t((low + high) / 2)];
        do {
            while (compare(a[size_t(i)], pivot) < 0) ++i;
            while (compare(a[size_t(j)], pivot) > 0) --j;
            if (i <= j) {
                std::swap(a[size_t(i)], a[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (low < j) SortRange(a, low, j, compare);
        low = i;
    }
}

IKLR_BaseInterface* StateObject(TCompareObjectState* s) {
    return s->SourceObject ? s->SourceObject.get() : s->DestObject.get();
}

}  // namespace

void QuickSort(TCompareStateList& results, const TCompareStateCompare& compare) {
    if (results.Length() > 0) SortRange(results.Items(), 0, results.Length() - 1, compare);
}

int CompareResultOrder(TCompareObjectState* a, TCompareObjectState* b) {
    IKLR_BaseInterface* oa = StateObject(a);
    IKLR_BaseInterface* ob = StateObject(b);
    const int ta = int(oa->GetObjectType()), tb = int(ob->GetObjectType());
    if (ta != tb) return ta < tb ? -1 : 1;
    auto owner = [](IKLR_BaseInterface* o) {
        auto* so = Supports<IKLR_SchemaObject>(o);
        return so ? so->GetOwnerName() : QString();
    };
    if (int r = QString::compare(owner(oa), owner(ob), Qt::CaseInsensitive)) return r;
    return QString::compare(oa->GetName(), ob->GetName(), Qt::CaseInsensitive);
}

// ---- background release

TDestroySchemaTask::TDestroySchemaTask(TKLR_InterfaceList* list, std::unique_ptr<TObject> object1,
                                       std::unique_ptr<TObject> object2, int waitMs)
    : m_list(list), m_object1(std::move(object1)), m_object2(std::move(object2)), m_waitMs(waitMs) {}

TDestroySchemaTask::~TDestroySchemaTask() { FreeAll(); }

void TDestroySchemaTask::Execute() {
    TJobTask::Execute();
    std::this_thread::sleep_for(std::chrono::milliseconds(m_waitMs));
    FreeAll();
}

void TDestroySchemaTask::FreeAll() {
    DestroyListAndItems(m_list);
    m_object1.reset();
    m_object2.reset();
}

// ---- display texts

const std::array<const char*, COMPARE_ACTION_COUNT> ACTION_TEXT{
    "", "Create in source", "Create in destination", "Drop in source", "Drop in destination",
    "Modify source", "Modify destination", "Merge with destination"};

QString CompareActionText(TCompareAction action) {
    if (int(action) >= COMPARE_ACTION_COUNT) RaiseIndex(int(action), COMPARE_ACTION_COUNT);
    return QString::fromLatin1(ACTION_TEXT[size_t(action)]);
}
