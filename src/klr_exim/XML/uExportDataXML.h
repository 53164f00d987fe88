// TExportDataXML (format 9, "xml"): the rows as an XML data packet: a head, the metadata (one
// FIELD element per written field with its name and type), one empty ROW element per row whose
// attributes hold the values, and the closing tags. Written as text fragments, not through an
// XML library, to one file or the clipboard in the single-source modes and to one file per
// relation in the multi-relation mode, which needs the folder target (it fails before writing
// otherwise). The clipboard gets the same text the file would hold.
//
// The document is ISO-8859-1, as its head says: characters beyond Latin-1 are character
// references, characters XML 1.0 cannot hold become U+FFFD. Field names lose blanks and
// "!#$&+-./@\^_", and are then made valid XML names that differ from one another; the metadata
// and the rows use the same names. Binary fields are typed "bin.hex" with hexadecimal values;
// other types outside the type table are strings. A NULL value leaves its attribute out. Dates
// are "yyyymmdd", times "hhmmss" and date-times "yyyymmddThh:mm:ss" (the time left out at
// midnight); a second's fraction follows the seconds with every digit the server gives
// ("zzz" and the digits below the millisecond).
#pragma once

#include <vector>

#include "uEximBinaryFile.h"
#include "uExportDataPlainText.h"

class TExportDataXML : public TExportDataPlainText {
public:
    using TExportDataPlainText::TExportDataPlainText;
    ~TExportDataXML() override;
    QString ClassName() const override { return QStringLiteral("TExportDataXML"); }

    void Prepare() override;
    void PrepareForRelation() override;
    void ProcessHeader() override {}
    void ExportRecord() override;
    void FinalizeAfterRelation() override;
    void FinishExport() override;

    // The names of the fields as the packet writes them, in field order
    static std::vector<QString> PacketNames(const std::vector<TWrittenField>& fields);
    // `text` made fit for an attribute value of the packet
    static QString Escaped(const QString& text);
    // The text after fieldtype=, quotes included
    QString TypeText(const TWrittenField& field);
    // The value text of a field of the current row (not NULL)
    QString ValueText(const TWrittenField& field);

private:
    void OpenStream(const QString& fileName);
    void WriteMetadata();
    void Write(const QString& fragment);
    void CloseStream();

    TEximBinaryFile m_file;
    QString m_text;           // the clipboard's packet
    bool m_toText = false;    // the packet goes to m_text
    bool m_open = false;
    std::vector<QString> m_names;
};
