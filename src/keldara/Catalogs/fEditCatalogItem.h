// The modal dialog of a catalog item: its name (at most 64 characters), its group (the first
// entry of the group box is "no group", then every group of the catalog in tree order, indented
// by depth) and its text. "OK" is enabled only while the name differs from "<new item>" (letter
// case counting) and is not blank. The Delete key in the group box clears the choice, which
// counts as no group. Both catalog panes use it. Main thread only.
#pragma once

#include <QtCore/QStringList>

#include "fIBSForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TCatalog;
class TCatalogGroupItem;
class TSyntaxMemo;

// What the dialog edits
struct TCatalogItemValues {
    QString Name;
    TCatalogGroupItem* Group = nullptr;
    QStringList Lines;
};

class TfrmEditCatalogItem : public TfrmIBSForm {
    Q_OBJECT
public:
    // The name a new item starts with
    static const QString NewItemName;  // "<new item>"

    explicit TfrmEditCatalogItem(QWidget* parent = nullptr);

    // Shows the catalog's groups and the values
    void SetValues(TCatalog* catalog, const TCatalogItemValues& values);
    TCatalogItemValues Values() const;
    // Runs the dialog through the prompter; true on OK, with the values filled in
    static bool Execute(QWidget* parent, const QString& caption, TCatalog* catalog, TCatalogItemValues& values);

    QLineEdit* edName = nullptr;
    QComboBox* cbGroup = nullptr;
    TSyntaxMemo* memText = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateOK();
};
