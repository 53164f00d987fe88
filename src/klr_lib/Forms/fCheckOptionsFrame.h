// A tool option page of check boxes under a bold label (the data pump's target options of a
// server, say): each box is an option of the tool's option strings, written "1" when checked and
// "0" when not. Loading keeps a box as it is when its option is missing or holds no number, and
// checks it for any number other than 0.
#pragma once

#include <initializer_list>
#include <vector>

#include <QtCore/QString>

#include "fIBSOptionsFrame.h"

class QCheckBox;
class QLabel;

// One box: its option's name, its object name, its caption and whether it starts checked
struct TCheckOptionRow {
    const char* Option;
    const char* ObjectName;
    const char* Caption;
    bool Checked;
};

class TfrmCheckOptionsFrame : public TfrmIBSOptionsFrame {
    Q_OBJECT
public:
    TfrmCheckOptionsFrame(QWidget* owner, IKLR_Schema* schema, const QString& title, std::initializer_list<TCheckOptionRow> rows);

    void LoadOptionsFromStrings(KStringList& options) override;
    void SaveOptionsToStrings(KStringList& options) override;

    QLabel* Title() const { return m_title; }
    // The box of a row, in the order given
    QCheckBox* Box(int row) const { return m_boxes.at(size_t(row)).Box; }

private:
    struct TBox {
        QString Option;
        QCheckBox* Box;
    };
    QLabel* m_title;
    std::vector<TBox> m_boxes;
};
