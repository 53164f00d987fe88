/*
 * Holds the report's data as a chain of lists, each derived from the one before. The constructor
 * copies messages and objects into records sorted by type, a filter picks the shown records, and
 * from these come the type counts and the node tree that the Qt methods answer from. The pipelines
 * skip the tree and read the shown records and type list directly, finding a record through the
 * current type and a record index. Both paths rely on the shown records staying grouped by type,
 * so a filter must keep the order of m_allItems.
 */
#include "uSchemaMigrationReportModel.h"

#include <algorithm>

#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"

// One row of the tree. A node owns its children through Children, while Parent and Item are plain
// pointers. Item points into m_allItems, which is not changed after the constructor, so rebuilding
// the tree leaves it valid.
struct TSchemaMigrationReportModel::TNode {
    TNodeKind Kind = nkObjectType;
    QString Caption;
    TKLR_ObjectType ObjectType = otUnknown;
    int ImageIndex = -1;
    int Level = 0;  // 0 nothing worse than a message, 1 a warning, 2 an error
    const TSourceObjectItem* Item = nullptr;
    TNode* Parent = nullptr;
    int Row = 0;
    std::vector<std::unique_ptr<TNode>> Children;

    // Row is the child's index in Children and stays right because children are only appended. The
    // returned pointer survives later growth of the vector, since the vector moves the unique_ptrs
    // and not the nodes.
    TNode* Add(std::unique_ptr<TNode> child) {
        child->Parent = this;
        child->Row = int(Children.size());
        Children.push_back(std::move(child));
        return Children.back().get();
    }
    // A warning or an error raises the node to it; nothing lowers it
    void Raise(int level) { Level = std::max(Level, level); }
};

namespace {

// Gives the levels an order in which the larger number is worse, so std::max can pick the worst
// one.
int NodeLevel(TMessageLevel level) { return level == mlError ? 2 : level == mlWarning ? 1 : 0; }

int LineImage(TMessageLevel level) {
    switch (level) {
    case mlError: return TSchemaMigrationReportModel::ErrorImage;
    case mlWarning: return TSchemaMigrationReportModel::WarningImage;
    default: return TSchemaMigrationReportModel::MessageImage;
    }
}

}  // namespace

TSchemaMigrationReportModel::TSchemaMigrationReportModel(TKLR_InterfaceList* objects, const TMigrationMessageList& messages,
                                                         const TMigrationReportTexts& texts, QObject* parent)
    : QAbstractItemModel(parent), m_texts(texts) {
    // The copy keeps the size and the gaps of the caller's array, so a record's SourceIndex can
    // index it directly.
    m_messages.resize(messages.size());
    for (size_t i = 0; i < messages.size(); ++i)
        if (messages[i]) m_messages[i] = std::make_unique<TMigrationMessages>(*messages[i]);
    const int count = objects ? objects->Count() : 0;
    for (int i = 0; i < count; ++i) {
        IKLR_BaseInterface* o = objects->Get(i);
        // A null entry makes no record but still uses up its position. From a list of A, null, B
        // the record of B gets SourceIndex 2, which is where its messages are.
        if (!o) continue;
        auto item = std::make_unique<TSourceObjectItem>();
        item->ObjectType = o->GetObjectType();
        item->Name = o->GetName();
        item->ImageIndex = KLR_GetObjectImage(o, nullptr);
        item->SourceIndex = i;
        m_allItems.push_back(std::move(item));
    }
    // Grouped by kind, each kind in the order of the list
    std::stable_sort(m_allItems.begin(), m_allItems.end(),
                     [](const auto& a, const auto& b) { return a->ObjectType < b->ObjectType; });
    ShowAllItems();
}

TSchemaMigrationReportModel::~TSchemaMigrationReportModel() = default;

void TSchemaMigrationReportModel::SetTotals(const TCreateObjectsTotals& totals) {
    m_totals = totals;
    m_hasTotals = true;
}

QString TSchemaMigrationReportModel::TotalsText() const {
    if (!m_hasTotals) return QString();
    // Each arg call fills the lowest-numbered marker left, so the order of the calls matters. With
    // the default texts, 5 created, 2 skipped and 1 failed give "Created: 5, skipped: 2, failed:
    // 1".
    QString text = QString(m_texts.Totals).arg(m_totals.Created).arg(m_totals.Skipped).arg(m_totals.Failed);
    if (m_totals.NotTried > 0) text += QString(m_texts.NotTried).arg(m_totals.NotTried);
    return text;
}

int TSchemaMigrationReportModel::TypeCount(TKLR_ObjectType type) const {
    // A kind past the end of the table counts as 0 instead of reading outside the array.
    return int(type) < KLR_OBJECT_TYPE_COUNT ? m_typeCounts[type] : 0;
}

const TMigrationMessages* TSchemaMigrationReportModel::MessagesOf(const TSourceObjectItem* item) const {
    // Null stands for no record, an index outside the array and an object without messages alike,
    // so callers test the result before using it.
    if (!item || item->SourceIndex < 0 || size_t(item->SourceIndex) >= m_messages.size()) return nullptr;
    return m_messages[size_t(item->SourceIndex)].get();
}

int TSchemaMigrationReportModel::LevelOf(const TMigrationMessages* messages) {
    int level = 0;
    for (int i = 0; messages && i < messages->Count(); ++i) level = std::max(level, NodeLevel(messages->Level(i)));
    return level;
}

QString TSchemaMigrationReportModel::LineText(const QString& line) {
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    return bar < 0 ? line : line.left(bar);
}

QString TSchemaMigrationReportModel::LineDetail(const QString& line) {
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    // Only the first bar splits the line: "Text|a|b" gives the text "Text" and the detail "a|b".
    return bar < 0 ? line : line.mid(bar + 1);
}

int TSchemaMigrationReportModel::CountObjectTypes() {
    m_typeCounts.fill(0);
    m_objectTypes.clear();
    for (const TSourceObjectItem* item : m_shownItems) {
        // The count is tested before it is raised, so a type enters the list at its first record
        // only. Two records of one type and then one of another give counts 2 and 1 and a list of
        // two types.
        if (m_typeCounts[item->ObjectType]++ == 0) m_objectTypes.push_back(item->ObjectType);
    }
    return int(m_objectTypes.size());
}

// Frees the old nodes, so it has to run inside a model reset. The type nodes keep a null Parent,
// which marks them as the top level.
void TSchemaMigrationReportModel::BuildNodes() {
    m_typeNodes.clear();
    CountObjectTypes();
    for (size_t t = 0; t < m_objectTypes.size(); ++t) {
        const TKLR_ObjectType type = m_objectTypes[t];
        auto typeNode = std::make_unique<TNode>();
        typeNode->Kind = nkObjectType;
        typeNode->ObjectType = type;
        typeNode->Row = int(t);
        // The suffix marks its number with %d, which QString::arg does not know, hence the
        // replace. A count of 3 turns " (%d items)" into " (3 items)".
        typeNode->Caption = QString::fromUtf8(OBJECT_TYPE_NAMES[type].Plural) +
                            QString(m_texts.ItemsSuffix).replace(QLatin1String("%d"), QString::number(m_typeCounts[type]));
        typeNode->ImageIndex = KLR_GetFolderImage(type);
        // Each type node takes its own records, so a node never reads another type's record
        for (const TSourceObjectItem* item : m_shownItems) {
            if (item->ObjectType != type) continue;
            auto objectNode = std::make_unique<TNode>();
            objectNode->Kind = nkObject;
            objectNode->Caption = item->Name;
            objectNode->ImageIndex = item->ImageIndex;
            objectNode->Item = item;
            TNode* o = typeNode->Add(std::move(objectNode));
            const TMigrationMessages* messages = MessagesOf(item);
            for (int k = 0; messages && k < messages->Count(); ++k) {
                auto line = std::make_unique<TNode>();
                line->Kind = nkMessage;
                // The caption keeps the whole line with its bar; data() splits it for the roles
                // that want one part.
                line->Caption = messages->Strings(k);
                line->Level = NodeLevel(messages->Level(k));
                line->ImageIndex = LineImage(messages->Level(k));
                line->Item = item;
                o->Raise(line->Level);
                // Raise does not pass a level upwards, so the object and its type are both raised
                // here. A type whose objects have levels 1 and 2 ends at 2.
                typeNode->Raise(line->Level);
                o->Add(std::move(line));
            }
        }
        m_typeNodes.push_back(std::move(typeNode));
    }
}

void TSchemaMigrationReportModel::DisplayItems() {
    // Model indexes hold raw node pointers. The reset tells views to drop theirs before BuildNodes
    // frees the nodes.
    beginResetModel();
    BuildNodes();
    endResetModel();
}

void TSchemaMigrationReportModel::ClearItems() {
    beginResetModel();
    m_typeNodes.clear();
    m_shownItems.clear();
    // Counting the emptied list also zeroes the type counts and the type list, so the pipelines
    // find nothing either.
    CountObjectTypes();
    endResetModel();
}

// The filter chooses records, not lines: a record that passes still shows all its messages in the
// tree. Records without messages never pass.
void TSchemaMigrationReportModel::FilterTo(TMessageLevels levels) {
    ClearItems();
    for (const auto& item : m_allItems) {
        const TMigrationMessages* messages = MessagesOf(item.get());
        for (int i = 0; messages && i < messages->Count(); ++i) {
            if (levels.Contains(messages->Level(i))) {
                m_shownItems.push_back(item.get());
                // One matching line is enough; going on would add the record again for each
                // further match.
                break;
            }
        }
    }
    DisplayItems();
}

void TSchemaMigrationReportModel::ShowAllItems() {
    ClearItems();
    for (const auto& item : m_allItems) m_shownItems.push_back(item.get());
    DisplayItems();
}

void TSchemaMigrationReportModel::ApplyFilter(int filter) {
    switch (filter) {
    case fMessages: FilterTo({mlMessage}); break;
    case fWarnings: FilterTo({mlWarning}); break;
    case fErrors: FilterTo({mlError}); break;
    case fErrorsAndWarnings: FilterTo({mlWarning, mlError}); break;
    // Takes fAllItems and also a value that is no entry, such as -1.
    default: ShowAllItems(); break;
    }
}

TSchemaMigrationReportModel::TNode* TSchemaMigrationReportModel::NodeOf(const QModelIndex& index) const {
    // The pointer is the one index() or parent() stored with createIndex. An invalid index, which
    // is Qt's root, gives null.
    return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TSchemaMigrationReportModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (TNode* p = NodeOf(parent)) {
        if (row >= int(p->Children.size())) return {};
        return createIndex(row, 0, p->Children[size_t(row)].get());
    }
    if (parent.isValid() || row >= int(m_typeNodes.size())) return {};
    return createIndex(row, 0, m_typeNodes[size_t(row)].get());
}

QModelIndex TSchemaMigrationReportModel::parent(const QModelIndex& child) const {
    TNode* n = NodeOf(child);
    // A type node has no Parent, so its parent is the invalid root index.
    if (!n || !n->Parent) return {};
    return createIndex(n->Parent->Row, 0, n->Parent);
}

int TSchemaMigrationReportModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children. The root passes this test because an invalid index has column
    // -1.
    if (parent.column() > 0) return 0;
    if (TNode* p = NodeOf(parent)) return int(p->Children.size());
    return int(m_typeNodes.size());
}

int TSchemaMigrationReportModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TSchemaMigrationReportModel::data(const QModelIndex& index, int role) const {
    TNode* n = NodeOf(index);
    if (!n) return {};
    switch (role) {
    case Qt::DisplayRole: return LineText(n->Caption);
    case Qt::ToolTipRole: return n->Kind == nkMessage ? QVariant(LineText(n->Caption)) : QVariant();
    case CaptionRole: return n->Caption;
    case DetailRole: return LineDetail(n->Caption);
    case LevelRole: return n->Level;
    case ImageIndexRole: return n->ImageIndex;
    case NodeKindRole: return int(n->Kind);
    default: return {};
    }
}

// ---- TSchemaMigrationReportPipelines

TSchemaMigrationReportPipelines::TSchemaMigrationReportPipelines(TSchemaMigrationReportModel* model) : m_model(model) {
    ObjectTypes.AddTextField(QStringLiteral("ObjectTypeName"), 50);
    ObjectTypes.AddTextField(QStringLiteral("Totals"), 200);
    Objects.AddTextField(QStringLiteral("ObjectType"), 10);
    Objects.AddTextField(QStringLiteral("Name"), 100);
    Objects.AddBooleanField(QStringLiteral("HasErrors"));
    Objects.AddBooleanField(QStringLiteral("HasWarnings"));
    ObjectMessages.AddTextField(QStringLiteral("MessageType"), 10);
    ObjectMessages.AddMemoField(QStringLiteral("Message"));

    // Starts at the first shown type so that CurrentObjectType fits the record count just set.
    ObjectTypes.OnOpenDataSet = [this](TReportPipeline* p) {
        const auto& types = m_model->ObjectTypes();
        p->SetRecordCount(int(types.size()));
        CurrentObjectType = types.empty() ? otUnknown : types.front();
    };
    ObjectTypes.OnRecordPositionChange = [this](TReportPipeline* p) {
        // Objects is closed before the type changes and opened after, because its open handler
        // takes the record count from CurrentObjectType. Without the reopening it would keep the
        // count of the previous type.
        Objects.Close();
        const auto& types = m_model->ObjectTypes();
        const int i = p->RecordIndex();
        CurrentObjectType = i >= 0 && i < int(types.size()) ? types[size_t(i)] : otUnknown;
        Objects.Open();
    };
    ObjectTypes.OnGetFieldValue = [this](const QString& f) { return ObjectTypesValue(f); };

    Objects.OnOpenDataSet = [this](TReportPipeline* p) { p->SetRecordCount(m_model->TypeCount(CurrentObjectType)); };
    // The lines belong to the object just left. Once closed, the next open counts those of the new
    // current record.
    Objects.OnRecordPositionChange = [this](TReportPipeline*) { ObjectMessages.Close(); };
    Objects.OnGetFieldValue = [this](const QString& f) { return ObjectsValue(f); };

    ObjectMessages.OnOpenDataSet = [this](TReportPipeline* p) {
        const TMigrationMessages* m = m_model->MessagesOf(CurrentItem());
        p->SetRecordCount(m ? m->Count() : 0);
    };
    ObjectMessages.OnGetFieldValue = [this](const QString& f) { return MessagesValue(f); };
}

// Turns a position within the current type into one in the whole shown list. With three records of
// one type before two of the current type, index 1 gives 3 + 1 = 4. This works only while each
// type's records stand together.
int TSchemaMigrationReportPipelines::Print_GetAbsoluteIndex() const {
    const auto& shown = m_model->ShownItems();
    size_t first = 0;
    while (first < shown.size() && shown[first]->ObjectType != CurrentObjectType) ++first;
    return int(first) + Objects.RecordIndex();
}

const TSourceObjectItem* TSchemaMigrationReportPipelines::CurrentItem() const {
    const auto& shown = m_model->ShownItems();
    const int i = Print_GetAbsoluteIndex();
    return i >= 0 && i < int(shown.size()) ? shown[size_t(i)] : nullptr;
}

// Closes from detail to master, so no pipeline stays open under a closed one.
void TSchemaMigrationReportPipelines::CloseAll() {
    ObjectMessages.Close();
    Objects.Close();
    ObjectTypes.Close();
}

QVariant TSchemaMigrationReportPipelines::ObjectTypesValue(const QString& field) const {
    // Answered before the type is looked at, so the totals line does not depend on a current type.
    if (field.compare(QLatin1String("Totals"), Qt::CaseInsensitive) == 0) return m_model->TotalsText();
    if (field.compare(QLatin1String("ObjectTypeName"), Qt::CaseInsensitive) == 0 && CurrentObjectType != otUnknown)
        return QString::fromUtf8(OBJECT_TYPE_NAMES[CurrentObjectType].Plural);
    return {};
}

QVariant TSchemaMigrationReportPipelines::ObjectsValue(const QString& field) const {
    const TSourceObjectItem* item = CurrentItem();
    if (!item) return {};
    if (field.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) return item->Name;
    const TMigrationMessages* m = m_model->MessagesOf(item);
    // An object without messages answers false here, not a null value.
    if (field.compare(QLatin1String("HasErrors"), Qt::CaseInsensitive) == 0) return m && m->HasLevel(mlError);
    if (field.compare(QLatin1String("HasWarnings"), Qt::CaseInsensitive) == 0) return m && m->HasLevel(mlWarning);
    return {};  // "ObjectType" stays null
}

QVariant TSchemaMigrationReportPipelines::MessagesValue(const QString& field) const {
    const TMigrationMessages* m = m_model->MessagesOf(CurrentItem());
    const int i = ObjectMessages.RecordIndex();
    if (!m || i < 0 || i >= m->Count()) return {};
    // The report gets the whole line with its bar, unlike the display text of the tree.
    if (field.compare(QLatin1String("Message"), Qt::CaseInsensitive) == 0) return m->Strings(i);
    if (field.compare(QLatin1String("MessageType"), Qt::CaseInsensitive) == 0) return int(m->Level(i));
    return {};
}

// Hands out the addresses of the pipelines inside p, and the destructor uses p again, so p must
// outlive this object.
TSchemaMigrationReportPipelines::TRegistration::TRegistration(TSchemaMigrationReportPipelines& p) : m_p(p) {
    KLR_RegisterReportPipeline(&p.ObjectTypes);
    KLR_RegisterReportPipeline(&p.Objects);
    KLR_RegisterReportPipeline(&p.ObjectMessages);
}

TSchemaMigrationReportPipelines::TRegistration::~TRegistration() {
    // The pipelines are closed while still registered, then removed in the reverse order of their
    // registration.
    m_p.CloseAll();
    KLR_UnregisterReportPipeline(&m_p.ObjectMessages);
    KLR_UnregisterReportPipeline(&m_p.Objects);
    KLR_UnregisterReportPipeline(&m_p.ObjectTypes);
}
