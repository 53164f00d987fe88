// The InterBase page of the domain editor window: type, length or precision, scale, BLOB
// subtype, array dimensions, NOT NULL, default, character set, collation and check constraint of
// one domain (IKLR_IBDomain, a TIBSDomain), each change written into the domain at once.
//
// A new domain may set everything. An existing one keeps its character set, collation, subtype,
// array dimensions and NOT NULL (shown read-only); its type, length and scale change only where
// the schema supports InterBase feature 5 (InterBase 6 or later), and never for a BLOB domain
// or one with array dimensions. Showing a domain writes nothing into it.
//
// Main thread only.
#pragma once

#include "fIBSEditorFrame.h"

class IKLR_IBDomain;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TIBSDomain;
class TSyntaxMemo;
class TTVCheckBox;

class TfrmIBEditorDomainFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmIBEditorDomainFrame(QWidget* owner, IKLR_Schema* schema);

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    // Toggles a block comment around the check constraint's selection (or the caret's line)
    void CommentSourceText() override;
    QToolBar* GetToolbar() override { return nullptr; }
    QWidget* GetSourceMemo() override;

    TIBSDomain* Domain() const { return m_domain; }
    // The subtype list's entries and what each sets
    static QString SubtypeOfText(const QString& text);

    QComboBox* cbDataType;
    QComboBox* cbSubtype;
    QSpinBox* seLength;
    QSpinBox* seScale;
    QLineEdit* edArray;
    TTVCheckBox* cbNotNULL;
    QComboBox* cbDefault;
    QComboBox* cbCharacterSet;
    QComboBox* cbCollation;
    QLabel* lblCheck;
    TSyntaxMemo* mwCheck;

protected:
    void AfterCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetGUIEnabled(bool enabled);
    // The check memo's text into the domain, when it differs
    void StoreCheck();
    // After a type change: which size, subtype, character set, collation and array fields apply
    void ApplyTypeRules();
    void FillCollations(const QString& characterSet);
    void SetDefaultMaxLength(int length);
    bool TypeChangeAllowed() const;

    TIBSDomain* m_domain = nullptr;
    bool m_loading = false;
};
