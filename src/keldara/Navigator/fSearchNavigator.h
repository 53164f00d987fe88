// "Search Database Navigator": an object type of the schema (sorted by its display name) and a
// name to search for, with the names searched for earlier. Main thread only.
#pragma once

#include "fIBSForm.h"
#include "uKLR_DBTypes.h"

class QComboBox;
class QLabel;
class QPushButton;
class IKLR_Schema;

class TfrmSearchNavigator : public TfrmIBSForm {
    Q_OBJECT
public:
    // The item of the proposed type is selected, else the first item
    TfrmSearchNavigator(QWidget* owner, IKLR_Schema* schema, TKLR_ObjectType proposed);

    TKLR_ObjectType SelectedObjectType() const;
    QString SearchText() const;
    // Remembers a searched text at the head of the history (blank texts are not kept)
    void AddToHistory(const QString& text);
    // The history kept under "SearchDatabase.SearchFor"
    static QStringList& History();

    QLabel* lblObjectType = nullptr;
    QComboBox* cbObjectType = nullptr;
    QLabel* lblSearchFor = nullptr;
    QComboBox* edSearchFor = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnCancel = nullptr;
};
