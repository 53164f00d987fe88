// The metadata extraction wizard over a whole database session: the schemas to read (a page
// shown only when the session has several), a tree of the offered object types with their
// objects, the extraction options, and the run, whose script is appended to the current SQL
// editor's script pane in one call.
//
// The tree: a folder per offered type (tri-state, following its objects), an object node per
// object (checked when its folder was checked at creation); tables get three tri-state
// sub-folders (indices, triggers, constraints) and views one (triggers), made the first time the
// node is expanded and checked as their table was then. Primary-key constraints are not listed;
// they are extracted with their tables.
//
// Finish runs the extraction (Back disabled, the wait cursor on); whatever happens, the wait
// cursor ends, the lists are freed, "All done!" is checked and Finish becomes "Close", which then
// closes the wizard. An error of the extraction reaches the caller of RunExtraction after that
// clean-up; the Finish button shows it in the messages window. Run through Prompter().ExecDialog.
// Main thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QtWidgets/QWizard>

#include "uExtractMetadataRoad.h"

class IKLR_DatabaseSession;
class IKLR_Schema;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;
class TZVCbRbHost;
class TZVCheckBox;

class TfrmExtractMetadata : public QWizard {
    Q_OBJECT
public:
    enum { pgWelcome, pgSchemas, pgObjects, pgOptions, pgExtracting };
    // The progress boxes in display order: the type each watches (otUnknown for the grants)
    static constexpr int kBoxCount = 22;
    static const std::array<std::pair<TKLR_ObjectType, const char*>, kBoxCount>& ProgressBoxes();

    TfrmExtractMetadata(QWidget* owner, IKLR_DatabaseSession* session, IKLR_Schema* preselected);
    ~TfrmExtractMetadata() override;

    int nextId() const override;
    void initializePage(int id) override;
    bool validateCurrentPage() override;
    void done(int result) override;

    const std::vector<TExtractTypeEntry>& OfferedTypes() const { return m_offered; }
    TExtractObjectLists& ObjectLists() { return *m_lists; }
    // The schema page's checked names
    QStringList CheckedSchemas() const;
    void SelectAllSchemas(bool checked);
    // Entering the Objects page: the lists refilled from the checked schemas, the tree rebuilt
    void FillObjects();
    void SelectAllObjects(bool checked);
    // The folder node of an offered type (nil for none)
    QTreeWidgetItem* FolderItem(TKLR_ObjectType type) const;
    // The node of an object among the children of a node (nil for none)
    static QTreeWidgetItem* ObjectItem(QTreeWidgetItem* parent, IKLR_BaseInterface* object);
    static IKLR_BaseInterface* ItemObject(QTreeWidgetItem* item);
    // Makes a table's or a view's sub-folders when they are missing (what the first expand does)
    void MakeSubFolders(QTreeWidgetItem* item);
    // Adds the object of every checked or partly checked node
    void CollectChecked(TMetadataSelection& selection) const;
    bool AnythingChecked() const;
    TExtractChoices Choices() const;

    // Finish: runs the extraction; raises after the clean-up when it failed
    void RunExtraction();
    // The Finish button: closes after a run, else runs and shows a failure
    void FinishClick();
    bool AllDone() const;

    // Controls tests reach
    QListWidget* lvSchemas;
    QTreeWidget* tvObjects;
    QGroupBox* gbSequences;
    QCheckBox* cbSetGenerator;
    QCheckBox* cbNoCreateGenerator;
    QCheckBox* cbComments;
    QCheckBox* cbDrop;
    QCheckBox* cbViewDependencies;
    QCheckBox* cbDescriptions;
    QCheckBox* cbIncludeSchema;
    QCheckBox* cbGrants;
    std::array<TZVCheckBox*, kBoxCount> cbProgress{};
    TZVCheckBox* cbAllDone;
    QProgressBar* pbExtract;

private:
    void BuildPages();
    void BuildTree();
    void AddObjectNode(QTreeWidgetItem* parent, IKLR_BaseInterface* object, bool checked);
    void AddSubFolder(QTreeWidgetItem* parent, TKLR_ObjectType type, int image, TKLR_InterfaceList* list, bool checked);
    TZVCheckBox* BoxOf(TKLR_ObjectType type) const;
    void Progress(TKLR_ObjectType extracting, TKLR_ObjectType extracted, int max, int current);

    IKLR_DatabaseSession* m_session;
    IKLR_Schema* m_preselected;
    std::vector<TExtractTypeEntry> m_offered;
    std::unique_ptr<TExtractObjectLists> m_lists;
    bool m_multipleSchemas = false;
    TZVCbRbHost* m_marks = nullptr;
};
