/*
 * Builds a modal dialog that asks for an object type and a text, and keeps the earlier texts in
 * one list shared by its instances. The constructor fills both boxes; the buttons just end the
 * dialog with mrOk or mrCancel, and the choice is then read through SelectedObjectType and
 * SearchText. Neither button records the text: that takes a call to AddToHistory.
 */
#include "fSearchNavigator.h"

#include <algorithm>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "KPrompter.h"
#include "uKLR_DBInterfaces.h"

TfrmSearchNavigator::TfrmSearchNavigator(QWidget* owner, IKLR_Schema* schema, TKLR_ObjectType proposed)
    : TfrmIBSForm(owner) {
    setObjectName(QStringLiteral("frmSearchNavigator"));
    setWindowTitle(QStringLiteral("Search Database Navigator"));
    setModal(true);
    lblObjectType = new QLabel(QStringLiteral("Object of type"), this);
    cbObjectType = new QComboBox(this);
    cbObjectType->setObjectName(QStringLiteral("cbObjectType"));
    lblSearchFor = new QLabel(QStringLiteral("Search for"), this);
    edSearchFor = new QComboBox(this);
    edSearchFor->setObjectName(QStringLiteral("edSearchFor"));
    edSearchFor->setEditable(true);
    edSearchFor->setInsertPolicy(QComboBox::NoInsert);
    edSearchFor->addItems(History());
    // Filling an empty combo box selects its first item, so the selection and the edit text are
    // cleared to open blank with the history still in the list.
    edSearchFor->setCurrentIndex(-1);
    edSearchFor->setEditText(QString());
    lblObjectType->setBuddy(cbObjectType);
    lblSearchFor->setBuddy(edSearchFor);
    btnSearch = new QPushButton(QStringLiteral("Search!"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnSearch, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // 1. the schema's kinds, sorted by their names
    std::vector<std::pair<QString, TKLR_ObjectType>> items;
    // Without a schema the options stay null and the loop skips every type, so schema is not
    // dereferenced below.
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
        const auto type = TKLR_ObjectType(t);
        if (!SchemaObjects.Contains(type) || !options || !options->SupportsObjectType(type)) continue;
        items.emplace_back(schema->ObjectTypeToString(type, false), type);
    }
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    for (const auto& [name, type] : items) cbObjectType->addItem(name, int(type));
    // 2.
    const int at = cbObjectType->findData(int(proposed));
    // findData gives -1 when the proposed type was not listed. With no items at all the index
    // stays -1, which SelectedObjectType reports as otUnknown.
    cbObjectType->setCurrentIndex(at >= 0 ? at : (cbObjectType->count() > 0 ? 0 : -1));

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblObjectType, 0, 0);
    grid->addWidget(cbObjectType, 0, 1);
    grid->addWidget(lblSearchFor, 1, 0);
    grid->addWidget(edSearchFor, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    resize(360, 130);
    edSearchFor->setFocus();
}

TKLR_ObjectType TfrmSearchNavigator::SelectedObjectType() const {
    return cbObjectType->currentIndex() < 0 ? otUnknown : TKLR_ObjectType(cbObjectType->currentData().toInt());
}

QString TfrmSearchNavigator::SearchText() const { return edSearchFor->currentText(); }

QStringList& TfrmSearchNavigator::History() {
    // One list for the whole process, handed out by reference, so changes made through it show in
    // the next dialog.
    static QStringList history;
    return history;
}

void TfrmSearchNavigator::AddToHistory(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    // Removing first moves a repeated text to the front: A, B, C becomes C, A, B when C is
    // searched again. The comparison is exact, so case and outer blanks make separate entries.
    History().removeAll(text);
    History().prepend(text);
    while (History().size() > 20) History().removeLast();
}
