// The object tree of the migration and compare wizards, without widgets: which object types a
// pair of schemas offers, the type nodes with their lazily read object lists, the objects below
// them with check marks (a type node shows the mixed state when only some of its objects are
// ticked), the shown texts and images, and the selection that a run takes.
//
// The model refers to the source session and the two schemas without owning them; the object
// lists it reads are held by the type nodes until Clear.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QAbstractItemModel>

#include "uExtractMetadata.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DBTypes.h"
#include "uKLR_IInterfaceList.h"

class IKLR_BaseInterface;
class IKLR_DatabaseSession;
class IKLR_Schema;

// The object types offered for a source and a target schema, in display order; a wizard may
// leave some of the table's types out
std::vector<TKLR_ObjectType> SchemaWizardObjectTypes(IKLR_Schema* source, IKLR_Schema* target,
                                                     TKLR_ObjectTypes leftOut = TKLR_ObjectTypes());
// The image (main image list) of a type node
int SchemaWizardTypeImage(TKLR_ObjectType type);
// The constraints of the source that are no primary keys and whose kind the target knows
IInterfaceList GetNonPKConstraints(IKLR_DatabaseSession* session, IKLR_Schema* target);
// The text of an object's node: constraints, indices and triggers name their table
QString SchemaWizardNodeText(const QString& caption, IKLR_BaseInterface* object);

class TSchemaWizardTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The image index of a node, for the view's delegate
    static constexpr int ImageIndexRole = Qt::UserRole + 1;

    explicit TSchemaWizardTreeModel(QObject* parent = nullptr);
    ~TSchemaWizardTreeModel() override;

    // Offers the types of the pair; nothing is read from the session until a type node is
    // needed
    void Setup(IKLR_DatabaseSession* sourceSession, IKLR_Schema* sourceSchema, IKLR_Schema* targetSchema);
    void Clear();
    // Types of the table the tree never offers (kept over Setup)
    TKLR_ObjectTypes LeftOutTypes;
    const std::vector<TKLR_ObjectType>& ObjectTypes() const { return m_types; }
    // Called around the reading of a type's objects (the wait cursor)
    std::function<void(bool)> OnBusy;
    // Images of nodes as icons (nil: none)
    std::function<QVariant(int image)> IconOf;

    // Reads every type's objects
    void InitAll();
    // Ticks or clears every node
    void SetAllChecked(bool checked);
    void SetChecked(const QModelIndex& index, Qt::CheckState state);
    Qt::CheckState CheckState(const QModelIndex& index) const;
    // Every ticked object (also below a mixed type node) into its type's list
    void GetMigrationObjects(TMetadataSelection& lists);
    // The ticked objects (every type read first)
    int CountCheckedObjects();
    // The types whose node is ticked or mixed
    TKLR_ObjectTypes CheckedOrMixedTypes() const;
    // The type node of a type (invalid when not offered)
    QModelIndex TypeIndex(TKLR_ObjectType type) const;
    IKLR_BaseInterface* ObjectAt(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct TObjectNode {
        IKLR_BaseInterface* Object = nullptr;
        QString Caption;
        int ImageIndex = -1;
        bool Checked = false;
    };
    struct TTypeNode {
        TKLR_ObjectType Type = otUnknown;
        QString Caption;
        int ImageIndex = -1;
        IInterfaceList ObjectList;
        bool Initialized = false;
        bool ChildrenLoaded = false;
        // The state of a node whose objects are not loaded yet
        bool Checked = false;
        std::vector<TObjectNode> Children;
    };
    TTypeNode* TypeNodeOf(const QModelIndex& index) const;
    void InitTypeNode(TTypeNode& node) const;
    void LoadChildren(int row);
    Qt::CheckState TypeState(const TTypeNode& node) const;
    void EmitRowChanged(int typeRow);

    IKLR_DatabaseSession* m_session = nullptr;
    IKLR_Schema* m_source = nullptr;
    IKLR_Schema* m_target = nullptr;
    std::vector<TKLR_ObjectType> m_types;
    // One per offered type; mutable since nodes initialise when first shown
    mutable std::vector<std::unique_ptr<TTypeNode>> m_nodes;
};
