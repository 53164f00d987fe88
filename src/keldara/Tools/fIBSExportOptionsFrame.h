// The base of the export and import options frames: made for one export or import format and
// the schema whose names it delimits, it answers its options as NAME=VALUE lines, the text that
// stands for NULL, and (import frames) reads what it shows from the file named by "FILENAME".
// The frame's owner is its wizard, so it lives at most as long as the wizard. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "fIBSFrame.h"
#include "uKLR_StringList.h"

class IKLR_Schema;

class TfrmIBSExportImportOptionsFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    explicit TfrmIBSExportImportOptionsFrame(QWidget* owner);

    // Made through these: the format and schema are stored before the after-create step
    template <class T>
    static T* CreateForExport(QWidget* owner, uint8_t exportFormat, IKLR_Schema* schema) {
        return Create<T>(owner, exportFormat, 0, schema);
    }
    template <class T>
    static T* CreateForImport(QWidget* owner, uint8_t importFormat, IKLR_Schema* schema) {
        return Create<T>(owner, 0, importFormat, schema);
    }

    // The options after the frame's current choices were written into them
    virtual KStringList& GetOptions() { return Options; }
    virtual QString GetNULLString() { return QStringLiteral("NULL"); }
    // Reads what the frame shows from the file named by the option "FILENAME"
    virtual void LoadFile() {}

    uint8_t ExportFormat = 0;
    uint8_t ImportFormat = 0;
    IKLR_Schema* Schema = nullptr;
    KStringList Options;

private:
    template <class T>
    static T* Create(QWidget* owner, uint8_t exportFormat, uint8_t importFormat, IKLR_Schema* schema) {
        std::unique_ptr<T> frame(new T(owner));
        frame->ExportFormat = exportFormat;
        frame->ImportFormat = importFormat;
        frame->Schema = schema;
        frame->AfterConstruction();
        return frame.release();
    }
};

// The CSV export options: column and text delimiter (one typed character allowed) and the
// date format switch
class QCheckBox;
class QComboBox;

class TfrmExportOptionsCSVFrame : public TfrmIBSExportImportOptionsFrame {
    Q_OBJECT
public:
    explicit TfrmExportOptionsCSVFrame(QWidget* owner);
    KStringList& GetOptions() override;

    QComboBox* cbColumnDelimiter;
    QComboBox* cbTextDelimiter;
    QCheckBox* cbUseWindowsSettings;
};

// The INSERT script options: the target server type, listed with its image
class TfrmExportOptionsINSERTFrame : public TfrmIBSExportImportOptionsFrame {
    Q_OBJECT
public:
    explicit TfrmExportOptionsINSERTFrame(QWidget* owner);
    KStringList& GetOptions() override;
    // Selects the entry of a connection type; false when none is listed
    bool SelectConnectionType(int connectionType);

    QComboBox* cbTargetEngine;

protected:
    void AfterCreate() override;
};

// Delimiter combos shared by the export and import frames: the character an entry or a typed
// text stands for ("[space]" a blank, "[tab]" a tab), `empty` when there is none
QChar KLR_DelimiterChar(const QString& text, QChar empty);
