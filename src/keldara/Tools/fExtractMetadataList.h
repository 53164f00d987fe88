// The metadata extraction wizard over one list of objects of one type (a navigator folder): the
// objects to extract from a sorted check list with a quick search, for tables the related
// objects to take along, the options, and the run, whose script is appended to the current SQL
// editor's script pane in one call.
//
// Finish collects the checked objects (for tables also what the table options page asks for),
// runs the extraction with the progress bar at the running count, and hands the script over;
// whatever happens, the wait cursor ends, the lists are freed, the wizard is done and Finish
// becomes "Close", which then closes it. An error of the extraction reaches the caller of
// RunExtraction after that clean-up; the Finish button shows it in the messages window. Run
// through Prompter().ExecDialog. Main thread only.
#pragma once

#include <QtWidgets/QWizard>

#include "uExtractMetadataRoad.h"

class IKLR_Schema;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class TKLR_InterfaceList;

class TfrmExtractMetadataList : public QWizard {
    Q_OBJECT
public:
    enum { pgWelcome, pgObjects, pgTableOptions, pgOptions };

    TfrmExtractMetadataList(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* list);

    int nextId() const override;
    bool validateCurrentPage() override;
    void done(int result) override;

    TKLR_ObjectType ListType() const { return m_type; }
    // Checks the items whose object is given (every item for none)
    void SelectAll(bool checked);
    bool CheckItem(IKLR_BaseInterface* object, bool checked);
    TExtractChoices Choices() const;
    TExtractTableChoices TableChoices() const;
    // Adds every checked object with what belongs to it; answers the count of collected objects
    int Collect(TMetadataSelection& selection) const;

    void RunExtraction();
    void FinishClick();
    bool Done() const { return m_done; }

    // Controls tests reach
    QLineEdit* edSearch;
    QListWidget* lvObjects;
    QCheckBox* cbIndices;
    QCheckBox* cbTriggers;
    QCheckBox* cbUsedDomains;
    QCheckBox* cbPrimaryKey;
    QCheckBox* cbChecks;
    QCheckBox* cbUniques;
    QCheckBox* cbForeignKeys;
    QLabel* lblGenerators;
    QCheckBox* cbSetGenerator;
    QCheckBox* cbNoCreateGenerator;
    QCheckBox* cbComments;
    QCheckBox* cbDrop;
    QCheckBox* cbViewDependencies;
    QCheckBox* cbDescriptions;
    QLabel* lblGrants;
    QCheckBox* cbGrants;
    QProgressBar* pbExtract;

private:
    void BuildPages(const QString& plural);
    void Filter(const QString& text);

    IKLR_Schema* m_schema;
    TKLR_InterfaceList* m_list;
    TKLR_ObjectType m_type;
    bool m_done = false;
};
