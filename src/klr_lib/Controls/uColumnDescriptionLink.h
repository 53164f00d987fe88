#pragma once
// TColumnDescriptionLink: a table page's description panel. When the grid's current row
// changes, the memo shows that row's column description (the object the model's RowObject
// answers, through IKLR_Describable); a change of the memo's text is written to the column only
// while the memo itself has the input focus, so that showing a description never writes it
// back. Neither the memo nor the model is owned.
//
// KLR_NewColumnDescriptionPanel builds a page's panel: the grid above the panel
// "pnlColumnDescription" (the label " Column Description" and the memo "memFieldDescription")
// in the splitter "splitColumnDescription", the toggle action (hint "Toggle Column
// Description") and the link following the grid's current row. The toggle shows or hides the
// panel and records the choice in the setting "TableEditorShowColumnDescription", which
// KLR_ColumnDescriptionShownSetting reads back (shown unless it is "0").
//
// Main thread only.

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QAction;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QWidget;
class TColumnGridModel;
class TFrozenColumnGrid;

class TColumnDescriptionLink : public QObject {
    Q_OBJECT
public:
    TColumnDescriptionLink(QPlainTextEdit* memo, TColumnGridModel* model, QObject* parent = nullptr);
    // The grid's current model row (-1 for none)
    void SetCurrentRow(int modelRow);
    int CurrentRow() const { return m_row; }

private:
    void TextChanged();

    QPointer<QPlainTextEdit> m_memo;
    QPointer<TColumnGridModel> m_model;
    int m_row = -1;
    bool m_loading = false;
};

struct TColumnDescriptionPanel {
    QWidget* Panel = nullptr;
    QLabel* Label = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QSplitter* Splitter = nullptr;
    QAction* Toggle = nullptr;  // checkable, checked
    TColumnDescriptionLink* Link = nullptr;
};
// The panel under the grid, all children of `page`; the splitter is the caller's to lay out
TColumnDescriptionPanel KLR_NewColumnDescriptionPanel(QWidget* page, TFrozenColumnGrid* grid, TColumnGridModel* model);
bool KLR_ColumnDescriptionShownSetting();
