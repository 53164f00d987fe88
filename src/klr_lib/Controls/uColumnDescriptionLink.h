#pragma once
// TIBColumnDescriptionLink: the table page's description panel. When the grid's current row
// changes, the memo shows that column's description; a change of the memo's text is written to
// the column only while the memo itself has the input focus, so that showing a description never
// writes it back. Neither the memo nor the model is owned. Main thread only.

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QPlainTextEdit;
class TIBFTableColumnModel;

class TIBColumnDescriptionLink : public QObject {
    Q_OBJECT
public:
    TIBColumnDescriptionLink(QPlainTextEdit* memo, TIBFTableColumnModel* model, QObject* parent = nullptr);
    // The grid's current model row (-1 for none)
    void SetCurrentRow(int modelRow);
    int CurrentRow() const { return m_row; }

private:
    void TextChanged();

    QPointer<QPlainTextEdit> m_memo;
    QPointer<TIBFTableColumnModel> m_model;
    int m_row = -1;
    bool m_loading = false;
};
