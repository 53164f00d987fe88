// The database navigator's printing, a part the navigator owns: what the focused node stands for
// (an object, the owner of a column, a folder's list) is printed at once through the report
// templates, and the navigator's one print window ("Print Metadata") is shown for a schema or
// when no node has the focus, brought forward when it is open already.
//
// The navigator makes the part once (its child, freed with it); the print window is an owned
// window of the navigator, made through its tool slot. Main thread only.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QWidget;
class TfrmDatabaseNavigator;

class TNavigatorPrinting : public QObject {
    Q_OBJECT
public:
    explicit TNavigatorPrinting(TfrmDatabaseNavigator& window);

    // The focused node's object, column owner or folder list is printed; without a focused node
    // (answering false) or on a schema node the print window is shown
    bool PrintSelection();
    // The navigator's one print window, brought forward or made (assertion without any schema)
    void ShowPrintMetadata();

private:
    TfrmDatabaseNavigator& m_w;
    QPointer<QWidget> m_printMetadata;
};
