// What the migration report shows, apart from its window: one record per migrated source object
// with its own copy of that object's messages, the records that pass the level filter, the tree
// of object types, objects and message lines built from them (with the worst level of each
// object and type), the totals of a run that created the objects (what was made, skipped and
// failed), and the answers of the three report pipelines the template reads.
//
// The model copies everything it is given when it is made: the caller may free the objects list
// and its message lists right after the constructor. Records are grouped by object type in the
// order of the kinds (stable within a kind), whatever order the caller's list has, so every
// object node, every type count and every pipeline position reads the record it names.
//
// A Qt item model (Qt Core only, no QApplication needed); main thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QString>

#include "uKLR_DBTypes.h"
#include "uReportPipeline.h"
#include "uSchemaMigration.h"
#include "uSchemaMigrationGeneral.h"

class TKLR_InterfaceList;

// One migrated source object
struct TSourceObjectItem {
    TKLR_ObjectType ObjectType = otUnknown;
    QString Name;
    int ImageIndex = -1;
    int SourceIndex = -1;  // its position in the objects list; the index of its messages
};

// The texts the model writes into its nodes
struct TMigrationReportTexts {
    QString ItemsSuffix = QStringLiteral(" (%d items)");
    // The totals line: created, skipped, failed; then what was not tried, when anything was not
    QString Totals = QStringLiteral("Created: %1, skipped: %2, failed: %3");
    QString NotTried = QStringLiteral(", not tried (the connection was lost): %1");
};

class TSchemaMigrationReportModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum TRole { LevelRole = Qt::UserRole + 1, ImageIndexRole, DetailRole, CaptionRole, NodeKindRole };
    enum TNodeKind { nkObjectType, nkObject, nkMessage };
    // Images of the message lines by level, in the main image list
    static constexpr int MessageImage = 51;
    static constexpr int WarningImage = 49;
    static constexpr int ErrorImage = 179;
    // The entries of the filter combo, in order
    enum TFilter { fAllItems, fMessages, fWarnings, fErrors, fErrorsAndWarnings };

    // Copies the messages first (every entry that is set), then makes one record per object
    TSchemaMigrationReportModel(TKLR_InterfaceList* objects, const TMigrationMessageList& messages,
                                const TMigrationReportTexts& texts = {}, QObject* parent = nullptr);
    ~TSchemaMigrationReportModel() override;

    // The totals of the run's creation of the objects (none for a run that created nothing)
    void SetTotals(const TCreateObjectsTotals& totals);
    bool HasTotals() const { return m_hasTotals; }
    const TCreateObjectsTotals& Totals() const { return m_totals; }
    // The totals line; empty without totals
    QString TotalsText() const;

    const std::vector<std::unique_ptr<TSourceObjectItem>>& AllItems() const { return m_allItems; }
    const std::vector<const TSourceObjectItem*>& ShownItems() const { return m_shownItems; }
    const std::vector<TKLR_ObjectType>& ObjectTypes() const { return m_objectTypes; }
    int TypeCount(TKLR_ObjectType type) const;
    // The record's own copy of its messages; nil when the object had none
    const TMigrationMessages* MessagesOf(const TSourceObjectItem* item) const;
    // The worst level of the record's message lines (mlMessage without any)
    static int LevelOf(const TMigrationMessages* messages);

    // Rebuilds the tree from ShownItems
    void DisplayItems();
    // Empties the tree and ShownItems
    void ClearItems();
    // Shows the records that have a message line of a level in the set
    void FilterTo(TMessageLevels levels);
    // Shows every record
    void ShowAllItems();
    // One entry of the filter combo
    void ApplyFilter(int filter);
    // Fills ObjectTypes and the per-type counts from ShownItems; the number of types
    int CountObjectTypes();

    // The part of a message line before the first "|", and the part after it (the whole line
    // when it has none)
    static QString LineText(const QString& line);
    static QString LineDetail(const QString& line);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct TNode;
    TNode* NodeOf(const QModelIndex& index) const;
    void BuildNodes();

    std::vector<std::unique_ptr<TMigrationMessages>> m_messages;
    std::vector<std::unique_ptr<TSourceObjectItem>> m_allItems;
    std::vector<const TSourceObjectItem*> m_shownItems;
    std::vector<TKLR_ObjectType> m_objectTypes;
    std::array<int, KLR_OBJECT_TYPE_COUNT> m_typeCounts{};
    std::vector<std::unique_ptr<TNode>> m_typeNodes;
    TMigrationReportTexts m_texts;
    TCreateObjectsTotals m_totals;
    bool m_hasTotals = false;
};

// The three pipelines of the report template, master to detail: the shown object types (with
// the run's totals line beside them, the same on every record), the shown objects of the
// current type, and the message lines of the current object. They answer
// from the model; they are registered by name only while a report is printed (TRegistration),
// so a report always reads the window that prints it.
class TSchemaMigrationReportPipelines {
public:
    explicit TSchemaMigrationReportPipelines(TSchemaMigrationReportModel* model);

    TReportPipeline ObjectTypes{QStringLiteral("pipeSMReport_ObjectTypes")};
    TReportPipeline Objects{QStringLiteral("pipeSMReport_Objects")};
    TReportPipeline ObjectMessages{QStringLiteral("pipeSMReport_ObjectMessages")};
    TKLR_ObjectType CurrentObjectType = otUnknown;

    // The position in ShownItems of the objects pipeline's current record: the first record of
    // the current type (the end of the list when there is none) plus the pipeline's index
    int Print_GetAbsoluteIndex() const;
    // That record; nil when the position is outside the list
    const TSourceObjectItem* CurrentItem() const;
    void CloseAll();

    class TRegistration {
    public:
        explicit TRegistration(TSchemaMigrationReportPipelines& p);
        ~TRegistration();
        TRegistration(const TRegistration&) = delete;
        TRegistration& operator=(const TRegistration&) = delete;

    private:
        TSchemaMigrationReportPipelines& m_p;
    };

private:
    QVariant ObjectTypesValue(const QString& field) const;
    QVariant ObjectsValue(const QString& field) const;
    QVariant MessagesValue(const QString& field) const;

    TSchemaMigrationReportModel* m_model;
};
